/*
 * Reads a text description into a ModelDescription and writes that as a binary model file. The
 * parser joins continued lines into one record, splits it into a kind and key = value fields, and
 * lets a LineParser convert the fields. Records build on each other: a column belongs to the table
 * record last read. The first error ends the parsing with the number of the line where its record
 * began. The writer follows a fixed field order in which the format version decides whether some
 * fields are present.
 */
#include "model_description.h"

#include <cstdlib>
#include <map>

#include "model/byte_stream.h"
#include "model/field_kind.h"
#include "model/site_panel.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Brings record kinds, keys and flag names to one spelling: " FK_Hex_Display" becomes
// "hex-display". Lower case comes first so that "FK_" is recognised, and the prefix goes before
// underscores turn into dashes, or it would no longer match.
std::string NormalName(std::string_view name) {
    std::string out = platform::asciiLower(platform::trim(name));
    if (out.rfind("fk_", 0) == 0) out.erase(0, 3);
    for (char& c : out)
        if (c == '_') c = '-';
    return out;
}

// Names are looked up after NormalName, so an entry must be in lower case, with dashes and without
// "fk-" made from an underscore prefix; otherwise no description could reach it.
const std::map<std::string, std::uint32_t>& KindNames() {
    static const std::map<std::string, std::uint32_t> names = {
        {"sortable", FK_SORTABLE},
        {"hex-display", FK_HEX_DISPLAY},
        {"bits", 0x04},
        {"bits-alt", 0x10},
        {"shared-byte", FK_SHARED_BYTE},
        {"variable-length", FK_VARIABLE_LENGTH},
        {"pc-only", FK_PC_ONLY},
        {"dial-digits", FK_DIAL_DIGITS},
        {"yes-no", FK_YES_NO},
        {"list-default", FK_LIST_DEFAULT},
        {"hex-digits", FK_HEX_DIGITS},
        {"hex-digits8", FK_HEX_DIGITS8},
        {"hex-digits6", FK_HEX_DIGITS6},
        {"byte-value", FK_BYTE_VALUE},
        {"digit", FK_DIGIT},
        {"space-padded", FK_SPACE_PADDED},
        {"code", FK_CODE},
        {"text", FK_TEXT},
        {"ip-address", FK_IP_ADDRESS},
        {"decimal5", FK_DECIMAL5},
        {"dial-symbols", FK_DIAL_SYMBOLS},
        {"hex-word", FK_HEX_WORD},
        {"runtime-mark", FK_RUNTIME_MARK},
        {"enrolled-mark", FK_ENROLLED_MARK},
        {"word-option", FK_WORD_OPTION},
        {"status-colour", FK_STATUS_COLOUR},
    };
    return names;
}

// These are plain numbers, not single bits, although ParseWord would join them: "time|row-number"
// gives 4 | 1 = 5, which is "date".
const std::map<std::string, std::uint32_t>& TypeNames() {
    static const std::map<std::string, std::uint32_t> names = {
        {"plain", 0}, {"row-number", 1}, {"panel-value", 2}, {"option-list", 3},      {"time", 4},
        {"date", 5},  {"hidden", 6},     {"pc-flagged", 8},  {"zone-reference", 100}, {"kept-in-image", 101},
    };
    return names;
}

const std::map<std::string, std::uint32_t>& TableFlagNames() {
    static const std::map<std::string, std::uint32_t> names = {{"none", 0},
                                                               {"single", TF_SINGLE_RECORD},
                                                               {"multi", TF_MULTI_RECORD},
                                                               {"heading-click", TF_HEADING_CLICK},
                                                               {"hidden", TF_HIDDEN}};
    return names;
}

