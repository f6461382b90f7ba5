// What every column of the sample models, and a column of every flag word
// that pairs two of the flags deciding a field's kind, does with typed
// values and with image bytes: its codec, its digit count and text width,
// the stored form of a set of texts, the editor the grid opens, what a
// commit stores (table, image, grid) or why it refuses, and what image
// bytes read back as. The answers are kept in tests/fixtures/field_kinds;
// a change of any of them shows here line by line. Set
// TARV_WRITE_CHARACTERISATION=1 to write the files anew after a change
// that is meant.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <span>
#include <sstream>

#include "editing/grid_display_text.h"
#include "grid_fixture.h"
#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_model.h"
#include "panel/cell_codec.h"
#include "panel/panel.h"
#include "platform/text.h"

namespace {

// The texts are typed one after another into the same cell, so a refused one leaves what an
// earlier one stored, and the recorded answers depend on this order. Some stand at a limit: 256 is
// one more than a byte holds, and the last text has 17 letters. The escaped one is a single letter
// of two UTF-8 bytes.
const char* const kInputs[] = {"",
                               " 7 ",
                               "5",
                               "12",
                               "1234",
                               "12345",
                               "65356",
                               "1a2B",
                               "FFFF",
                               "+12",
                               "1*2#",
                               "10.0.0.1",
                               "256",
                               "Hall_1",
                               "\xC3\x87",
                               "x",
                               "1969",
                               "0429",
                               "abcdefghijklmnopq"};

// Keeps an answer on one line and readable without doubt: control characters, bytes from 0x7F up,
// quotes and backslashes become \x and two hex digits, so a line feed is written \x0A.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    // Taken as unsigned, since a byte such as 0xC3 would be negative as a signed char, count as
    // below 0x20 and be formatted as a wider number.
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\')
            out += platform::format("\\x%02X", c);
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

// No bytes at all gives a dash, which is how a column without an image address is told from one
// holding 00.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (std::uint8_t b : bytes) out += platform::format("%02X", b);
    return out.empty() ? "-" : out;
}

// These words are part of the recorded files, so changing one changes the "opens" lines that carry
// it. A kind without a case here is written as a question mark.
const char* EditorKindName(CMainTable::EditorKind kind) {
    switch (kind) {
    case CMainTable::EditorKind::None: return "none";
    case CMainTable::EditorKind::EditBox: return "edit";
    case CMainTable::EditorKind::List: return "list";
    }
    return "?";
}

const char* InputName(CMainTable::EditorInput input) {
    using Input = CMainTable::EditorInput;
    switch (input) {
    case Input::Text: return "text";
    case Input::Number: return "number";
    case Input::DialNumber: return "dial";
    case Input::Hex: return "hex";
    case Input::PhoneNumber: return "phone";
    case Input::IpAddress: return "ip";
    case Input::Time: return "time";
    case Input::Date: return "date";
    }
    return "?";
}

// Records one table's columns: the model-level answers, then the grid's.
class Recorder {
public:
    // Both are kept as references, so the fixture and the lines have to outlive the recorder. The
    // lines may already hold the answers of an earlier recorder, and new ones are added at the
    // end.
    Recorder(GridFixture& f, std::vector<std::string>& lines) : m_f(f), m_lines(lines) {}

