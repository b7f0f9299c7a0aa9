// Julian day -> calendar and its date text, clock readings as a JulianDay,
// year starts, weekdays.
#include "time/julian.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/date_text.h"
#include "data/number_text.h"
#include "time/calendar.h"

namespace timecal {

namespace {

// The date text's length, and the last month index.
constexpr std::size_t DateFormLength = 16;
constexpr std::size_t MaxMonthIndex = 11;

// Truncation toward zero that stays defined for NaN and huge values.
int to_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}


// Meeus' calendar algorithm, always Gregorian; t is jd + 0.5.
CalendarFields calendar_fields(double t) {
    const double z = std::floor(t);
    const double f = t - z;
    const double alpha = std::floor((z - 1867216.25) * 2.7379070069885075e-05);
    const double a = z - std::floor(alpha * 0.25) + alpha + 1.0;
    const double b = a + 1524.0;
    const double c = std::floor((b - 122.1) * 0.0027378507871321013);
    const double d = std::floor(c * 365.25);
    const double e = std::floor((b - d) * 0.03267963176590926);
    const double dd = b - std::floor(e * 30.6001) - d + f;

    CalendarFields out{};
    out.day = to_int(std::floor(dd));
    int m = to_int(e < 13.5 ? e - 2.0 : e - 14.0);
    if (m < 0 || m > static_cast<int>(MaxMonthIndex)) m = 0;  // only for NaN or absurd instants
    out.month_index = m;
    out.year = to_int(m <= 1 ? c - 4715.0 : c - 4716.0);
    // 5e-09 day (0.43 ms) keeps a whole second from reading as the one before.
    const double h = (dd - std::floor(dd) + 5e-09) * 24.0;
    const double hour = std::floor(h);
    const double x = (h - hour) * 60.0;
    const double minute = std::floor(x);
    out.hour = to_int(hour);
    out.minute = to_int(minute);
    out.second = to_int(std::floor((x - minute) * 60.0));
    return out;
}

}  // namespace

CalendarFields text_fields(JulianDay jd) {
    const double t = jd + 0.5;
    CalendarFields cal = calendar_fields(t);
    // Within 0.43 ms before midnight the added 5e-09 day makes the hour 24:
    // that instant is written as the following midnight.
    if (cal.hour == 24) cal = calendar_fields(std::floor(t) + 1.0);
    return cal;
}

void write_date_text(data::LineWriter& line, const CalendarFields& cal, int four_digit_year) {
    line.integer(cal.day, 2, true).text(data::MonthNames[cal.month_index], 3);
    if (four_digit_year != 0)
        line.integer(cal.year, 4, true);
    else
        line.integer(cal.year % 100, 2, true);
    line.put(' ').integer(cal.hour, 2, true).integer(cal.minute, 2, true).integer(cal.second, 2, true);
}

void julian_to_text(JulianDay jd, char* text, std::int16_t& status, int four_digit_year) {
    status = 1;
    // Only instants far outside the calendar's years give wider fields; the
    // caller's 17 bytes are never overrun.
    data::LineWriter line(text, DateFormLength + 1);
    write_date_text(line, text_fields(jd), four_digit_year);
    status = 0;
}

JulianDay julian_day_at(std::int64_t seconds) {
    std::tm f{};
    const time_t t = static_cast<time_t>(seconds);
    gmtime_r(&t, &f);
    const int month = (f.tm_mon >= 0 && f.tm_mon <= static_cast<int>(MaxMonthIndex)) ? f.tm_mon : 0;
    char line[80];  // room for every int the fields could hold
    std::snprintf(line, sizeof line, "%02d%s%04d %02d%02d%02d", f.tm_mday, data::MonthNames[month], f.tm_year + 1900,
                  f.tm_hour, f.tm_min, f.tm_sec);
    // A clock past the year 9999 does not fit the text form; count days directly then.
    JulianDay jd = julian_from_unix(static_cast<double>(seconds));
    std::int16_t status = 1;
    data::text_to_julian(line, jd, status, 1);
    return jd;
}

bool year_start_julian_day(double year, JulianDay& jd) {
    char line[512];
    std::snprintf(line, sizeof line, "%4.0lf 000.000000", year);
    std::int16_t status = 1;
    data::text_to_julian(line, jd, status, 1);
    return status == 0;
}

int day_of_week(JulianDay jd) {
    const double w = std::fmod(std::floor(jd + 1.5), 7.0);
    if (std::isnan(w)) return 0;
    const int day = static_cast<int>(w);
    return day < 0 ? day + 7 : day;
}

}  // namespace timecal
