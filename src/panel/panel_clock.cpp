// The panel's clock, its time and date formats, the upload time kept in
// the image, and the site's time zone.

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/calendar.h"
#include "platform/text.h"

namespace {

// Reads and sets the panel's clock, and keeps the date stamps and the time zone in the Account
// table. The time and date formats come from bits in the memory image, and the stamps are written,
// or later restated, to match them. For the time zone, PrepareClockUpdate sees to it that an index
// is stored, working one out from the panel's clock where it can; GetTimeZoneCorrection turns that
// index into minutes, and SetPanelDateTime adds a correction in minutes to the PC's time. The
// index has to be settled before the correction is asked for, as without one the correction is 0.
constexpr std::uint32_t kClockAddress = 248;
constexpr std::uint8_t kReadCommand = 0x5A;

// Minutes east of UTC of the time-zone indexes 1 to 33 (index 0 unused).
constexpr int kZoneOffsets[34] = {1000, -720, -660, -600, -540, -480, -420, -360, -300, -240, -210, -180,
                                  -120, -60,  0,    60,   120,  180,  210,  240,  270,  300,  330,  345,
                                  360,  390,  420,  480,  540,  570,  600,  660,  720,  780};

// The PC's standard time-zone bias in minutes (UTC minus local time),
// without daylight saving.
long StandardBiasMinutes() {
    // tzset fills the global timezone with the seconds west of UTC: a PC at UTC+2 has -7200, which
    // gives -120 here. Code that wants minutes east has to negate the result.
    tzset();
    return ::timezone / 60;
}

// Negative times are not tested, as the values come from unsigned bytes.
bool ValidDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (hour > 23 || minute > 59 || second > 59) return false;
    return day >= 1 && day <= platform::DaysInMonth(year, month);
}

// Models whose clock values come from the image's start.
bool ClockAtImageStart(const CTarvModel& model) { return model.GetTypeKey() == 0x10C || model.GetTypeKey() == 0x10F; }

}  // namespace

bool CPanel::ReadPanelClock(std::vector<std::uint8_t>& date, std::vector<std::uint8_t>& time,
                            std::vector<std::uint8_t>& flags) {
    const CTarvModel* model = GetOpenModel();
    if (!model) return false;
    if (!ReadMemory(kReadCommand, kClockAddress, 1)) return false;
    // The read names the same address for every model; only the place in the image where the eight
    // bytes are picked up differs.
    const std::uint32_t base = ClockAtImageStart(*model) ? 1 : kClockAddress;
    std::uint8_t b[8];
    for (std::uint32_t i = 0; i < 8; ++i) b[i] = Image().Byte(base + i);
    // The bytes run second, minute, hour, day, month, year since 2000, then two flag bytes. All
    // three lists are filled even when the check below returns false.
    date = {b[3], b[4], b[5]};
    time = {b[0], b[1], b[2]};
    flags = {b[6], b[7]};
    return ValidDateTime(b[5] + 2000, b[4], b[3], b[2], b[1], b[0]);
}

void CPanel::StoreUploadTime() {
    const DateTimeFields now = CService::LocalFields(theService().Now());
    // Byte 242 between them keeps what it holds.
    Image().Write(240, {static_cast<std::uint8_t>(now.hour), static_cast<std::uint8_t>(now.minute)});
    // Adding 48 makes the low byte the years since 2000, because 2048 is a multiple of 256: 2024
    // gives 2072, whose low byte is 24.
    Image().Write(243, {static_cast<std::uint8_t>(now.day), static_cast<std::uint8_t>(now.month),
                        static_cast<std::uint8_t>((now.year + 48) & 0xFF)});
}

// Takes 0 for the time format and 1 for the date format. Whatever cannot be looked up gives 0,
// which callers treat as the 12-hour clock and as not day first.
int CPanel::GetTimeDateFormat(int which) const {
    if (which != 0 && which != 1) return 0;
    const CTarvModel* model = GetOpenModel();
    const CTableDef* table = model ? FindTableById(TableId::TimeDateFormat) : nullptr;
    if (!table) return 0;
    const CTblHeading* column =
        table->GetHeading(which == 0 ? model->GetTimeFormatField() : model->GetDateFormatField());
    if (!column || column->address == 0 || column->bitOffset >= 8) return 0;
    const std::uint32_t width = column->bitWidth > 8 ? 8 : column->bitWidth;
    // With a width of 2 and an offset of 3 the mask is 0x18, so a byte of 0x10 yields 2. Bits that
    // would run past the byte are cut off.
    const std::uint32_t mask = (((1u << width) - 1u) << column->bitOffset) & 0xFF;
    return static_cast<int>((ImageByte(column->address) & mask) >> column->bitOffset);
}