    // Goes from the least intrusive question to the most: what the heading and the service answer,
    // then what the grid opens and stores, and last Decode, which overwrites the cell's image
    // bytes. What is typed and written stays for the columns recorded after it.
    void Column(const std::string& subject, int table_id, int column) {
        CPanel& panel = m_f.site.test.context().panel();
        const CService& service = m_f.site.test.context().service();
        CTableDef& table = m_f.Show(table_id);
        const CTblHeading& heading = *table.GetHeading(column);
        const CTarvModel* model = m_f.site.Document().GetModel();
        Add(subject, platform::format(
                         "type %d sub %d kind 0x%X bits %u codec '%s' digits %d width %d", heading.valueType,
                         heading.subKind, heading.kindFlags, heading.bitWidth, cell_codec::CodecOf(heading, model).name,
                         CService::GetFieldDigitCount(heading.kindFlags), CService::GetFieldTextWidth(&heading)));
        std::string converted;
        // The service is asked directly, with no cell involved, so these stored forms can be set
        // against the "typed" lines, where the editor and the commit have their say too.
        for (const char* input : kInputs)
            converted += " " + Quote(service.ConvertFieldValue(input, heading.valueType, heading.kindFlags, 0));
        Add(subject, "convert" + converted);

        const bool several = table.IsMultiRecord();
        const int record = 0;
        // A table of several records has a row per record, and its first record is used. A table
        // of one record is shown transposed: the column decides the row, and the values stand at
        // GetWord2() + 1, which is grid column 1 when GetWord2() is 0.
        const int row = several ? m_f.main->GridRowOfRecord(record) : m_f.main->GridRowOfColumn(table, column);
        const int col = several ? m_f.main->GridColOf(table, column) : static_cast<int>(table.GetWord2()) + 1;
        // A negative position means the column has no place in the grid, so there is nothing to
        // click. Its image bytes are still decoded below.
        if (row < 0 || col < 0) {
            Add(subject, "not shown");
        } else {
            m_f.main->OnGridClick(row, col);
            const CMainTable::Editor& editor = m_f.main->GetEditor();
            Add(subject, platform::format("opens %s %s max %d text %s format '%s' options %zu dialogs %d zones %zu",
                                          EditorKindName(editor.kind), InputName(editor.input), editor.maxLength,
                                          Quote(editor.text).c_str(), editor.format.c_str(), editor.options.size(),
                                          m_f.host.deviceDialogs, m_f.host.zoneRecords.size()));
            // Read before Escape is sent, because the reference may look at the grid's live
            // editor, which the key changes.
            const bool edit_box = editor.kind == CMainTable::EditorKind::EditBox;
            m_f.main->OnEditorKey(CMainTable::kKeyEscape);
            // Typed texts make sense for an edit box alone. For a list, or where no editor opens,
            // the "opens" line is the whole record.
            if (edit_box)
                for (const char* input : kInputs) Type(subject, table, record, column, row, col, input);
        }
        Decode(subject, panel, table, record, column);
    }

private:
    // The subject is repeated on each line, so a difference reported from the file names the
    // column it belongs to.
    void Add(const std::string& subject, const std::string& line) { m_lines.push_back(subject + " | " + line); }

    // Reads what the image holds for the cell now, which after a commit may differ from the
    // table's text. Address 0 stands for no place in the image and gives an empty result.
    std::vector<std::uint8_t> CellBytes(const CTableDef& table, int record, int column) const {
        const CPanel& panel = m_f.site.test.context().panel();
        const CTblHeading& heading = *table.GetHeading(column);
        const std::uint32_t address = table.GetFieldAddress(record, column);
        std::vector<std::uint8_t> bytes;
        if (address == 0) return bytes;
        // A bit field lives inside one byte, so the whole byte is taken, neighbouring bits
        // included. Other widths are in bits: 64 gives 8 bytes.
        const std::uint32_t width = heading.IsBitField() ? 1 : heading.bitWidth / 8;
        for (std::uint32_t i = 0; i < width; ++i) bytes.push_back(panel.ImageByte(address + i));
        return bytes;
    }

    void Type(const std::string& subject, CTableDef& table, int record, int column, int row, int col,
              const std::string& input) {
        auto& shown = m_f.site.test.presenter.shown;
        // Counted before the click, so that messages shown on opening as well as on commit are
        // recorded, and those of earlier inputs are not. With three messages already there, the
        // loop below begins at index 3.
        const std::size_t messages = shown.size();
        // The editor is opened anew for each text, since Enter ends the edit.
        m_f.main->OnGridClick(row, col);
        // What an earlier text stored can change what the click opens, so the kind is checked each
        // time and its absence is an answer of its own.
        if (m_f.main->GetEditor().kind != CMainTable::EditorKind::EditBox) {
            Add(subject, "typed " + Quote(input) + " -> no edit box");
            m_f.main->OnEditorKey(CMainTable::kKeyEscape);
            return;
        }
        m_f.main->SetEditorText(input);
        m_f.main->OnEditorKey(CMainTable::kKeyEnter);
        std::string said;
        for (std::size_t i = messages; i < shown.size(); ++i) said += " msg " + Quote(shown[i].text);
        Add(subject, "typed " + Quote(input) + " -> table " + Quote(table.GetValue(record, column)) + " image " +
                         Hex(CellBytes(table, record, column)) + " grid " + Quote(m_f.Cell(row, col)) + said);
    }

