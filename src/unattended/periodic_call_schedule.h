#pragma once
// When a panel that called the server is to call again. The day is cut
// into 144 ten-minute slots; the installer's working hours are blocked, and
// each call of the day takes a free slot at random, so the periodic calls
// of many panels spread over the day. The interval in days is added by the
// calendar, and the result becomes the bytes written into the panel's
// memory and the text recorded in the sites table.
//
// No Qt, no profile, no panel: the clock and the random source are handed
// in, the settings come as numbers, and the caller writes what this gives.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A local wall-clock date and time.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

// Old panels (type keys 0x10C, 0x10F) take an interval code; all others take
// the interval in days and the days until their first call.
enum class PanelGeneration { Old, New };

// The server's settings as numbers ("Advance\Server"); the defaults are the
// program's defaults.
struct PeriodicCallSettings {
    int intervalOldCode = 5;    // "PerodicIntervalOld"
    int intervalNewDays = 14;   // "PerodicIntervalNew"; outside 0..255 it is clamped
    int startOfWorkingTime = 0; // minutes after midnight: slots blocked from here...
    int endOfWorkingTime = 0;   // ...to here (both included); equal: nothing blocked
};

// One write into the panel's memory: the memory message's opcode (0x40 plus
// the byte count), its first address and the bytes.
struct PanelMemoryWrite {
    std::uint8_t opcode = 0;
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;
    // New panels: the panel's reply decides whether the call was programmed.
    // Old panels: it counts as programmed whatever the reply.
    bool replyDecides = false;
};

struct NextPeriodicCall {
    int hour = 0;
    int minute = 0;
    int days = 0;                        // 0: no periodic call
    std::optional<LocalDateTime> when;   // none when days is 0
    std::string text;                    // "%d-%d-%d %d:%d" of `when`; empty when days is 0
    PanelMemoryWrite write;
};

class PeriodicCallSchedule {
public:
    static constexpr int kSlots = 144;
    static constexpr int kSlotMinutes = 10;

    // The local time now; none when it cannot be read.
    using Clock = std::function<std::optional<LocalDateTime>()>;
    // Uniform random numbers.
    using RandomSource = std::function<std::uint32_t()>;

    PeriodicCallSchedule(Clock clock, RandomSource random);

    // A random source seeded from the time of day, for the program.
    static RandomSource ClockSeededRandom();

    // ---- The day's slots ----
    // Once a day (the date differs from the last reset): clears the slots,
    // then blocks the working hours start..end (wrapping past midnight
    // when start is not below end). Same date: nothing happens.
    void ResetDailySlots(int start_minutes, int end_minutes);
    // Takes the k-th free slot at random and gives its hour and minute;
    // with none free, a random hour and a random multiple of ten minutes
    // (nothing is taken).
    struct SlotTime {
        int hour = 0;
        int minute = 0;
    };
    SlotTime PickCallSlot();
    bool IsSlotTaken(int slot) const;
    int TakenSlots() const { return m_taken; }
    // taken x 100 / 144, rounded down: the server's status colours by it.
    int TakenPercent() const { return m_taken * 100 / kSlots; }
    // The slot a time of day (minutes after midnight) falls in.
    static int SlotOfMinutes(int minutes);

    // ---- One call ----
    // Resets the day when due, picks a slot and computes the next call and
    // the memory write for the panel's generation.
    NextPeriodicCall PlanNextCall(PanelGeneration generation, const PeriodicCallSettings& settings);

    // ---- Rules, each on its own ----
    static PanelGeneration GenerationOfTypeKey(int type_key);
    // Days of an old panel's interval code (0 for a code not in the table).
    static int DaysOfOldCode(int code);
    // The code byte written to an old panel: the code whose days were used,
    // 0 for a code not in the table.
    static std::uint8_t OldCodeToWrite(int code);
    static int ClampNewIntervalDays(long long days);
    // Days until a new panel's first call: (days x 24 + hour - current
    // hour - 24) / 24 truncated, plus 1; 0 when negative or days is 0.
    static int FirstCallDays(int days, int hour, int current_hour);
    // `today` at hour:minute:00, plus days by the calendar.
    static LocalDateTime NextCallTime(const LocalDateTime& today, int hour, int minute, int days);
    static std::string NextCallText(const LocalDateTime& when);
    // A next call text back to its date and time; none when it is empty or
    // not of that form.
    static std::optional<LocalDateTime> ParseNextCallText(std::string_view text);
    // What to write into the panel for the next call.
    static PanelMemoryWrite MemoryWrite(PanelGeneration generation, int hour, int minute, int code_or_days, int first);
    // "The number in" a setting text: leading blanks, a sign and digits; 0
    // when there are none.
    static int SettingNumber(std::string_view text);

private:
    Clock m_clock;
    RandomSource m_random;
    std::vector<bool> m_slots = std::vector<bool>(kSlots, false);
    int m_taken = 0;
    // The date of the last reset; none until the first.
    std::optional<LocalDateTime> m_slotDay;
};
