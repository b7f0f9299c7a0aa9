// The PC clock: seconds since 1970 with hundredths, UTC and local breakdown.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

struct ClockReading {
    std::int64_t seconds;  // since 1970, UTC
    int hundredths;        // 0-99
};

ClockReading clock_now();
// The same reading for another thread (the links' trace): safe beside the
// program's own reads, and it leaves the virtual clock where it is, so that
// a headless run stays repeatable.
ClockReading clock_peek();
std::int64_t clock_seconds();

// Broken-down time of a clock value.
std::tm utc_fields(std::int64_t seconds);
std::tm local_fields(std::int64_t seconds);

// The classic 26-byte clock text without its NUL: "Sun Jan 21 12:00:00 2018\n".
std::string clock_text(const std::tm& fields);

// Sets TZ (setenv + tzset) so local_fields follows it.
void set_time_zone(const char* zone);

// Clock sources. The real clock may start at a given instant
// (KORMELIN_CLOCK=2018-01-21T12:00:00Z); the virtual clock of the headless
// front-end moves only when the program waits, and by one microsecond on
// every read so that a loop that only polls the clock still ends.
void clock_use_real(std::int64_t start_seconds, bool has_start);
void clock_use_virtual(std::int64_t start_seconds);
bool clock_is_virtual();
void clock_advance_virtual(std::int64_t microseconds);

// Parses "YYYY-MM-DDTHH:MM:SSZ"; false when it is not such a text.
bool parse_clock_setting(const char* text, std::int64_t& seconds);

}  // namespace platform