    // Puts byte patterns where the cell lives and records how the panel reads them: the bytes, "="
    // if the panel took them or "!" if not, the table's value and the text the grid would show.
    void Decode(const std::string& subject, CPanel& panel, CTableDef& table, int record, int column) {
        const CTblHeading& heading = *table.GetHeading(column);
        const std::uint32_t address = table.GetFieldAddress(record, column);
        if (address == 0) return;
        const bool bits = heading.IsBitField();
        const std::size_t width = bits ? 1 : heading.bitWidth / 8;
        const std::vector<std::vector<std::uint8_t>> patterns = {
            std::vector<std::uint8_t>(width, 0x00), {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0},
            std::vector<std::uint8_t>(width, 0xFF), {0x41, 0x62, 0x43, 0x00, 0x31, 0x32},
            {0x01, 0x09, 0xFB, 0x0A, 0xFF, 0x05},   {0xB1, 0x2B, 0xC3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        };
        std::string read;
        for (std::vector<std::uint8_t> bytes : patterns) {
            // The fixed patterns are cut or filled with zeros to the cell's width: a two-byte cell
            // gets 12 34 of the second pattern, and a ten-byte cell gets all eight bytes and two
            // zeros.
            bytes.resize(width, 0);
            // The write stops at the image bound: a cell of 8 bytes that starts 2 before it writes
            // 2. The comparison comes first because the subtraction is unsigned and would wrap to
            // a huge number for an address past the bound.
            const std::size_t room = address < panel.GetImageBound() ? panel.GetImageBound() - address : 0;
            panel.Image().Write(address, std::span<const std::uint8_t>(bytes.data(), std::min(width, room)));
            // A bit field is handed over as its raw byte and the cell's field state. The state is
            // read after the image write, and the recorded bytes are this pair.
            if (bits) bytes = {bytes.empty() ? std::uint8_t{0} : bytes[0], table.GetFieldState(record, column)};
            const bool ok = panel.SetCellFromImage(&table, address, record, column, bytes, false);
            read += " " + Hex(bytes) + (ok ? "=" : "!") + Quote(table.GetValue(record, column)) + " shows " +
                    Quote(GridDisplayText(table, record, column, m_f.site.test.context().service(), panel));
        }
        Add(subject, "reads" + read);
    }

    GridFixture& m_f;
    std::vector<std::string>& m_lines;
};

std::string FixturePath(const std::string& name) { return std::string(TARV_TEST_FIXTURES) + "/field_kinds/" + name; }

void CompareWithFile(const std::string& name, const std::vector<std::string>& lines) {
    const std::string path = FixturePath(name);
    // Only the exact text 1 writes the file. That run compares nothing and passes if the writing
    // went well, so the new file has to be read through by a person.
    if (const char* write = std::getenv("TARV_WRITE_CHARACTERISATION"); write && std::string(write) == "1") {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        ASSERT_TRUE(out.good()) << path;
        return;
    }
    // Binary on both sides keeps line ends as a bare line feed. A file saved with carriage returns
    // would differ in each of its lines.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no " << path << " (TARV_WRITE_CHARACTERISATION=1 writes it)";
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    int differences = 0;
    for (std::size_t i = 0; i < std::max(expected.size(), lines.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "<none>";
        const std::string got = i < lines.size() ? lines[i] : "<none>";
        if (want == got) continue;
        // The first 40 differences are shown in full, and the rest are just counted for the total
        // below.
        if (++differences <= 40) ADD_FAILURE() << "line " << i + 1 << "\n  was: " << want << "\n  now: " << got;
    }
    EXPECT_EQ(differences, 0) << name;
}

// The flags that decide what a panel value is; a column of every one, and
// of every pair, with and without the hex display and variable length.
struct Flag {
    // The word as the model text spells it, since WordModel puts it into a column's kind
    // unchanged.
    const char* name;
    std::uint32_t bits;
};
// The order matters: FlagWords starts its triples at index 3 to pass over the first three entries,
// and the order also fixes the column numbers and the lines of flag_words.txt.
const Flag kDeciding[] = {
    {"hex-display", FK_HEX_DISPLAY},
    {"bits", 0x04},
    {"variable-length", FK_VARIABLE_LENGTH},
    {"dial-digits", FK_DIAL_DIGITS},
    {"hex-digits", FK_HEX_DIGITS},
    {"hex-digits8", FK_HEX_DIGITS8},
    {"hex-digits6", FK_HEX_DIGITS6},
    {"byte-value", FK_BYTE_VALUE},
    {"digit", FK_DIGIT},
    {"space-padded", FK_SPACE_PADDED},
    {"text", FK_TEXT},
    {"ip-address", FK_IP_ADDRESS},
    {"decimal5", FK_DECIMAL5},
    {"dial-symbols", FK_DIAL_SYMBOLS},
    {"hex-word", FK_HEX_WORD},
};
// These are tried one at a time and not paired.
const char* const kAttributes[] = {"sortable", "pc-only",      "shared-byte",   "yes-no",      "list-default",
                                   "code",     "runtime-mark", "enrolled-mark", "word-option", "status-colour"};

// Gives 145 words: the empty one, 10 attributes, 15 flags alone, 15 * 14 / 2 = 105 pairs, 12
// triples from the loop and the 2 written out at the end.
std::vector<std::string> FlagWords() {
    std::vector<std::string> words = {""};
    for (const char* attribute : kAttributes) words.push_back(attribute);
    const std::size_t n = std::size(kDeciding);
    for (std::size_t i = 0; i < n; ++i) {
        words.push_back(kDeciding[i].name);
        for (std::size_t j = i + 1; j < n; ++j)
            words.push_back(std::string(kDeciding[i].name) + "|" + kDeciding[j].name);
    }
    // Each deciding flag with both the hex display and variable length.
    for (std::size_t i = 3; i < n; ++i)
        words.push_back(std::string("hex-display|variable-length|") + kDeciding[i].name);
    words.push_back("hex-display|dial-digits|dial-symbols");
    words.push_back("dial-digits|dial-symbols|variable-length");
    return words;
}

// Builds one table of a single record with a column for each word. No other column stands before
// them, so a word's index is also its column's index, which the test of the pairs relies on.
std::string WordModel(const std::vector<std::string>& words) {
    std::string model =
        "model: name = Words; type = 0; subtype = 21; template = Words.tvx\n"
        "table: id = 20; name = Words; flags = single; kind = 20; rows = 1\n";
    std::uint32_t address = 0x400;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // A search for the letters is enough, because no other name in the two lists contains
        // "bits". Such a column gets 4 bits at offset 2, and the others 64 bits.
        const bool bits = words[i].find("bits") != std::string::npos;
        model += platform::format("column: name = W%zu; type = panel-value; kind = %s; address = 0x%X; %s\n", i,
                                  words[i].empty() ? "0" : words[i].c_str(), address,
                                  bits ? "bits = 4; offset = 2" : "bits = 64");
        // 0x20 bytes apart leaves room for the 8 bytes of a 64-bit column, so typing into one does
        // not disturb the next. The 145 columns start at 0x400 and the last one at 0x1600.
        address += 0x20;
    }
    return model;
}

}  // namespace