std::string CPanel::FormatPanelDate(const DateTimeFields& when) const {
    return theService().ConvertFieldValue(platform::format("%02d-%02d-%04d", when.month, when.day, when.year),
                                          FieldType::Date, 0, 0);
}

std::string CPanel::FormatPanelTime(const DateTimeFields& when, bool with_seconds) const {
    const bool is24 = GetTimeDateFormat(0) != 0;
    return with_seconds ? CService::FormatTimeWithSeconds(when, is24) : CService::FormatTime(when, is24);
}

void CPanel::UpdateTimeFormatCells() {
    const CTarvModel* model = GetOpenModel();
    CTableDef* account = model ? FindTableById(TableId::Account) : nullptr;
    if (!account) return;
    const CService& service = theService();
    const std::string stamp =
        service.GetTodayText(GetTimeDateFormat(1) != 0) + "," + service.GetNowText(GetTimeDateFormat(0) != 0);
    const int installed = model->GetInstallationDateField();
    const int diagnosed = model->GetLastDiagnosticField();
    const auto write = [&](int column) {
        if (account->GetValue(0, column) == stamp) return;
        account->SetValue(0, column, stamp);
        MarkSiteChanged();
    };
    // The installation stamp is written only while its cell is blank, so the first one stays; the
    // diagnostic stamp is renewed on each call.
    if (installed >= 0 && platform::trim(account->GetValue(0, installed)).empty()) write(installed);
    if (diagnosed >= 0) write(diagnosed);
    if (installed >= 0 || diagnosed >= 0) LoadTablesFromImage();
}

std::string CPanel::RestateStamp(const std::string& stamp, bool day_first, bool is24) {
    const std::size_t comma = stamp.find(',');
    if (comma == std::string::npos) return {};
    const std::string date = platform::trim(stamp.substr(0, comma));
    const std::string time = platform::trim(stamp.substr(comma + 1));
    DateTimeFields when;
    char separator = 0;
    char end = 0;
    int first = 0;
    int second = 0;
    if (std::sscanf(date.c_str(), "%d%c%d", &first, &separator, &second) != 3 || (separator != '/' && separator != '-'))
        return {};
    // The extra %c catches anything after the year: "15/03/2024x" reads four items and is turned
    // down, as is a date with a part missing.
    const int read = separator == '/' ? std::sscanf(date.c_str(), "%d/%d/%d%c", &first, &second, &when.year, &end)
                                      : std::sscanf(date.c_str(), "%d-%d-%d%c", &first, &second, &when.year, &end);
    if (read != 3) return {};
    // The separator tells the order: 04/03/2024 is 4 March, 04-03-2024 is 3 April.
    when.day = separator == '/' ? first : second;
    when.month = separator == '/' ? second : first;
    if (std::sscanf(time.c_str(), "%d:%d", &when.hour, &when.minute) != 2) return {};
    const std::string upper = platform::asciiUpper(time);
    const bool pm = upper.find("PM") != std::string::npos;
    const bool am = upper.find("AM") != std::string::npos;
    if (am || pm) {
        if (when.hour < 1 || when.hour > 12) return {};
        // 12 AM is hour 0 and 12 PM stays 12, while 1 PM becomes 13.
        if (am && when.hour == 12) when.hour = 0;
        if (pm && when.hour != 12) when.hour += 12;
    }
    if (when.year < 1 || when.month < 1 || when.month > 12 || when.day < 1 ||
        when.day > platform::DaysInMonth(when.year, when.month) || when.hour < 0 || when.hour > 23 || when.minute < 0 ||
        when.minute > 59)
        return {};
    return CService::FormatDate(when, day_first) + "," + CService::FormatTime(when, is24);
}

void CPanel::FollowFormatsInStamps() {
    const CTarvModel* model = GetOpenModel();
    CTableDef* account = model ? FindTableById(TableId::Account) : nullptr;
    if (!account) return;
    const bool day_first = GetTimeDateFormat(1) != 0;
    const bool is24 = GetTimeDateFormat(0) != 0;
    bool changed = false;
    for (const int column : {model->GetInstallationDateField(), model->GetLastDiagnosticField()}) {
        if (column < 0) continue;
        const std::string shown = account->GetValue(0, column);
        // An empty result means the text is not a stamp RestateStamp can read.
        const std::string restated = RestateStamp(shown, day_first, is24);
        // A text the operator wrote otherwise stays as it is.
        if (restated.empty() || restated == shown) continue;
        account->SetValue(0, column, restated);
        changed = true;
        MarkSiteChanged();
    }
    if (changed)
        if (CTarvDoc* document = GetOpenDocument()) document->RefreshViews();
}

