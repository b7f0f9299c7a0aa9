// The one calendar: proleptic Gregorian civil dates, days and seconds since
// 1970 (Unix, UTC) and Julian days, on std::chrono. Header only and free of
// the rest of the program, so that the data readers and the clock below the
// time layer use it too.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

namespace timecal {

// The Julian day of 1970-01-01 00:00 UTC.
inline constexpr double UnixEpochJulianDay = 2440587.5;
inline constexpr std::int64_t SecondsPerDay = 86400;

struct CivilDate {
    std::int64_t year;
    int month;  // 1-12
    int day;    // 1-31
};

// Days from 1970-01-01 of a proleptic Gregorian date (month 1-12; a day
// past the month's end counts on into the next).
constexpr std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    using namespace std::chrono;
    const sys_days first{std::chrono::year{static_cast<int>(year)} / std::chrono::month{static_cast<unsigned>(month)} / 1};
    return first.time_since_epoch().count() + (day - 1);
}

// The civil date of a day counted from 1970-01-01.
constexpr CivilDate civil_from_days(std::int64_t days) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return CivilDate{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                     static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// Seconds since 1970 of a civil date and time of day (UTC).
constexpr std::int64_t unix_from_civil(std::int64_t year, int month, int day, int hour, int minute, int second) {
    return days_from_civil(year, month, day) * SecondsPerDay + hour * 3600 + minute * 60 + second;
}

// The Julian day of a clock reading, counted straight (not through the date
// text form the classic displays use: timecal::julian_day_at).
constexpr double julian_from_unix(double seconds) { return UnixEpochJulianDay + seconds / 86400.0; }

// Seconds since 1970 of a Julian day, unrounded.
constexpr double unix_from_julian(double julian_day) { return (julian_day - UnixEpochJulianDay) * 86400.0; }

// The nearest whole second since 1970 of a Julian day.
inline std::int64_t unix_seconds_nearest(double julian_day) {
    return static_cast<std::int64_t>(std::llround(unix_from_julian(julian_day)));
}

}  // namespace timecal
