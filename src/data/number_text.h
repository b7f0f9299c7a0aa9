// Locale-free reading and writing of the decimal numbers in fixed-layout
// texts (date fields, day-of-year epochs, frequencies, mode schedule phases,
// report lines).
#pragma once

#include <cstddef>
#include <string_view>

namespace data {

// Value of the decimal number at the start of text[0, length): leading
// blanks, an optional sign, then digits with at most one point. Reading
// stops at the first other character; no exponent, hexadecimal, "inf" or
// "nan" forms are taken, so "145.950E435" reads as 145.95. Gives 0.0 when no
// digit is found. Never reads past text[length - 1] nor past a NUL.
double decimal_value(const char* text, std::size_t length);

// The one reader of a number a person or peer gives: the whole text is a
// finite decimal number, an optional sign, digits with at most one point,
// an optional exponent ("-12.5", "+3", "1e-4"). No blanks, hexadecimal,
// "inf" or "nan"; independent of the C locale. False (value unchanged) for
// anything else.
bool read_finite(std::string_view text, double& value);

// The whole number of exactly `count` decimal digits at text[at] (a date
// or time field); false when the text ends first or one is not a digit.
bool fixed_digits(std::string_view text, std::size_t at, std::size_t count, int& value);

// Writes a line into buf[0, size) piece by piece, each piece exactly as the
// C library's formatted output writes it in the "C" locale, and keeps the
// buffer NUL-terminated: what does not fit is dropped, as snprintf drops it.
// Numbers are written without the locale and without a format string, so a
// report line costs a few hundred instructions instead of many thousands.
class LineWriter {
public:
    // size > 0.
    LineWriter(char* buf, std::size_t size);

    // "%*s" (width 0: "%s").
    LineWriter& text(const char* s, int width = 0);
    // "%c"; a NUL is written like any other byte.
    LineWriter& put(char c);
    // "%*d", or "%0*d" with zero_fill.
    LineWriter& integer(long long value, int width = 0, bool zero_fill = false);
    // "%*.*f": correctly rounded (ties of the exact binary value to even),
    // "-" kept for negative zero and values that round to it, "nan"/"inf"
    // (with "-" for a set sign bit) padded to the width. A negative precision
    // is 6, as in printf; one above 100 is taken as 100.
    LineWriter& fixed(double value, int width, int precision);

    // What the whole line would take without the cut, like snprintf's result.
    std::size_t length() const { return length_; }
    const char* c_str() const { return buf_; }

private:
    void raw(const char* s, std::size_t n);
    void fill(char c, std::size_t n);

    char* buf_;
    std::size_t room_;  // bytes before the closing NUL's place
    std::size_t length_ = 0;
};

}  // namespace data
