#pragma once
// The panel's clock: a calendar time that advances with the loop's time. It
// has no time zone; it shows whatever the panel was set to.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/loop.h"

namespace panelsim {

struct CivilTime {
    int year = 2026;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool isValid() const;
    // Seconds since 2000-01-01 00:00:00 (the clock's own epoch).
    std::int64_t toSeconds() const;
    static CivilTime fromSeconds(std::int64_t seconds);
    // "YYYY-MM-DD HH:MM:SS"
    std::string text() const;
    static std::optional<CivilTime> parse(std::string_view text);

    bool operator==(const CivilTime&) const = default;
};

class PanelClock {
public:
    PanelClock(platform::Loop& loop, CivilTime start);

    // The time now; a stopped clock shows the time it stopped at.
    CivilTime now() const;
    // Runs on from t. An invalid time stops the clock instead.
    void set(const CivilTime& t);
    bool running() const { return running_; }

private:
    platform::Loop& loop_;
    std::int64_t baseSeconds_ = 0;
    std::int64_t baseLoopMs_ = 0;
    bool running_ = true;
};

}  // namespace panelsim
