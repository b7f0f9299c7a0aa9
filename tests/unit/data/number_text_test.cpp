// The line writer against the C library's formatted output: every piece
// must give the same bytes, cut and length included.
#include "data/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The buffer is far wider than any width tried because DBL_MAX written in fixed notation needs
// over 300 digits.
std::string fixed_text(double v, int width, int precision) {
    char buf[512];
    data::LineWriter(buf, sizeof buf).fixed(v, width, precision);
    return buf;
}

std::string printf_fixed(double v, int width, int precision) {
    char buf[512];
    // The star form takes width and precision as int arguments, in the same order the writer takes
    // them.
    std::snprintf(buf, sizeof buf, "%*.*f", width, precision, v);
    return buf;
}

TEST(LineWriter, FixedMatchesPrintfOnEdgeValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Values below 2^52 still hold halves, so they are exact ties; 2^52 and above hold only whole
    // numbers, and 9007199254740993.0 is past 2^53, where odd numbers are not held.
    const double values[] = {
        0.0, -0.0, 0.4, -0.4, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 3.5, 0.49999999999999994, 0.5000000000000001,
        // Ties at one, two and three decimals, exact and not exact in binary.
        0.25, 0.75, 0.125, 0.375, 0.0625, 0.05, 0.15, 0.35, 2.675, 1.005, 1.0005, 9.95, 99.95, 0.0005,
        // Report values at their columns' limits and past them.
        359.5, 360.0, -179.5, 89.5, -89.5, 99.5, 999.5, 9999.5, 99999.5, 999999.5, 123456.5, -123456.5,
        4503599627370495.5, -4503599627370494.5, 4503599627370496.0, 4503599627370497.0, 9007199254740993.0, 1e15, 1e22, 1e23, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN,
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        nan, -nan, inf, -inf};
    for (const double v : values) {
        for (int precision = 0; precision <= 3; ++precision) {
            // Width 0 and widths narrower than the text check that a field only pads and never
            // cuts its number.
            for (const int width : {0, 1, 2, 3, 4, 5, 6, 8}) {
                EXPECT_EQ(fixed_text(v, width, precision), printf_fixed(v, width, precision))
                    << "value " << v << " width " << width << " precision " << precision;
            }
        }
    }
}

TEST(LineWriter, IntegerMatchesPrintf) {
    // LLONG_MIN and INT_MIN have no positive counterpart in their type, so negating them to print
    // digits would overflow.
    const long long values[] = {0, 5, -5, 9, 10, -10, 99, 100, -100, 2018, -2018, 12345, INT_MAX, INT_MIN,
                                LLONG_MAX, LLONG_MIN};
    for (const long long v : values) {
        for (const int width : {0, 1, 2, 3, 4, 6, 24, 30, 100}) {
            for (const bool zero : {false, true}) {
                char mine[128], theirs[128];
                data::LineWriter(mine, sizeof mine).integer(v, width, zero);
                // With zero padding the zeros go after the sign: -5 at width 4 is "-005".
                std::snprintf(theirs, sizeof theirs, zero ? "%0*lld" : "%*lld", width, v);
                EXPECT_STREQ(mine, theirs) << "value " << v << " width " << width << " zero " << zero;
            }
        }
    }
}

TEST(LineWriter, CutsAndCountsLikeSnprintf) {
    // The whole text is 25 characters, so sizes from 1 to 25 cut it at every point and larger
    // sizes hold it all.
    for (std::size_t size = 1; size <= 40; ++size) {
        char mine[40], theirs[40];
        // Both buffers start as 'x', so any byte the writer leaves or writes beyond what snprintf
        // touches shows up in the compare.
        std::memset(mine, 'x', sizeof mine);
        std::memset(theirs, 'x', sizeof theirs);
        data::LineWriter w(mine, size);
        // -12345.625 is an exact tie at two decimals, so the writer must round it as printf does.
        w.text("ab").text("cd", 4).fixed(-12345.625, 10, 2).integer(-42, 5, true).put('/').integer(7, 3);
        const int n = std::snprintf(theirs, size, "%s%4s%10.2f%05d%c%3d", "ab", "cd", -12345.625, -42, '/', 7);
        // length() is the length of the whole text, not of what fit, as snprintf returns.
        EXPECT_EQ(w.length(), static_cast<std::size_t>(n));
        EXPECT_EQ(std::string(mine, size), std::string(theirs, size)) << "size " << size;
    }
}

TEST(LineWriter, WritesAnEmbeddedNulAsPrintfsCharDoes) {
    char mine[16], theirs[16];
    data::LineWriter w(mine, sizeof mine);
    w.text("a/").put('\0').text("/b");
    const int n = std::snprintf(theirs, sizeof theirs, "a/%c/b", '\0');
    ASSERT_EQ(w.length(), static_cast<std::size_t>(n));
    // Comparing length()+1 bytes covers the NUL written in the middle and the terminator; a writer
    // that stopped at the embedded NUL would report a shorter length.
    EXPECT_EQ(std::string(mine, w.length() + 1), std::string(theirs, static_cast<std::size_t>(n) + 1));
}

}  // namespace

namespace {

// The one reader of a number typed by a person or sent by a peer.
TEST(ReadFinite, TakesWholeDecimalNumbersOnly) {
    struct Case {
        const char* text;
        bool taken;
        double value;
    };
    // Refused forms include lone and doubled signs, spaces on either side, hex forms, inf and nan,
    // an overflowing exponent, a comma for the point and trailing junk.
    const Case cases[] = {
        {"51.48", true, 51.48},  {"-0.5", true, -0.5},   {"+3", true, 3.0},       {"1e-4", true, 1e-4},
        {"120", true, 120.0},    {".5", true, 0.5},      {"", false, 0},          {"+", false, 0},
        {"-", false, 0},         {"++1", false, 0},      {"+-1", false, 0},       {"-+1", false, 0},
        {" 1", false, 0},        {"1 ", false, 0},       {"0x1p4", false, 0},     {"0x10", false, 0},
        {"inf", false, 0},       {"-inf", false, 0},     {"nan", false, 0},       {"1e999", false, 0},
        {"51,48", false, 0},     {"12abc", false, 0},    {"1.2.3", false, 0},
    };
    for (const Case& c : cases) {
        // Preset to 42 so a refused text is seen to leave value untouched.
        double value = 42.0;
        EXPECT_EQ(data::read_finite(c.text, value), c.taken) << "[" << c.text << "]";
        EXPECT_EQ(value, c.taken ? c.value : 42.0) << "[" << c.text << "]";
    }
}

}  // namespace
