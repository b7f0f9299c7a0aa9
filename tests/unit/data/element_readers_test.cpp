/*
 * Tests the two-line set reader by feeding it text through an in-memory stream and checking the
 * short SatRecord and the full OmmRecord that one call fills side by side. A helper rewrites the
 * catalogue columns of the sample ISS lines and makes their check digits anew, so Alpha-5 numbers
 * are tried on otherwise unchanged lines.
 */
#include "data/element_readers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace data {
namespace {

// The sample ISS set with its catalogue number in both lines replaced, the
// check digits made anew.
std::string with_number(std::string line, const char* columns) {
    // Index 2 for five characters is the catalogue field in both lines; columns must be exactly
    // five characters or the line's length changes.
    line.replace(2, 5, columns);
    // The old check digit is dropped before summing, so nasa_check_sum sees only the line's data,
    // and the new digit is appended in its place.
    line.pop_back();
    line += static_cast<char>('0' + nasa_check_sum(line.c_str()));
    return line;
}

struct Read {
    int status;
    SatRecord set{};
    OmmRecord full;
};

Read read_lines(const std::string& text) {
    Read r;
    // fmemopen gives read_nasa_set a FILE* over the string itself; text must live until fclose.
    std::FILE* in = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    r.status = read_nasa_set(in, r.set, &r.full);
    std::fclose(in);
    return r;
}

constexpr const char* Line1 = "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992";
constexpr const char* Line2 = "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614";

TEST(TwoLine, FullSetBesideTheRecord) {
    Read r = read_lines(std::string("ISS (ZARYA)\n") + Line1 + "\n" + Line2 + "\n");
    ASSERT_EQ(r.status, SetRead);
    EXPECT_STREQ(r.set.satId, "25544 El.#  999");
    EXPECT_EQ(r.full.noradCatId, 25544);
    EXPECT_EQ(r.full.objectId, "1998-067A");
    // "38550-4" is an implied-decimal mantissa with an exponent: 0.38550e-4.
    EXPECT_EQ(r.full.bstar, 0.38550e-4);
    EXPECT_EQ(r.full.meanMotionDot, 0.00002078);
    EXPECT_EQ(r.full.meanMotionDdot, 0.0);
    EXPECT_EQ(r.full.elementSetNo, 999);
    EXPECT_EQ(r.full.revAtEpoch, 9561);  // columns 64-68 of line 2
    EXPECT_EQ(r.full.classificationType, 'U');
    EXPECT_EQ(r.full.epoch, r.set.epoch);
    // Day 20.89808844 of 2018: 0.89808844 × 86400 ≈ 77594.8 s, which is 21:33:14; only whole
    // seconds are compared.
    EXPECT_EQ(r.full.epochText.substr(0, 19), "2018-01-20T21:33:14");
}

TEST(TwoLine, Alpha5NumberKeptWhole) {
    struct Case {
        const char* columns;
        const char* sat_id;
        std::int64_t number;
    };
    // In these cases E gives 14, Z gives 33 and A gives 10 before the four digits.
    for (const Case& c : {Case{"E8493", "148493 El.#  999", 148493}, Case{"Z9999", "339999 El.#  999", 339999},
                          Case{"A0000", "100000 El.#  999", 100000}}) {
        Read r = read_lines(std::string("NEW\n") + with_number(Line1, c.columns) + "\n" + with_number(Line2, c.columns) +
                            "\n");
        ASSERT_EQ(r.status, SetRead) << c.columns;
        EXPECT_STREQ(r.set.satId, c.sat_id);
        EXPECT_EQ(r.full.noradCatId, c.number);
    }
    // I and O are no Alpha-5 letters.
    Read bad = read_lines(std::string("BAD\n") + with_number(Line1, "I0000") + "\n" + with_number(Line2, "I0000") + "\n");
    EXPECT_EQ(bad.status, BadNasaSet);
}

}  // namespace
}  // namespace data