// Base 0 lets the prefix choose the number system: "16" and "0x10" both give 16, and "010" gives
// 8. The whole text must be used up, so "12 ab" fails. Empty text is refused beforehand, because
// strtoll would stop at its end and look successful.
bool ParseNumber(std::string_view text, std::int64_t& value) {
    const std::string trimmed = platform::trim(text);
    if (trimmed.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(trimmed.c_str(), &end, 0);
    return end && *end == '\0';
}

// A number, a name from the table, or several joined with '|'.
bool ParseWord(std::string_view text, const std::map<std::string, std::uint32_t>& names, std::uint32_t& value) {
    // Parts are combined with OR, numbers being tried before names: "bits|0x10" gives 0x04 | 0x10
    // = 0x14.
    value = 0;
    std::size_t start = 0;
    const std::string all(text);
    // With <=, empty text and a trailing '|' still yield one empty part, which is neither a number
    // nor a name and fails.
    while (start <= all.size()) {
        std::size_t bar = all.find('|', start);
        const std::string part = all.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        std::int64_t number = 0;
        if (ParseNumber(part, number)) {
            value |= static_cast<std::uint32_t>(number);
        } else {
            auto it = names.find(NormalName(part));
            // value may already hold the bits of earlier parts here, so a caller must not use it
            // after a failure.
            if (it == names.end()) return false;
            value |= it->second;
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return true;
}

// Gives typed access to the fields of one record. It stores references, so the fields and the
// error text must outlive it. Number, Word and Pair return true and leave the target alone when
// the key is missing, so defaults survive and a chain of calls with && stops only at a bad value.
// If a key occurs twice, the first one counts.
class LineParser {
public:
    LineParser(const Fields& fields, std::string& error) : m_fields(fields), m_error(error) {}

    // Keys are compared exactly with names SplitFields has normalised, so ask for them in lower
    // case with dashes.
    bool Has(const std::string& key) const {
        for (const auto& field : m_fields)
            if (field.first == key) return true;
        return false;
    }
    // The fallback is for a missing key; a key with nothing after its '=' returns empty text.
    std::string Text(const std::string& key, const std::string& fallback = {}) const {
        for (const auto& field : m_fields)
            if (field.first == key) return field.second;
        return fallback;
    }
    template <typename T>
    bool Number(const std::string& key, T& out) {
        if (!Has(key)) return true;
        std::int64_t value = 0;
        if (!ParseNumber(Text(key), value)) return Fail("'" + key + "' is not a number");
        out = static_cast<T>(value);
        return true;
    }
    template <typename T>
    bool Word(const std::string& key, const std::map<std::string, std::uint32_t>& names, T& out) {
        if (!Has(key)) return true;
        std::uint32_t value = 0;
        if (!ParseWord(Text(key), names, value)) return Fail("'" + key + "' has an unknown name: " + Text(key));
        out = static_cast<T>(value);
        return true;
    }
    // Splits at the first blank, so "3 0x10" gives 3 and 16. Both numbers are read before either
    // target is set, so a failure changes neither.
    bool Pair(const std::string& key, std::uint32_t& first, std::uint32_t& second) {
        if (!Has(key)) return true;
        const std::string text = platform::trim(Text(key));
        const std::size_t blank = text.find(' ');
        std::int64_t a = 0, b = 0;
        if (blank == std::string::npos || !ParseNumber(text.substr(0, blank), a) ||
            !ParseNumber(text.substr(blank + 1), b))
            return Fail("'" + key + "' needs two numbers");
        first = static_cast<std::uint32_t>(a);
        second = static_cast<std::uint32_t>(b);
        return true;
    }
    bool Fail(const std::string& message) {
        m_error = message;
        return false;
    }

private:
    const Fields& m_fields;
    std::string& m_error;
};

// Cuts the part of a record after the kind into fields. Blank parts are skipped, which allows a
// ';' at the end. A value can't contain ';', as there is no escape for it here.
bool SplitFields(const std::string& body, Fields& fields, std::string& error) {
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t semicolon = body.find(';', start);
        const std::string part =
            body.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
        if (!platform::trim(part).empty()) {
            const std::size_t equals = part.find('=');
            if (equals == std::string::npos) {
                error = "'" + platform::trim(part) + "' is not key = value";
                return false;
            }
            // Only the first '=' divides, so "text = a=b" gives the value "a=b". The key is
            // normalised; the value keeps its case and is just trimmed.
            fields.emplace_back(NormalName(part.substr(0, equals)), platform::trim(part.substr(equals + 1)));
        }
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
    }
    return true;
}

// Name and template fall back to what the model already holds, and numbers keep their values, so a
// second model record changes these only where it names them.
bool ParseModelLine(LineParser& p, ModelDescription& m) {
    m.name = p.Text("name", m.name);
    m.templateFile = p.Text("template", m.templateFile);
    m.description = platform::unescapeText(p.Text("description", m.description));
    // Pair fills 32-bit values, so the two header bytes take a detour through locals.
    std::uint32_t header0 = m.headerBytes[0], header1 = m.headerBytes[1];
    // The chain stops at the first bad field, which keeps that field's message as the error.
    bool ok = p.Number("type", m.type) && p.Number("subtype", m.subtype) && p.Pair("header", header0, header1) &&
              p.Number("description-id", m.descriptionId) && p.Number("definition", m.definition) &&
              p.Number("family", m.family) && p.Number("flags", m.flags) && p.Number("value-a", m.valueA) &&
              p.Number("value-b", m.valueB) && p.Number("version", m.version) && p.Number("codepage", m.codePage);
    m.headerBytes[0] = static_cast<std::uint8_t>(header0);
    m.headerBytes[1] = static_cast<std::uint8_t>(header1);
    return ok;
}

bool ParseTableLine(LineParser& p, TableDescription& t) {
    TdfTableRecord& r = t.record;
    r.name = p.Text("name");
    // Flags take names or numbers, while the other single values take numbers only.
    return p.Number("id", r.id) && p.Word("flags", TableFlagNames(), r.flags) && p.Number("word2", r.word2) &&
           p.Number("rows", r.rowCount) && p.Number("kind", r.kind) && p.Number("text-id", r.nameTextId) &&
           p.Pair("display", r.displayWords[0], r.displayWords[1]);
}

// One record can describe a run of similar columns. The fields are read once into a pattern, and
// the copies differ from it in name, address, text id and bit offset.
bool ParseColumnLine(LineParser& p, TableDescription& t) {
    TdfColumnRecord c;
    c.name = p.Text("name");
    c.options = p.Text("options");
    c.optionTextIds = p.Text("option-ids");
    std::uint32_t repeat = 1, address_step = 0, text_id_step = 0, offset_step = 0;
    double item = 0.0;
    if (p.Has("item")) item = std::strtod(p.Text("item").c_str(), nullptr);
    c.itemNumber = item;
    // Nothing has been added to the table yet, so a bad field leaves no partial run of columns.
    if (!(p.Word("type", TypeNames(), c.valueType) && p.Word("kind", KindNames(), c.kindFlags) &&
          p.Number("sub-kind", c.subKind) && p.Number("address", c.address) && p.Number("bits", c.bitWidth) &&
          p.Number("offset", c.bitOffset) && p.Number("step", c.rowStep) && p.Number("text-id", c.nameTextId) &&
          p.Number("repeat", repeat) && p.Number("address-step", address_step) &&
          p.Number("text-id-step", text_id_step) && p.Number("offset-step", offset_step)))
        return false;
    // A negative repeat also ends here: -1 becomes 4294967295 as unsigned. A repeat of 0 passes
    // and adds no column.
    if (repeat > 4096) return p.Fail("'repeat' is too large");
    // Name "Zone {n}", address 0x100, address-step 2 and repeat 3 give Zone 1 at 0x100, Zone 2 at
    // 0x102 and Zone 3 at 0x104.
    for (std::uint32_t n = 0; n < repeat; ++n) {
        TdfColumnRecord copy = c;
        const std::size_t at = copy.name.find("{n}");
        // The shown number starts at 1 while the steps count from 0, so the first copy keeps the
        // pattern's own address. Only the first {n} in a name is replaced.
        if (at != std::string::npos) copy.name.replace(at, 3, std::to_string(n + 1));
        // An address of 0 stays 0 in the whole run, whatever the step; the text id below is
        // treated the same way.
        copy.address = c.address == 0 ? 0 : c.address + n * address_step;
        copy.nameTextId = c.nameTextId == 0 ? 0 : c.nameTextId + n * text_id_step;
        // Here 0 is an ordinary starting offset and does get the step: offset 0 with a step of 1
        // gives 0, 1, 2.
        copy.bitOffset = static_cast<std::uint8_t>(c.bitOffset + n * offset_step);
        t.columns.push_back(copy);
    }
    return true;
}

// Joins a continued line to what came before: with one blank between
// words, and without one where either side is a list's '|' or a field's
// ';' (a blank there would start the next option's name).
void AppendContinued(std::string& record, const std::string& piece) {
    if (piece.empty()) return;
    // "options = A|" and "B" join to "options = A|B", but "name = North" and "door" to "name =
    // North door". An empty record takes no leading blank.
    const bool glued =
        record.empty() || record.back() == '|' || record.back() == ';' || piece.front() == '|' || piece.front() == ';';
    if (!glued) record += ' ';
    record += piece;
}

}  // namespace

// On failure the model keeps what was read up to then, so it must not be used. The error text is
// written only on failure.
bool ParseModelDescription(std::string_view text, ModelDescription& model, std::string& error) {
    model = ModelDescription();
    std::size_t line_number = 0, start = 0;
    std::string pending;
    std::size_t pending_line = 0;
    auto fail = [&](std::size_t at, const std::string& message) {
        error = "line " + std::to_string(at) + ": " + message;
        return false;
    };
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        ++line_number;
        // Without a further line break, start moves past the end and stops the loop. Setting it to
        // text.size() would read an empty last line again and again.
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = platform::trim(line);
        // Blank lines and '#' lines are skipped only between records. Inside a continued record a
        // '#' line is part of its text, and a blank line ends it.
        if (pending.empty() && (trimmed.empty() || trimmed[0] == '#')) continue;
        // Errors name the line where the record began, even if the fault is in a continuation.
        if (pending.empty()) pending_line = line_number;
        if (!trimmed.empty() && trimmed.back() == '\\') {
            // Blanks before the backslash go too, so AppendContinued sees the last real character
            // when it decides on a joining blank.
            AppendContinued(pending, platform::trimRight(trimmed.substr(0, trimmed.size() - 1)));
            continue;
        }
        AppendContinued(pending, trimmed);
        const std::string record = pending;
        pending.clear();

        const std::size_t colon = record.find(':');
        if (colon == std::string::npos) return fail(pending_line, "expected 'kind: key = value; ...'");
        const std::string kind = NormalName(record.substr(0, colon));
        Fields fields;
        std::string message;
        if (!SplitFields(record.substr(colon + 1), fields, message)) return fail(pending_line, message);
        // The parser writes its complaint into message, and fail puts the line number in front of
        // it once the record has been handled.
        LineParser p(fields, message);
        bool ok = true;
        if (kind == "model") {
            ok = ParseModelLine(p, model);
        } else if (kind == "table") {
            // The table is added before its fields are read, and later column records find it as
            // the last one.
            model.tables.emplace_back();
            ok = ParseTableLine(p, model.tables.back());
        } else if (kind == "column") {
            if (model.tables.empty()) return fail(pending_line, "a column before any table");
            ok = ParseColumnLine(p, model.tables.back());
        } else if (kind == "restricted") {
            AreaDescription area;
            ok = p.Number("start", area.start) && p.Number("end", area.end) && p.Number("flag", area.flag);
            model.areas.push_back(area);
        } else if (kind == "fill") {
            ImageFill fill;
            std::uint32_t byte = 0;
            // The byte is read into 32 bits so that 0x100 can be refused; read straight into a
            // byte it would turn into 0.
            ok = p.Number("start", fill.start) && p.Number("end", fill.end) && p.Number("byte", byte);
            // start may equal end, and end may equal the image size. The limits are tested only
            // after the numbers were read, so that a bad number keeps its own message.
            if (ok && (fill.end < fill.start || fill.end > SitePanel::kImageSize || byte > 0xFF))
                ok = p.Fail("'fill' needs start <= end within the image and a byte below 0x100");
            fill.byte = static_cast<std::uint8_t>(byte);
            model.fills.push_back(fill);
        } else if (kind == "value") {
            PresetValue preset;
            preset.column = p.Text("column");
            preset.text = p.Text("text");
            // Row -1 stands for all rows. The word must be in lower case, since values are not
            // normalised.
            if (p.Text("row") == "all")
                preset.row = -1;
            else
                ok = p.Number("row", preset.row);
            // ok is tested first, so a bad row is not hidden by a good table number.
            ok = ok && p.Number("table", preset.tableId);
            model.presets.push_back(preset);
        } else {
            return fail(pending_line, "unknown record '" + kind + "'");
        }
        if (!ok) return fail(pending_line, message);
    }
    // The text ended after a backslash, so the pending record was never handled.
    if (!pending.empty()) return fail(pending_line, "the last line continues past the end");
    if (model.tables.empty()) return fail(line_number, "a model needs at least one table");
    return true;
}

