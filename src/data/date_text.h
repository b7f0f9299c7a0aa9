// The two text forms of an instant read into a Julian day (UTC): the date
// form DDMMMYYYY hhmmss and the day-of-year form YYYY DDD.FFFFFF.
#pragma once

#include <cstdint>

namespace data {

// "JAN" .. "DEC", each in a 4-byte slot.
extern const char MonthNames[12][4];

// Parses either text form into jd; status 0 on success, 1 on failure (jd
// then unchanged). The text is upper-cased in place. trusted: the text was
// made by the program (no field checks).
void text_to_julian(char* text, double& jd, std::int16_t& status, int trusted);

}  // namespace data
