#pragma once
// The program's clock (seconds since 1970, advancing with the loop, so tests
// run it on virtual time) and how the operator's times of day are written.

#include <ctime>

class ProgramClock {
public:
    virtual ~ProgramClock() = default;
    virtual std::time_t Now() const = 0;
    virtual bool Is24HourClock() const = 0;
};
