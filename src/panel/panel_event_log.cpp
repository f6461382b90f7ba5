// The event log in the memory image: a ring of 8-byte records (byte 6 the
// source, byte 7 the event code) walked in time order into six texts per
// record; and the records the enrollment library delivers into table 60.

#include <ctime>

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "platform/text.h"

using session_links::NewerProtocol;

namespace {

// Records are told apart by this count alone, so each one must append exactly six texts.
constexpr int kTextsPerRecord = 6;

// base is the image address of slot 0. next is the slot that follows the newest record; until the
// ring has wrapped it equals the number of records held.
struct RingLayout {
    int capacity = 0;
    std::uint32_t base = 0;
    bool wrapped = false;
    int next = 0;
};

// The device type a source number stands for on panels of protocol 3 and
// above; -1 for numbers without one.
int SourceKind(int source) {
    // The tests run upwards, each range starting where the one before ended, so their order
    // matters: 100 passes the limits 64 and 96 and yields 6. Numbers from 251 on yield -1.
    if (source == 0) return 12;
    if (source <= 64) return 3;
    if (source <= 96) return 5;
    if (source <= 144) return 6;
    if (source <= 176) return 4;
    if (source <= 184) return 2;
    if (source <= 186) return 1;
    if (source <= 188) return 0;
    if (source <= 204) return 7;
    if (source == 205) return 8;
    if (source == 206) return 9;
    if (source <= 238) return 10;
    if (source <= 246) return 0;
    if (source == 247) return 13;
    if (source <= 250) return 12;
    return -1;
}

// A missing table or a row outside it gives an empty text, so a log may name sources that no table
// row backs.
std::string CellOf(int table_id, int row, int column) {
    const CTableDef* table = FindTableById(table_id);
    if (!table || row < 0 || row >= table->GetRowCount()) return {};
    return table->GetValue(row, column);
}

// Numbers restart at 1 within each kind: source 70 becomes keyfob 70 - 64 = 6. An empty result
// tells AppendEventLogRecord to keep the log table's own text.
std::string EventSourceLabel(int source) {
    if (!GetOpenDocument() || !NewerProtocol()) return {};
    const CMultiLang& texts = theMultiLang();
    auto label = [&](int text_id, const char* english, int number) {
        return platform::format("%s%d", texts.GetText(text_id, english).c_str(), number);
    };
    const int kind = SourceKind(source);
    if (source >= 1 && source <= 64 && kind == 3) return label(35134, "Zone", source);
    if (source >= 65 && source <= 96 && kind == 5) return label(35315, "Keyfob", source - 64);
    // Users, keypads and sirens are labelled just when the document has their table; zones and
    // keyfobs need no such check.
    if (source >= 97 && source <= 144 && kind == 6 && FindTableById(TableId::UserCodes))
        return label(35020, "User #", source - 96);
    if (source >= 145 && source <= 176 && kind == 4 && FindTableById(TableId::Keypads))
        return label(35762, "Keypad #", source - 144);
    if (source >= 177 && source <= 184 && kind == 2 && FindTableById(TableId::Sirens))
        return label(35377, "Siren #", source - 176);
    return {};
}

// Finds the name in the source's own table, with the row counted from the start of its range. The
// ranges depend on the protocol: 35 is zone row 34 on newer panels but row 4 of table 6 on older
// ones.
std::string EventSourceName(int source) {
    if (!GetOpenDocument()) return {};
    if (NewerProtocol()) {
        if (source >= 1 && source <= 64) return CellOf(5, source - 1, 2);
        if (source >= 65 && source <= 96) return CellOf(6, source - 65, 1);
        if (source >= 97 && source <= 144) return CellOf(2, source - 97, 2);
        if (source >= 145 && source <= 176) return CellOf(19, source - 145, 1);
        if (source >= 177 && source <= 184) return CellOf(17, source - 177, 1);
        return {};
    }
    if (source >= 1 && source <= 30) return CellOf(5, source - 1, 2);
    if (source >= 31 && source <= 38) return CellOf(6, source - 31, 1);
    if (source >= 39 && source <= 46) return CellOf(2, source - 39, 2);
    return {};
}

// True means one text was appended; false means none was, and the caller must add the cell's text
// itself to keep the record at six.
bool AddSpecialEventText(std::vector<std::string>& texts, const std::vector<std::string>& row, int event) {
    // The conditional yields a temporary copy, which the const reference keeps alive until the
    // function ends.
    const std::string& shown = row.size() > 3 ? row[3] : std::string();
    const CMultiLang& lang = theMultiLang();
    if ((event == '$' || event == ',') && shown == "NOT_USE_EME1") {
        texts.push_back(lang.GetText(43580, "Remove user"));
        return true;
    }
    // Text from the log table takes precedence; the codes below just fill in for a blank cell.
    if (!shown.empty()) return false;
    struct Special {
        int code;
        int text_id;
        const char* english;
    };
    static const Special specials[] = {
        {'e', 35425, "freezer alert"},
        {'f', 35426, "freezer restore"},
        {'g', 35427, "freez alert"},
        {'h', 35428, "freez restore"},
        {'i', 35429, "cold alert"},
        {'j', 35430, "cold restore"},
        {'k', 35431, "hot alert"},
        {'l', 35432, "hot restore"},
        {'m', 35433, "temperature trouble"},
        {'n', 35434, "temperature trouble restore"},
        {'o', 35717, "Mask"},
        {'p', 35718, "Mask Restore"},
        {'q', 35437, "Repeater Low Battery"},
        {'r', 35438, "Repeater Low Battery Restore"},
    };
    for (const Special& special : specials) {
        if (special.code == event) {
            texts.push_back(lang.GetText(special.text_id, special.english));
            return true;
        }
    }
    return false;
}

void AppendEventLogRecord(std::vector<std::string>& texts, const std::vector<std::string>& row, int source, int event) {
    const CService& service = theService();
    // The record number is derived from the texts already there, so it must be computed first: 12
    // texts mean two records, and this one is 3.
    texts.push_back(platform::format("%d", static_cast<int>(texts.size() / kTextsPerRecord + 1)));
    std::string label = NewerProtocol() && source > 0 ? EventSourceLabel(source) : std::string();
    texts.push_back(label.empty() ? row[1] : label);
    texts.push_back(EventSourceName(source));
    if (!AddSpecialEventText(texts, row, event)) texts.push_back(row[3]);
    texts.push_back(service.ConvertFieldValue(row[4], FieldType::Date, 0, 0));
    texts.push_back(service.ConvertFieldValue(row[5], FieldType::Time, 0, 0));
}

// Where the ring lies and where it stands, by the table shown and the
// model's flags; false when the shown table gives no ring.
bool FindRing(const CTableDef& shown, const CTarvModel& model, const CPanel& panel, RingLayout& ring) {
    if (shown.GetId() == TableId::EventLog26) {
        const int v = panel.ImageByte(0x4DF);
        // One byte holds both position and wrap mark by adding 100 once the ring is full: 45 means
        // 45 records from slot 0, 130 means wrapped with slot 30 next.
        ring = {100, 0x4E0, v > 99, v > 99 ? v - 100 : v};
        return true;
    }
    if (shown.GetId() != TableId::EventLog) return false;
    int time_column = -1;
    if (!FindColumnByName(&shown, time_column, theMultiLang().GetText(35308, "Time"))) return false;
    const CTblHeading* time = shown.GetHeading(time_column);
    // The time heading's address serves as the anchor for the ring, so a column of another type or
    // without an address gives no ring.
    if (time->valueType != FieldType::Time || time->address == 0) return false;
    const std::uint32_t flags = model.flags;
    if ((flags & 0x20) || (flags & 0x1100)) {
        const std::uint32_t a = time->address;
        // Keeps the unsigned subtractions below from wrapping around to huge addresses.
        if (a < 3) return false;
        // The time field lies one byte into a record, so slot 0 starts at a - 1. The two bytes
        // before it are the next slot and, ahead of that, the wrap flag.
        ring = {250, a - 1, panel.ImageByte(a - 3) != 0, panel.ImageByte(a - 2)};
    } else if (flags & 0x40) {
        // The position takes two bytes, low one first, as 1000 slots exceed a byte: 0x2C and 0x01
        // give 44 + 256 = 300.
        ring = {1000, 0x8008, panel.ImageByte(0x8005) != 0, panel.ImageByte(0x8006) + panel.ImageByte(0x8007) * 256};
    } else if (flags & 0x2000) {
        ring = {1000, 0x14808, panel.ImageByte(0x14805) != 0,
                panel.ImageByte(0x14806) + panel.ImageByte(0x14807) * 256};
    } else {
        const int v = panel.ImageByte(0x4DF);
        ring = {100, 0x4E0, v > 99, v > 99 ? v - 100 : v};
    }
    // A position beyond the ring reads as a full ring.
    if (ring.next > ring.capacity) ring.next = ring.capacity;
    return true;
}

}  // namespace

