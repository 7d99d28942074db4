#pragma once
// The local date and time of day, behind an interface so that timers can be
// tested with a clock that the test sets and steps.
#include <memory>

#include "platform/core/System.h"

struct TTimeOfDay {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// A calendar day of the local calendar.
struct TDate {
    int Year = 2000;
    int Month = 1;
    int Day = 1;
    bool operator==(const TDate&) const = default;
};

// One reading of the clock: the day and the time of day belong together
// (read apart, they may straddle midnight).
struct TLocalTime {
    TDate Date;
    TTimeOfDay Time;
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual TLocalTime Now() const = 0;
};

// The system's local time.
std::unique_ptr<IClock> CreateSystemClock();

// "HH:MM:SS" with two digits each and 24 hours, whatever the locale.
AnsiString TimeToStr(const TTimeOfDay& t);