// Call this before WriteModelFile, which writes whatever version it is given without checking.
bool IsKnownModelFileVersion(std::int32_t version) { return (version >= 1 && version <= 8) || version == -10; }

std::string WriteModelFile(const ModelDescription& m, std::int32_t version) {
    ByteWriter out;
    // Texts are encoded in the model's own code page, so the code page must be set before writing.
    auto text = [&](const std::string& utf8) { out.WriteText32(platform::encodeCodePage(utf8, m.codePage)); };
    out.WriteI32(version);
    out.WriteU8(m.type);
    out.WriteU8(m.subtype);
    out.WriteU8(m.headerBytes[0]);
    out.WriteU8(m.headerBytes[1]);
    text(m.name);
    text(m.templateFile);
    text(m.description);
    out.WriteU32(m.descriptionId);
    out.WriteU32(m.definition);
    // The thresholds add fields as versions grow: version 3 writes family and flags, version 5
    // also value A, version 8 also value B. Version -10 is below them all and gets none of these
    // four.
    if (version >= 2) out.WriteU32(m.family);
    if (version >= 3) out.WriteU32(m.flags);
    if (version >= 5) out.WriteU32(m.valueA);
    if (version >= 8) out.WriteU32(m.valueB);
    out.WriteI32(static_cast<std::int32_t>(m.tables.size()));
    for (const auto& table : m.tables) {
        const TdfTableRecord& r = table.record;
        text(r.name);
        out.WriteU32(r.flags);
        out.WriteU32(r.word2);
        // The column count stands in the middle of the table's header, well before the columns,
        // and must match the number written in the loop below.
        out.WriteU32(static_cast<std::uint32_t>(table.columns.size()));
        out.WriteU32(r.rowCount);
        out.WriteU32(r.id);
        out.WriteU32(r.kind);
        out.WriteU32(r.nameTextId);
        if (version >= 6) {
            out.WriteU32(r.displayWords[0]);
            out.WriteU32(r.displayWords[1]);
        }
        for (const auto& c : table.columns) {
            text(c.name);
            out.WriteI32(c.valueType);
            out.WriteU32(c.kindFlags);
            out.WriteI32(c.subKind);
            text(c.options);
            out.WriteU32(c.address);
            out.WriteU32(c.bitWidth);
            out.WriteU8(c.bitOffset);
            out.WriteU8(c.rowStep);
            out.WriteU32(c.nameTextId);
            text(c.optionTextIds);
            // -10 is named separately because it would fail the >= test, yet its columns do carry
            // the item number.
            if (version >= 7 || version == -10) out.WriteDouble(c.itemNumber);
        }
    }
    out.WriteU32(static_cast<std::uint32_t>(m.areas.size()));
    // As unsigned, -10 becomes 4294967286, so it counts as a late version here and its areas get
    // the flag. Versions 1 to 3 write just start and end.
    const bool pairs = static_cast<std::uint32_t>(version) <= 3;
    for (const auto& area : m.areas) {
        out.WriteU32(area.start);
        out.WriteU32(area.end);
        if (!pairs) out.WriteU32(area.flag);
    }
    return out.Take();
}