TEST(FieldKindCharacterisation, EveryColumnOfTheSampleModels) {
    std::vector<std::string> lines;
    for (const char* stem : {"classic30", "harbour64"}) {
        // A new fixture for each model, so that nothing typed or written under the first is still
        // there for the second. The lines go on across both.
        GridFixture f;
        f.OpenSample(stem);
        Recorder recorder(f, lines);
        CTarvDoc& document = f.site.Document();
        for (int t = 0; t < document.GetTableCount(); ++t) {
            const CTableDef& table = *document.GetTable(t);
            for (int c = 0; c < table.GetHeadingCount(); ++c)
                recorder.Column(
                    platform::format("%s t%d c%d %s", stem, table.GetId(), c, Quote(table.GetHeading(c)->name).c_str()),
                    table.GetId(), c);
        }
    }
    CompareWithFile("sample_models.txt", lines);
}

TEST(FieldKindCharacterisation, EveryPairOfDecidingFlags) {
    const std::vector<std::string> words = FlagWords();
    std::vector<std::string> lines;
    GridFixture f;
    f.OpenInline(WordModel(words));
    Recorder recorder(f, lines);
    // One fixture serves all the words, so the columns are recorded in turn on the same table. The
    // empty word gets a subject of its own, as it would leave the line without a name.
    for (std::size_t i = 0; i < words.size(); ++i)
        recorder.Column(words[i].empty() ? "(none)" : words[i], 20, static_cast<int>(i));
    CompareWithFile("flag_words.txt", lines);
}