// The shown table decides the ring's layout, while log supplies the cell texts. Any shown table
// other than EventLog26 is paired with EventLog, and FindRing then refuses it unless it is that
// log.
int CPanel::DecodeEventLog(std::vector<std::string>& texts) const {
    const CTableDef* shown = GetCurrentTable();
    const CTableDef* log =
        FindTableById(shown && shown->GetId() == TableId::EventLog26 ? TableId::EventLog26 : TableId::EventLog);
    return DecodeEventLogRing(texts, shown, log);
}

int CPanel::DecodeEventLogOf(std::vector<std::string>& texts, int log_table_id) const {
    const CTableDef* log = FindTableById(log_table_id);
    return DecodeEventLogRing(texts, log, log);
}

// Returns the number of records in the ring, which can exceed those appended when the log table
// has fewer rows. On an early 0 the caller's texts are left uncleared.
int CPanel::DecodeEventLogRing(std::vector<std::string>& texts, const CTableDef* shown, const CTableDef* log) const {
    const CTarvDoc* document = GetOpenDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model || document->GetTableCount() == 0) return 0;
    if (!log || !shown) return 0;
    RingLayout ring;
    if (!FindRing(*shown, *model, *this, ring)) return 0;
    // A full ring starts at the slot due to be overwritten, which holds the oldest record: with
    // capacity 100 and next 30 the walk covers 30 to 99, then 0 to 29. The remainder also brings a
    // next equal to the capacity back to 0.
    const int start = ring.wrapped ? ring.next % ring.capacity : 0;
    const int count = ring.wrapped ? ring.capacity : ring.next;
    texts.clear();
    std::vector<std::string> row;
    for (int i = start; i < start + count; ++i) {
        const int slot = i % ring.capacity;
        if (slot >= log->GetRowCount()) continue;
        row.clear();
        // Reads at least six cells even if the table has fewer headings, because
        // AppendEventLogRecord indexes up to row[5].
        for (int c = 0; c < std::max(log->GetHeadingCount(), kTextsPerRecord); ++c)
            row.push_back(log->GetValue(slot, c));
        const std::uint32_t record = ring.base + 8 * static_cast<std::uint32_t>(slot);
        AppendEventLogRecord(texts, row, ImageByte(record + 6), ImageByte(record + 7));
    }
    return count;
}

