/*
 * Tests of the five-column catalogue number form. A published table and a loop over every number
 * check that text and number convert both ways. Refused inputs must leave the output untouched.
 * Further tests check that catalog_number takes the first word of satId and that sat_id_text keeps
 * long numbers whole.
 */
#include "data/catalog_number.h"

#include <gtest/gtest.h>

namespace data {
namespace {

// One table row: the five columns as written and the number they stand for.
struct Alpha5Case {
    const char* columns;
    std::int64_t number;
};

class Alpha5Table : public ::testing::TestWithParam<Alpha5Case> {};

// The published table: each pair reads and writes both ways.
TEST_P(Alpha5Table, RoundTrips) {
    std::int64_t number = -1;
    ASSERT_TRUE(alpha5_to_number(GetParam().columns, number));
    EXPECT_EQ(number, GetParam().number);
    std::string columns;
    ASSERT_TRUE(number_to_alpha5(GetParam().number, columns));
    EXPECT_EQ(columns, GetParam().columns);
}

// Each case is named by its columns, which hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Published, Alpha5Table,
                         ::testing::Values(Alpha5Case{"A0000", 100000}, Alpha5Case{"E8493", 148493},
                                           Alpha5Case{"J2931", 182931}, Alpha5Case{"P4018", 234018},
                                           Alpha5Case{"W1928", 301928}, Alpha5Case{"Z9999", 339999},
                                           Alpha5Case{"00005", 5}, Alpha5Case{"25544", 25544},
                                           Alpha5Case{"99999", 99999}, Alpha5Case{"H9999", 179999},
                                           Alpha5Case{"J0000", 180000}, Alpha5Case{"N9999", 229999},
                                           Alpha5Case{"P0000", 230000}),
                         [](const ::testing::TestParamInfo<Alpha5Case>& p) { return std::string(p.param.columns); });

// Goes through every number from 0 to MaxAlpha5Number. ASSERT stops at the first failure, so a
// fault gives one message, not a flood.
TEST(Alpha5, EveryNumberRoundTrips) {
    for (std::int64_t n = 0; n <= MaxAlpha5Number; ++n) {
        std::string columns;
        ASSERT_TRUE(number_to_alpha5(n, columns)) << n;
        std::int64_t back = -1;
        ASSERT_TRUE(alpha5_to_number(columns, back)) << columns;
        ASSERT_EQ(back, n) << columns;
    }
}

TEST(Alpha5, RefusesWhatHasNoForm) {
    std::string columns = "kept";
    EXPECT_FALSE(number_to_alpha5(340000, columns));
    EXPECT_FALSE(number_to_alpha5(-1, columns));
    // A refused number leaves columns as it was, and the loop below does the same check for n.
    EXPECT_EQ(columns, "kept");
    std::int64_t n = 7;
    for (const char* bad : {"I0000", "O1234", "a0000", "1234", "123456", "12 45", "A12 4", "-1234"})
        EXPECT_FALSE(alpha5_to_number(bad, n)) << bad;
    EXPECT_EQ(n, 7);
    // Blanks before the digits, as old sets wrote small numbers.
    ASSERT_TRUE(alpha5_to_number("   25", n));
    EXPECT_EQ(n, 25);
}

TEST(CatalogNumber, ReadsTheFirstWordOfSatId) {
    struct Case {
        const char* sat_id;
        std::int64_t number;
    };
    // Text after the first word is ignored, and nine digits are read whole. An empty satId, a
    // non-number or ten digits all give 0.
    for (const Case& c : {Case{"25544 El.# 999 ", 25544}, Case{"00005 El.# 999", 5}, Case{"123456789 El.# 1", 123456789},
                          Case{"A0001 El.# 12", 100001}, Case{"148493", 148493}, Case{"  24278", 24278},
                          Case{"", 0}, Case{"ISS", 0}, Case{"1234567890", 0}}) {
        SatRecord r{};
        set_field(r.satId, c.sat_id);
        EXPECT_EQ(catalog_number(r), c.number) << c.sat_id;
    }
}

TEST(CatalogNumber, SatIdTextKeepsEveryDigit) {
    EXPECT_EQ(sat_id_text(5, 999), "00005 El.# 999 ");
    // The number is written in full, with no cut to five columns, so catalog_number reads it back
    // unchanged.
    EXPECT_EQ(sat_id_text(123456789, 9999), "123456789 El.# 9999");
    SatRecord r{};
    set_field(r.satId, sat_id_text(123456789, 9999).c_str());
    EXPECT_EQ(catalog_number(r), 123456789);
}

}  // namespace
}  // namespace data
