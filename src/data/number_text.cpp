#include "data/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace data {

bool read_finite(std::string_view text, double& value) {
    // from_chars takes no '+'; a person may type one.
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) return false;
    }
    if (text.empty() || (text[0] == '-' && text.size() > 1 && text[1] == '+')) return false;
    double v = 0.0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool fixed_digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    value = v;
    return true;
}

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

namespace data {

LineWriter::LineWriter(char* buf, std::size_t size) : buf_(buf), room_(size - 1) { buf_[0] = 0; }

void LineWriter::raw(const char* s, std::size_t n) {
    if (length_ < room_) {
        const std::size_t k = n < room_ - length_ ? n : room_ - length_;
        std::memcpy(buf_ + length_, s, k);
        buf_[length_ + k] = 0;
    }
    length_ += n;
}

void LineWriter::fill(char c, std::size_t n) {
    if (length_ < room_) {
        const std::size_t k = n < room_ - length_ ? n : room_ - length_;
        std::memset(buf_ + length_, c, k);
        buf_[length_ + k] = 0;
    }
    length_ += n;
}

LineWriter& LineWriter::text(const char* s, int width) {
    const std::size_t n = std::strlen(s);
    if (width > 0 && n < static_cast<std::size_t>(width)) fill(' ', static_cast<std::size_t>(width) - n);
    raw(s, n);
    return *this;
}

LineWriter& LineWriter::put(char c) {
    raw(&c, 1);
    return *this;
}

LineWriter& LineWriter::integer(long long value, int width, bool zero_fill) {
    // Built right to left in one piece: digits, the zeros of a zero fill,
    // the sign, then the blanks.
    constexpr int Room = 48;
    char piece[Room];
    char* end = piece + Room;
    char* p = end;
    // Unsigned, so that the most negative value has a magnitude too.
    unsigned long long u = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    const int sign = value < 0 ? 1 : 0;
    const int digits = static_cast<int>(end - p);
    const int pad = width > digits + sign ? width - digits - sign : 0;
    if (pad > Room - 24) {
        // A width wider than any line: the fill goes piece by piece.
        if (!zero_fill) fill(' ', static_cast<std::size_t>(pad));
        if (sign != 0) put('-');
        if (zero_fill) fill('0', static_cast<std::size_t>(pad));
        raw(p, static_cast<std::size_t>(digits));
        return *this;
    }
    if (zero_fill)
        for (int i = 0; i < pad; ++i) *--p = '0';
    if (sign != 0) *--p = '-';
    if (!zero_fill)
        for (int i = 0; i < pad; ++i) *--p = ' ';
    raw(p, static_cast<std::size_t>(end - p));
    return *this;
}

LineWriter& LineWriter::fixed(double value, int width, int precision) {
    // The largest double has 309 integer digits; the precision is capped
    // well above any a report uses.
    char digits[420];
    const char* start = digits;
    std::size_t n = 0;
    if (std::isnan(value) || std::isinf(value)) {
        if (std::signbit(value)) digits[n++] = '-';
        std::memcpy(digits + n, std::isnan(value) ? "nan" : "inf", 3);
        n += 3;
    } else if (precision == 0 && std::fabs(value) < 4503599627370496.0) {
        // Whole numbers, the reports' usual case: below 2^52 rounding to the
        // nearest integer, ties to even, is exact and gives printf's digits.
        // The sign stays for a negative value that rounds to zero.
        const double whole = std::nearbyint(value);
        auto u = static_cast<unsigned long long>(std::fabs(whole));
        char* end = digits + sizeof digits;
        char* p = end;
        do {
            *--p = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (std::signbit(value)) *--p = '-';
        start = p;
        n = static_cast<std::size_t>(end - p);
    } else {
        if (precision < 0) precision = 6;
        if (precision > 100) precision = 100;
        const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
        n = r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - digits) : 0;
    }
    if (width > 0 && n < static_cast<std::size_t>(width)) fill(' ', static_cast<std::size_t>(width) - n);
    raw(start, n);
    return *this;
}

}  // namespace data
