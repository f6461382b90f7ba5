/*
 * Works out when a panel is to call next and which bytes tell it so. PlanNextCall leads: it turns
 * the stored interval into days, brings the day's slot table up to date, picks a free slot at
 * random and builds the date, text and memory write from it. The slot table stays in the object
 * for the day, so calls planned one after another get different slots while free ones remain. The
 * rule methods below it use no stored state.
 */
#include "unattended/periodic_call_schedule.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstddef>
#include <memory>
#include <random>
#include <utility>

#include "platform/text.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;

bool SameDate(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Reads one unsigned decimal number at `at`, moving past it.
std::optional<int> ReadNumber(std::string_view text, std::size_t& at) {
    int value = 0;
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // For an int from_chars accepts a leading minus, which has no place in these texts; a number
    // too large for an int arrives as an error. The first two tests also keep *begin from being
    // read at the end of the text.
    if (error != std::errc() || end == begin || *begin == '-' || *begin == '+') return std::nullopt;
    at += static_cast<std::size_t>(end - begin);
    return value;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

PeriodicCallSchedule::PeriodicCallSchedule(Clock clock, RandomSource random)
    : m_clock(std::move(clock)), m_random(std::move(random)) {}

PeriodicCallSchedule::RandomSource PeriodicCallSchedule::ClockSeededRandom() {
    const auto seed = std::chrono::system_clock::now().time_since_epoch().count();
    // Shared by pointer, so copies of the returned function draw from one sequence instead of each
    // repeating the same numbers.
    auto generator = std::make_shared<std::mt19937>(static_cast<std::mt19937::result_type>(seed));
    return [generator] { return static_cast<std::uint32_t>((*generator)()); };
}

// ---- The day's slots ----

void PeriodicCallSchedule::ResetDailySlots(int start_minutes, int end_minutes) {
    // Without the local time the schedule of the day stays as it is.
    const std::optional<LocalDateTime> today = m_clock();
    if (!today) return;
    // The whole date counts: the same day of another month is another day.
    if (m_slotDay && SameDate(*m_slotDay, *today)) return;
    // The date is noted before the slots are set, so working hours that change later the same day
    // take effect only on the next date.
    m_slotDay = LocalDateTime{today->year, today->month, today->day};
    std::fill(m_slots.begin(), m_slots.end(), false);
    m_taken = 0;
    // Equal times mean that no working hours are kept free of calls: every slot stays open.
    if (start_minutes == end_minutes) return;

    const int s = SlotOfMinutes(start_minutes);
    const int e = SlotOfMinutes(end_minutes);
    auto block = [this](int from, int to) {
        for (int slot = from; slot <= to; ++slot) m_slots[static_cast<std::size_t>(slot)] = true;
    };
    if (s < e) {
        // The end slot is blocked too: 8:00 to 17:00 is 480 to 1020 minutes, slots 48 to 102,
        // which takes 55 slots.
        block(s, e);
    } else {
        // Past midnight; start and end in one slot block the whole day.
        block(s, kSlots - 1);
        // For 22:00 to 6:00 the blocks are slot 132 to the last one and 0 to 36.
        block(0, e);
    }
    // Counted from the table, not added up, because the two blocks overlap when start and end
    // share a slot.
    m_taken = static_cast<int>(std::count(m_slots.begin(), m_slots.end(), true));
}

PeriodicCallSchedule::SlotTime PeriodicCallSchedule::PickCallSlot() {
    const int free = kSlots - m_taken;
    // With the day full, the call gets a random time on a slot boundary, working hours included,
    // and nothing is marked.
    if (free <= 0) {
        const int hour = static_cast<int>(m_random() % 24);
        const int minute = static_cast<int>(m_random() % 6) * kSlotMinutes;
        return {hour, minute};
    }
    // Chooses the k-th clear slot, counted from 0, so each free slot has practically the same
    // chance: with k = 2 two clear slots are passed over and the third is taken. The test above
    // keeps the divisor from being 0.
    int k = static_cast<int>(m_random() % static_cast<std::uint32_t>(free));
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_slots[static_cast<std::size_t>(slot)]) continue;
        if (k-- > 0) continue;
        m_slots[static_cast<std::size_t>(slot)] = true;
        ++m_taken;
        // Slot 51 starts at minute 510, which is 8:30.
        return {slot * kSlotMinutes / 60, slot * kSlotMinutes % 60};
    }
    return {};  // not reached: `free` slots are clear
}

bool PeriodicCallSchedule::IsSlotTaken(int slot) const {
    return slot >= 0 && slot < kSlots && m_slots[static_cast<std::size_t>(slot)];
}

int PeriodicCallSchedule::SlotOfMinutes(int minutes) {
    // A stored time outside the day is taken as its nearest end.
    minutes = std::clamp(minutes, 0, kMinutesPerDay - 1);
    // Six slots an hour, rounded down: 8:35 is minute 515, so 8 * 6 + 35 / 10 = 51.
    return (minutes / 60) * 6 + (minutes % 60) / kSlotMinutes;
}

// ---- One call ----

NextPeriodicCall PeriodicCallSchedule::PlanNextCall(PanelGeneration generation, const PeriodicCallSettings& settings) {
    NextPeriodicCall call;
    const bool old = generation == PanelGeneration::Old;
    call.days = old ? DaysOfOldCode(settings.intervalOldCode) : ClampNewIntervalDays(settings.intervalNewDays);

    ResetDailySlots(settings.startOfWorkingTime, settings.endOfWorkingTime);
    const SlotTime slot = PickCallSlot();
    call.hour = slot.hour;
    call.minute = slot.minute;

    const std::optional<LocalDateTime> now = m_clock();
    // Without the local time, or with no interval, the date and text stay unset, but the memory
    // write is still built.
    if (now && call.days > 0) {
        call.when = NextCallTime(*now, call.hour, call.minute, call.days);
        call.text = NextCallText(*call.when);
    }
    // An old panel gets the interval code, a new one the days: code 3 is sent as 3 although it
    // stands for 30 days.
    call.write = old ? MemoryWrite(generation, call.hour, call.minute, OldCodeToWrite(settings.intervalOldCode), 0)
                     : MemoryWrite(generation, call.hour, call.minute, call.days,
                                   FirstCallDays(call.days, call.hour, now ? now->hour : 0));
    return call;
}

