// Julian day and calendar: instants as JulianDay (UTC), their text forms,
// weekdays and sexagesimal texts. (The text forms are read by
// data::text_to_julian.)
#pragma once

#include <cstdint>

#include "data/number_text.h"

namespace timecal {

using JulianDay = double;

// Calendar fields of an instant as its date text shows them.
struct CalendarFields {
    int year;
    int month_index;  // 0-11
    int day;
    int hour;
    int minute;
    int second;
};
// Within 0.43 ms before midnight the instant reads as the following midnight.
CalendarFields text_fields(JulianDay jd);

// Date form of jd into text (at least 17 bytes): DDMMMYYYY hhmmss with a
// nonzero four_digit_year, DDMMMYY hhmmss otherwise. status is 1 on entry,
// 0 on return.
void julian_to_text(JulianDay jd, char* text, std::int16_t& status, int four_digit_year);
// The same date form of fields already reckoned, onto a line; only instants
// far outside the calendar's years make it longer than 16 characters.
void write_date_text(data::LineWriter& line, const CalendarFields& cal, int four_digit_year);

// The instant of a clock reading (seconds since 1970, UTC), through the date
// text form as the classic clock conversion went.
JulianDay julian_day_at(std::int64_t clock_seconds);

// 0 January 00:00 UTC of a calendar year into jd; false (jd unchanged) for a
// year the text form cannot hold.
bool year_start_julian_day(double year, JulianDay& jd);

int day_of_week(JulianDay jd);

// sDD:MM:SS into text (at least 10 bytes).
void format_sexagesimal(char* text, double value);

}  // namespace timecal
