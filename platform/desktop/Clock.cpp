/*
 * Reads the local date and time from Qt in one call and hands them out through IClock; also
 * formats a time of day as fixed text.
 */
#include "platform/desktop/Clock.h"

#include <QDateTime>

#include "platform/core/SysUtils.h"

namespace {
class SystemClock : public IClock {
public:
    TLocalTime Now() const override {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate d = now.date();
        const QTime t = now.time();
        return {{d.year(), d.month(), d.day()}, {t.hour(), t.minute(), t.second(), t.msec()}};
    }
};
}  // namespace

std::unique_ptr<IClock> CreateSystemClock() { return std::make_unique<SystemClock>(); }

// Each field is padded to two digits, so 9:05:03 becomes "09:05:03"; milliseconds are left out.
AnsiString TimeToStr(const TTimeOfDay& t) { return Format("%02d:%02d:%02d", t.Hour, t.Minute, t.Second); }