// ---- Rules ----

PanelGeneration PeriodicCallSchedule::GenerationOfTypeKey(int type_key) {
    // Any key other than these two counts as New, unknown ones included.
    return type_key == 0x10C || type_key == 0x10F ? PanelGeneration::Old : PanelGeneration::New;
}

int PeriodicCallSchedule::DaysOfOldCode(int code) {
    // The codes do not rise with the length: 4 means 5 days and 2 means 7. Zero days means no
    // periodic call.
    switch (code) {
    case 1: return 1;
    case 2: return 7;
    case 3: return 30;
    case 4: return 5;
    case 5: return 14;
    default: return 0;
    }
}

std::uint8_t PeriodicCallSchedule::OldCodeToWrite(int code) {
    // The panel gets the code whose days were used: one outside the table
    // means no periodic call, which is code 0 (never its low byte).
    return code >= 0 && code <= 5 ? static_cast<std::uint8_t>(code) : std::uint8_t{0};
}

int PeriodicCallSchedule::ClampNewIntervalDays(long long days) {
    // The panel holds the interval in one byte.
    return static_cast<int>(std::clamp(days, 0LL, 255LL));
}

int PeriodicCallSchedule::FirstCallDays(int days, int hour, int current_hour) {
    if (days <= 0) return 0;
    // Full days until the call. With 7 days and a call at 20, it gives 156 / 24 + 1 = 7 when it is
    // now 8; with a call at 8 and now 20, 132 / 24 + 1 = 6. Division cuts toward zero, so an
    // interval of one day gives 1 for any two hours of the day.
    const int first = (days * 24 + hour - current_hour - 24) / 24 + 1;
    return std::max(first, 0);
}

LocalDateTime PeriodicCallSchedule::NextCallTime(const LocalDateTime& today, int hour, int minute, int days) {
    // Whole days on the calendar: a change to or from summer time on the
    // way does not move the hour.
    using namespace std::chrono;
    // As a count of days the sum carries over month and year ends: 28 January plus 7 days is 4
    // February.
    const sys_days date = sys_days(year{today.year} / month{static_cast<unsigned>(today.month)} /
                                   day{static_cast<unsigned>(today.day)}) +
                          std::chrono::days{days};
    const year_month_day next{date};
    return {static_cast<int>(next.year()), static_cast<int>(static_cast<unsigned>(next.month())),
            static_cast<int>(static_cast<unsigned>(next.day())), hour, minute, 0};
}

std::string PeriodicCallSchedule::NextCallText(const LocalDateTime& when) {
    // Numbers are not padded, so five past eight ends in "8:5"; ParseNextCallText reads that form
    // back.
    return std::to_string(when.year) + "-" + std::to_string(when.month) + "-" + std::to_string(when.day) + " " +
           std::to_string(when.hour) + ":" + std::to_string(when.minute);
}

std::optional<LocalDateTime> PeriodicCallSchedule::ParseNextCallText(std::string_view text) {
    std::size_t at = 0;
    LocalDateTime when;
    const auto year = ReadNumber(text, at);
    if (!year || !Expect(text, at, '-')) return std::nullopt;
    const auto month = ReadNumber(text, at);
    if (!month || !Expect(text, at, '-')) return std::nullopt;
    const auto day = ReadNumber(text, at);
    if (!day || !Expect(text, at, ' ')) return std::nullopt;
    const auto hour = ReadNumber(text, at);
    if (!hour || !Expect(text, at, ':')) return std::nullopt;
    const auto minute = ReadNumber(text, at);
    // The text must end with the minute; anything after it refuses the whole text.
    if (!minute || at != text.size()) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // The limits are tested on the ints as well, because chrono's month and day keep only a small
    // unsigned value: a month of 257 could wrap to 1 and pass date.ok().
    if (*year < 1 || *year > 9999 || *month > 12 || *day > 31 || !date.ok() || *hour > 23 || *minute > 59)
        return std::nullopt;
    return LocalDateTime{*year, *month, *day, *hour, *minute, 0};
}

PanelMemoryWrite PeriodicCallSchedule::MemoryWrite(PanelGeneration generation, int hour, int minute, int code_or_days,
                                                   int first) {
    auto byte = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    PanelMemoryWrite write;
    if (generation == PanelGeneration::Old) {
        write.address = 0x16F;
        write.bytes = {byte(hour), byte(minute), byte(code_or_days)};
        write.replyDecides = false;
    } else {
        write.address = 0x1EB;
        write.bytes = {byte(hour), byte(minute), byte(code_or_days), byte(first)};
        write.replyDecides = true;
    }
    // The opcode carries the number of data bytes: 0x43 for the three of an old panel, 0x44 for
    // the four of a new one.
    write.opcode = static_cast<std::uint8_t>(0x40 + write.bytes.size());
    return write;
}

int PeriodicCallSchedule::SettingNumber(std::string_view text) {
    const long value = platform::parseLeadingInt(text);
    // Where long is wider than int, a number out of range becomes the nearest int limit instead of
    // being cut by the cast.
    return static_cast<int>(std::clamp(value, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX)));
}
