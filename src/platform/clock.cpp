/*
 * Keeps one process-wide clock, either the real system time plus a fixed offset or a virtual count
 * of microseconds, and turns its readings into seconds with hundredths, broken-down time and text.
 * clock_use_real and clock_use_virtual choose the source. Each virtual read through clock_now
 * moves that clock on one microsecond, while clock_peek reads it without moving it.
 * clock_advance_virtual changes only the virtual clock.
 */
#include "platform/clock.h"

#include "time/calendar.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sys/time.h>

namespace platform {
namespace {

// Atomic: the links' threads read the clock for their trace.
struct ClockState {
    std::atomic<bool> is_virtual{false};
    std::atomic<std::int64_t> virtual_us{0};  // microseconds since 1970
    std::atomic<std::int64_t> offset_us{0};   // added to the real clock
};

ClockState& C() {
    // A function-local static, so the state exists on first use.
    static ClockState c;
    return c;
}

std::int64_t real_us() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

std::int64_t now_us() {
    ClockState& c = C();
    // The post-increment returns the current value and then moves the virtual clock one
    // microsecond on.
    if (c.is_virtual) return c.virtual_us++;
    return real_us() + c.offset_us;
}

ClockReading reading_of(std::int64_t us) {
    // Floors towards minus infinity so that hundredths stay from 0 to 99 before 1970. For example,
    // -1500000 microseconds gives s = -2 and 50 hundredths.
    std::int64_t s = us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
    int hundredths = static_cast<int>((us - s * 1000000) / 10000);
    return ClockReading{s, hundredths};
}

}  // namespace

ClockReading clock_now() { return reading_of(now_us()); }

ClockReading clock_peek() {
    ClockState& c = C();
    return reading_of(c.is_virtual ? c.virtual_us.load() : real_us() + c.offset_us);
}

std::int64_t clock_seconds() { return clock_now().seconds; }

std::tm utc_fields(std::int64_t seconds) {
    std::tm out{};
    time_t t = static_cast<time_t>(seconds);
    gmtime_r(&t, &out);
    return out;
}

std::tm local_fields(std::int64_t seconds) {
    std::tm out{};
    time_t t = static_cast<time_t>(seconds);
    localtime_r(&t, &out);
    return out;
}

std::string clock_text(const std::tm& f) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    // Weekday and month are wrapped into 0-6 and 0-11 before indexing the name tables.
    std::snprintf(buf, sizeof buf, "%.3s %.3s %.2d %.2d:%.2d:%.2d %d\n", days[(f.tm_wday % 7 + 7) % 7],
                  months[(f.tm_mon % 12 + 12) % 12], f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec, 1900 + f.tm_year);
    return buf;
}

void set_time_zone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

void clock_use_real(std::int64_t start_seconds, bool has_start) {
    ClockState& c = C();
    c.is_virtual = false;
    // The offset makes the real clock read start_seconds at this moment and run on from there at
    // real speed.
    c.offset_us = has_start ? start_seconds * 1000000 - real_us() : 0;
}

void clock_use_virtual(std::int64_t start_seconds) {
    ClockState& c = C();
    c.is_virtual = true;
    c.virtual_us = start_seconds * 1000000;
}

bool clock_is_virtual() { return C().is_virtual; }

void clock_advance_virtual(std::int64_t microseconds) {
    if (C().is_virtual) C().virtual_us += microseconds;
}

bool parse_clock_setting(const char* text, std::int64_t& seconds) {
    int y, mo, d, h, mi, s;
    char z = 0;
    int used = 0;
    // %n records where parsing stopped, so any text after the Z is refused.
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &y, &mo, &d, &h, &mi, &s, &z, &used) != 7 || z != 'Z' ||
        text[used] != 0)
        return false;
    // Days are checked only up to 31 whatever the month, and second 60 is accepted.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return false;
    seconds = timecal::unix_from_civil(y, mo, d, h, mi, s);
    return true;
}

}  // namespace platform
