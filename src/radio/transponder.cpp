/*
 * Reads one transponder mode out of a bounded frequency text: it finds the mode letter and takes
 * the downlink after it. Past a '/', it reads an optional '-' that marks inversion and then the
 * uplink.
 */
#include "radio/transponder.h"

#include "data/number_text.h"

namespace radio {
namespace {

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

Transponder read_transponder(const char* text, std::size_t size, char letter) {
    Transponder t;
    if (letter == 0) return t;
    std::size_t i = 0;
    while (i < size && text[i] != 0 && text[i] != letter) ++i;
    // The letter is absent before the end or before a NUL, so the result keeps all its zero
    // defaults.
    if (i >= size || text[i] == 0) return t;
    ++i;
    t.downlink_mhz = data::decimal_value(text + i, size - i);
    // Past the downlink's number (blanks, sign, digits and point).
    while (i < size && text[i] == ' ') ++i;
    if (i < size && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < size && is_number_char(text[i])) ++i;
    if (i >= size || text[i] != '/') return t;
    ++i;
    if (i < size && text[i] == '-') {
        t.inverting = true;
        ++i;
    }
    const double up = data::decimal_value(text + i, size - i);
    if (up > 0.0) t.uplink_mhz = up;
    else t.inverting = false;
    return t;
}

}  // namespace radio
