// Readers of the two published keplerian element formats: the AMSAT
// verbose format (one keyword line per element) and the NASA/NORAD
// two-line format (a name line and two fixed-column lines with check
// digits). Each call reads one element set into a record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "data/omm.h"
#include "data/records.h"

namespace data {

enum ElementFormat : int { FormatAmsat = 0, FormatNasa = 1 };

// Reader results.
enum ReaderResult : int {
    SetRead = 0,
    MissingKeyword = -1,  // a line of an AMSAT set lacks its keyword (or its epoch is bad)
    EndOfInput = -2,      // end of file, also in the middle of a set
    BadNasaSet = -3,      // line number, check digit or epoch of a two-line set is wrong
    NotSetStart = -4,     // the line read does not start an AMSAT set (skipped)
};

constexpr int LineBufferSize = 80;
constexpr int LineMaxChars = 78;  // longer lines keep their first 78 characters

// Reads one line without its line end ("\n", "\r\n" or a lone "\r"). The characters
// beyond the first 78 are discarded up to the line end. False at end of
// file with nothing read.
bool read_element_line(std::FILE* in, char (&line)[LineBufferSize]);

// Each clears nothing: the caller hands in a zeroed record.
int read_amsat_set(std::FILE* in, data::SatRecord& set);
int read_nasa_set(std::FILE* in, data::SatRecord& set);
// The same, also giving the full set the two lines hold (B*, second
// derivative, international designator, element set number, ...) when
// `full` is not null. A catalogue number in Alpha-5 ("E8493") is kept whole
// in `satId` ("148493").
int read_nasa_set(std::FILE* in, data::SatRecord& set, OmmRecord* full);
int read_element_set(int format, std::FILE* in, data::SatRecord& set);

// Decimal conversion as the element formats need it: leading blanks are
// skipped, reading stops at the first character that cannot continue the
// number; no number gives 0. Independent of the C locale. Values too large
// for a double give the largest finite one.
double decimal_value(const char* text);
// Whole number the same way, clamped to the 32-bit range.
std::int32_t integer_value(const char* text);

// Two-line check digit of a line: digits of columns 1 to 68 plus 1 for each
// '-', modulo 10. The line is valid when it is at least 69 characters long,
// begins with `line_number` and column 69 holds that digit.
int nasa_check_sum(const char* line);
bool nasa_line_valid(const char* line, char line_number);

// Day-of-year epoch text from two year digits and the day text: "20" is put
// in front when the first year digit is below '6', "19" otherwise, and a
// blank separates year and day.
std::string epoch_text(std::string_view year_digits, std::string_view day);

}  // namespace data
