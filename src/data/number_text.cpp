#include "data/number_text.h"

#include <charconv>

namespace data {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double decimal_value(const char* text, std::size_t length) {
    std::size_t i = 0;
    while (i < length && text[i] != 0 && is_blank(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    bool digits = false;
    bool point = false;
    for (; i < length && text[i] != 0; ++i) {
        if (is_digit(text[i])) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    double value = 0.0;
    // Correctly rounded, like the C library's reading, but independent of the locale.
    std::from_chars(text + start, text + i, value, std::chars_format::fixed);
    return negative ? -value : value;
}

}  // namespace data