// Fills one row of table 60 from a delivered record; entry is the row index counted from 0.
void CPanel::AddEventLogEntry(int entry, std::uint32_t time_stamp, int device_type, int device_number, int description,
                              int /*extra*/) {
    CTableDef* history = FindTableById(TableId::EventLog60);
    if (!history) return;
    static const char* const kTypeNames[] = {"Repeater", "keypad", "Siren", "Zone", "keypad", "keyfob", "User",   "x10",
                                             "GSM",      "WC",     "Proxy", "PGM",  "System", "Gard",   "Logfile"};
    // The narrowing keeps the row from being negative, so the single upper check before writing is
    // enough.
    const auto row = static_cast<std::uint16_t>(entry);
    const auto type = static_cast<std::uint8_t>(device_type);
    // A type without a name shows its number.
    const std::string type_name = type < 15 ? kTypeNames[type] : platform::format("Type %d", type);
    // Time stamps count seconds since 1970 UTC, as the image's do; they show
    // in the panel's formats, as the log's date and time cells do.
    std::string time_text;
    std::string date_text;
    FormatLogTime(time_stamp, time_text);
    FormatLogDate(time_stamp, date_text);
    const std::string texts[5] = {
        platform::format("%s-%d ", type_name.c_str(), static_cast<std::uint16_t>(device_number)),
        "",
        platform::format("Descr %d", static_cast<std::uint8_t>(description)),
        time_text,
        date_text,
    };
    if (row >= history->GetRowCount()) return;
    // Texts go to columns 1 to 5; column 0 is not touched.
    for (int c = 0; c < 5; ++c) history->SetValue(row, c + 1, texts[c]);
    const int shown = GetCurrentTableId();
    // Tables 59 and 60 both react to changes in 60, so either being shown triggers the notices.
    // The cell is packed as column * 65536 + row.
    if (shown == 59 || shown == 60)
        for (int c = 1; c <= 5; ++c) PostCellChanged(60, static_cast<std::uint32_t>(c) * 65536u + row, true);
}
