// Julian day and calendar: instants as JulianDay (UTC), their text forms,
// the clock as a JulianDay, weekdays and sexagesimal texts.
#pragma once

#include <cstdint>

namespace timecal {

using JulianDay = double;

// Date form of jd into text (at least 17 bytes): DDMMMYYYY hhmmss with a
// nonzero four_digit_year, DDMMMYY hhmmss otherwise. status is 1 on entry,
// 0 on return. While reports::RotorTableOn is set the fields also go into
// the rotor table entry.
void julian_to_text(JulianDay jd, char* text, std::int16_t& status, int four_digit_year);

JulianDay julian_day_now();
// Sets and returns orbit::YearStartJulianDay, and orbit::YearStartSiderealAngle.
JulianDay year_start_julian_day(double year);
int day_of_week(JulianDay jd);
// sDD:MM:SS into text (at least 10 bytes); moves the cursor to (row, column)
// unless shell::MenuCode is 9.
void format_sexagesimal(char* text, double value, int row, int column);

}  // namespace timecal