int GetTimeZoneCorrection(const CTarvDoc* document) {
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    const CTableDef* account =
        model && document->GetTableCount() > 0 ? document->GetTableById(TableId::Account) : nullptr;
    if (!account) return 0;
    const int column = model->GetTimeZoneField();
    if (column < 0) return 0;
    const long index = platform::parseLeadingInt(account->GetValue(0, column));
    // 0 means no time zone; an index the list does not have counts the same.
    if (index < 1 || index > 33) return 0;
    // The sum is what to add to the PC's standard time. Index 16 is 120 minutes east; on a PC at
    // UTC-5, with a bias of 300, the correction is 420 minutes.
    return static_cast<int>(kZoneOffsets[index] + StandardBiasMinutes());
}

int GetTimeZoneCorrection() { return GetTimeZoneCorrection(GetOpenDocument()); }

bool CPanel::PrepareClockUpdate() {
    const CTarvModel* model = GetOpenModel();
    CTableDef* account = model ? FindTableById(TableId::Account) : nullptr;
    if (!account) return false;
    const int column = model->GetTimeZoneField();
    if (column < 0) return false;
    // A zone already chosen is kept, and the panel is not read at all.
    if (platform::parseLeadingInt(account->GetValue(0, column)) != 0) return true;
    std::vector<std::uint8_t> date, time, flags;
    if (!ReadPanelClock(date, time, flags)) return false;

    const std::time_t pc_now = theService().Now();
    std::tm panel{};
    localtime_r(&pc_now, &panel);
    if (!ClockAtImageStart(*model)) {
        if (!(flags[0] & 0x01)) return true;  // the panel's time is not set
        // Without this flag only the panel's time is used, and the date stays the PC's own from
        // localtime_r.
        if (flags[0] & 0x02) {
            panel.tm_mday = date[0];
            panel.tm_mon = date[1] - 1;
            panel.tm_year = date[2] + 100;
        }
    } else {
        panel.tm_mday = date[0];
        panel.tm_mon = date[1] - 1;
        panel.tm_year = date[2] + 100;
    }
    panel.tm_hour = time[2];
    panel.tm_min = time[1];
    panel.tm_sec = 0;
    // Lets mktime work out daylight saving for that date itself.
    panel.tm_isdst = -1;
    // The panel's wall clock is read as if it were PC local time, so the span is how far it runs
    // ahead of the PC.
    const long span = static_cast<long>(std::mktime(&panel) - pc_now);
    const long pc_offset = -StandardBiasMinutes();
    // Whole days drop out and the sign stays: a span of 7200 seconds gives 120 minutes, and on a
    // PC at UTC+1 the total is 180, the offset of index 17.
    const long total = 60 * ((span / 3600) % 24) + (span / 60) % 60 + pc_offset;

    int best = 1;
    // The nearest offset wins, which absorbs a clock that is some minutes off. On a tie the lower
    // index stays: 195 lies 15 from both 180 and 210, so 17 is kept.
    for (int i = 2; i <= 33; ++i)
        if (std::labs(kZoneOffsets[i] - total) < std::labs(kZoneOffsets[best] - total)) best = i;
    account->SetValue(0, column, platform::format("%d", best));
    LoadTablesFromImage();
    return true;
}

bool CPanel::SetPanelDateTime(int correction_minutes) {
    const std::time_t moment = theService().Now() + static_cast<std::time_t>(correction_minutes) * 60;
    const DateTimeFields now = CService::LocalFields(moment);
    // Same byte order as ReadPanelClock reads, without the flags; the seconds are set to 0.
    const std::vector<std::uint8_t> block = {0,
                                             static_cast<std::uint8_t>(now.minute),
                                             static_cast<std::uint8_t>(now.hour),
                                             static_cast<std::uint8_t>(now.day),
                                             static_cast<std::uint8_t>(now.month),
                                             static_cast<std::uint8_t>((now.year - 2000) & 0xFF)};
    Image().Write(kClockAddress, block);
    // The opcode carries the block's length: six bytes make 0x46, so a longer block changes it
    // too. The result speaks only for the sending, as the image already has the new time.
    return SendMemoryMessage(static_cast<std::uint8_t>(0x40 + block.size()), kClockAddress, block);
}
