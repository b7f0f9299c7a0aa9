// Locale-free reading of the decimal numbers embedded in fixed-layout texts
// (date fields, day-of-year epochs, frequencies, mode schedule phases).
#pragma once

#include <cstddef>

namespace data {

// Value of the decimal number at the start of text[0, length): leading
// blanks, an optional sign, then digits with at most one point. Reading
// stops at the first other character; no exponent, hexadecimal, "inf" or
// "nan" forms are taken, so "145.950E435" reads as 145.95. Gives 0.0 when no
// digit is found. Never reads past text[length - 1] nor past a NUL.
double decimal_value(const char* text, std::size_t length);

}  // namespace data
