/*
 * Checks the element-set readers against fixture files and inline text. Good files must yield
 * exactly the records listed in expected.csv. Broken files must report each set's result in order
 * and carry on. Small inline texts probe line ends, line lengths, catalog numbers and the AMSAT
 * layout. Fixture files go through read_all_sets, which loops read_element_set until EndOfInput,
 * while the inline tests call read_element_set directly on an in-memory stream. The number parsers
 * decimal_value and integer_value are checked separately for leading blanks, trailing text, signed
 * zero and clamping.
 */
#include "data/element_readers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import_test_support.h"
#include "../../support/case_names.h"

namespace {

using editors_test::fixture;
using editors_test::read_all_sets;

// One row of expected.csv, with fields in the order GoodFileTest compares them against the record.
struct ExpectedSet {
    std::string name, sat_id;
    double epoch, inclination, raan, eccentricity, arg_perigee, mean_anomaly, mean_motion, drag;
    long orbit_rev;
};

// Splits on every comma, with no quoting. getline drops an empty field after a final comma, so
// such a row counts one field short.
std::vector<std::string> split_csv(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    return fields;
}

// Groups the rows of expected.csv by their first column, the fixture file name, and keeps file
// order within each file. Row i of a file's vector therefore describes the i-th set read from that
// file.
std::map<std::string, std::vector<ExpectedSet>> load_expected() {
    std::map<std::string, std::vector<ExpectedSet>> by_file;
    std::ifstream in(fixture("expected.csv"));
    std::string line;
    // The first line is a header and is skipped.
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        auto f = split_csv(line);
        // Only columns 0, 2, 3 and 5 to 13 are used. A row of any other width is reported as a
        // failure and skipped, so that file's row count no longer matches and its test fails too.
        if (f.size() != 14) {
            ADD_FAILURE() << "bad expected.csv row: " << line;
            continue;
        }
        // strtod gives the correctly rounded double of each decimal text, which lets the test
        // compare doubles with EXPECT_EQ.
        auto d = [&](int i) { return std::strtod(f[i].c_str(), nullptr); };
        by_file[f[0]].push_back({f[2], f[3], d(5), d(6), d(7), d(8), d(9), d(10), d(11), d(12), std::atol(f[13].c_str())});
    }
    return by_file;
}

// Every set of a good file gives exactly the record the fixtures list.
// Doubles are compared for equality: both sides are the correctly rounded
// value of the same decimal text, and the epoch follows one fixed order of
// operations.
struct GoodFile {
    const char* file;
    int format;
    std::size_t sets;
};

class GoodFileTest : public testing::TestWithParam<GoodFile> {};

TEST_P(GoodFileTest, ReadsWhatTheFixturesExpect) {
    // Static, so the CSV is read once and shared by every instance of this test.
    static const auto expected = load_expected();
    const GoodFile& c = GetParam();
    auto outcome = read_all_sets(fixture(c.file), c.format);
    // The count is asserted first because the loop below indexes outcome.sets by the rows of
    // expected.csv.
    ASSERT_EQ(outcome.sets.size(), c.sets);
    // The last result must be EndOfInput, so the reader reached the end rather than stopping on an
    // error or on read_all_sets' guard.
    EXPECT_EQ(outcome.results.back(), data::EndOfInput);
    // at() throws when the file has no rows in expected.csv, and the test fails instead of
    // comparing against an empty list.
    const auto& rows = expected.at(c.file);
    ASSERT_EQ(rows.size(), c.sets);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const data::SatRecord& r = outcome.sets[i];
        const ExpectedSet& e = rows[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(std::string(r.name), e.name);
        EXPECT_EQ(std::string(r.satId), e.sat_id);
        EXPECT_EQ(r.epoch, e.epoch);
        EXPECT_EQ(r.inclination, e.inclination);
        EXPECT_EQ(r.raan, e.raan);
        EXPECT_EQ(r.eccentricity, e.eccentricity);
        EXPECT_EQ(r.argPerigee, e.arg_perigee);
        EXPECT_EQ(r.meanAnomaly, e.mean_anomaly);
        EXPECT_EQ(r.meanMotion, e.mean_motion);
        EXPECT_EQ(r.drag, e.drag);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of a zero drag is checked on its
        // own.
        EXPECT_EQ(std::signbit(r.drag), std::signbit(e.drag));
        EXPECT_EQ(r.orbitRev, e.orbit_rev);
    }
}

// Test names come from the file name with dots turned to underscores, e.g. amateur.tle becomes
// amateur_tle, since gtest names take only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, GoodFileTest,
                         testing::Values(GoodFile{"amateur.tle", data::FormatNasa, 114},
                                         GoodFile{"mixed.tle", data::FormatNasa, 26},
                                         GoodFile{"edge.tle", data::FormatNasa, 9},
                                         GoodFile{"amateur.amsat", data::FormatAmsat, 114},
                                         GoodFile{"edge.amsat", data::FormatAmsat, 9}),
                         [](const auto& param_info) {
                             std::string n = param_info.param.file;
                             for (char& ch : n)
                                 if (ch == '.') ch = '_';
                             return n;
                         });

// The layout of real bulletins (right-aligned numbers) reads to the same
// elements as the two-line sets; satId differs after the catalog number.
TEST(ElementReaders, RealAmsatLayoutGivesTheTwoLineElements) {
    // Reads 114 satellites in each layout and compares them set by set, in file order.
    auto real = read_all_sets(fixture("amateur_real.amsat"), data::FormatAmsat);
    auto tle = read_all_sets(fixture("amateur.tle"), data::FormatNasa);
    ASSERT_EQ(real.sets.size(), 114u);
    ASSERT_EQ(tle.sets.size(), 114u);
    for (std::size_t i = 0; i < 114; ++i) {
        const auto& a = real.sets[i];
        const auto& t = tle.sets[i];
        SCOPED_TRACE(t.name);
        // Only the first five characters of satId are compared.
        EXPECT_EQ(std::strncmp(a.satId, t.satId, 5), 0);
        // Compares the 64 bytes starting at epoch, eight doubles' worth, bit for bit. Every value
        // stored there must therefore match exactly, including the sign of a zero.
        EXPECT_EQ(std::memcmp(&a.epoch, &t.epoch, sizeof(double) * 8), 0);
        EXPECT_EQ(a.orbitRev, t.orbitRev);
    }
}

// Broken sets give their result, and the reader goes on with the next set.
struct BadFile {
    const char* file;
    int format;
    // Every result read_all_sets records, ending with EndOfInput (-2).
    std::vector<int> results;
    // Names of the sets with any result other than EndOfInput, as the record holds them, e.g.
    // EYESAT-1 (AO-27 at 15 characters.
    std::vector<std::string> names;
};

class BadFileTest : public testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, ResultsInFileOrder) {
    const BadFile& c = GetParam();
    auto outcome = read_all_sets(fixture(c.file), c.format);
    // Both lists must match in full, so an extra, missing or reordered entry fails.
    EXPECT_EQ(outcome.results, c.results);
    EXPECT_EQ(outcome.names, c.names);
}

// In bad.tle every second set fails with -3 and the rest read: ten results for nine names. In
// bad.amsat, -1 marks the failing sets, and the last two sets both read. Failing sets still
// contribute their names. The two instances are named tle and amsat by format.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadFileTest,
    testing::Values(BadFile{"bad.tle", data::FormatNasa, {0, -3, 0, -3, 0, -3, 0, -3, 0, -2},
                            {"OSCAR 7 (AO-7)", "UOSAT 2 (UO-11)", "LUSAT (LO-19)", "EYESAT-1 (AO-27", "ITAMSAT (IO-26)",
                             "JAS-2 (FO-29)", "ISS (ZARYA)", "SAUDISAT 1C (SO", "FUNCUBE-1 (AO-7"}},
                    BadFile{"bad.amsat", data::FormatAmsat, {0, -1, 0, -1, 0, -1, 0, 0, -2},
                            {"OSCAR 7 (AO-7)", "UOSAT 2 (UO-11)", "LUSAT (LO-19)", "EYESAT-1 (AO-27", "ITAMSAT (IO-26)",
                             "JAS-2 (FO-29)", "ISS (ZARYA)", "FUNCUBE-1 (AO-7"}}),
    [](const auto& param_info) { return std::string(param_info.param.format == data::FormatNasa ? "tle" : "amsat"); });

// Sets written inline: line ends, long lines, short lines, other catalog numbers.
std::string tle_line(std::string body) {
    // body: the first 68 columns; the check digit is computed.
    body.resize(68, ' ');
    // The body is padded or cut to exactly 68 columns. nasa_check_sum over those columns gives a
    // digit, which is added to '0' and becomes column 69.
    return body + static_cast<char>('0' + data::nasa_check_sum(body.c_str()));
}

const std::string Line1 = tle_line("1 07530U 74089B   18020.92882759 -.00000031  00000-0  83259-4 0  999");
const std::string Line2 = tle_line("2 07530 101.6660 350.5859 0011799 260.7489 115.8236 12.5363076197591");

struct InlineCase {
    const char* label;
    std::string text;
    int format;
    std::vector<int> results;
    std::string first_name;
    std::string first_sat_id;
};

class InlineTest : public testing::TestWithParam<InlineCase> {};

TEST_P(InlineTest, Reads) {
    const InlineCase& c = GetParam();
    // fmemopen serves the case text as a read-only FILE, so read_element_set reads it as it would
    // a file. The const_cast is there only because fmemopen takes a non-const buffer.
    std::FILE* in = fmemopen(const_cast<char*>(c.text.data()), c.text.size(), "r");
    ASSERT_NE(in, nullptr);
    std::vector<int> results;
    data::SatRecord first{};
    bool have_first = false;
    // Calls the reader until EndOfInput. The guard of 100 calls stops a reader that never reports
    // the end, and the results comparison then fails.
    for (int guard = 0; guard < 100; ++guard) {
        data::SatRecord set{};
        int r = data::read_element_set(c.format, in, set);
        results.push_back(r);
        // Only the first set read with result 0 is kept for the name and satId checks.
        if (!have_first && r == 0) {
            first = set;
            have_first = true;
        }
        if (r == data::EndOfInput) break;
    }
    std::fclose(in);
    EXPECT_EQ(results, c.results);
    // An empty first_name marks a case in which no set reads, so no record is checked.
    if (!c.first_name.empty()) {
        EXPECT_EQ(std::string(first.name), c.first_name);
        EXPECT_EQ(std::string(first.satId), c.first_sat_id);
    }
}

// One whole valid set with LF endings. It is appended after broken input to show the reader
// recovers and reads it.
const std::string Set = "OSCAR 7\n" + Line1 + "\n" + Line2 + "\n";

INSTANTIATE_TEST_SUITE_P(
    Sets, InlineTest,
    testing::Values(
        InlineCase{"crlf", "OSCAR 7   \r\n" + Line1 + "\r\n" + Line2 + "\r\n", data::FormatNasa, {0, -2}, "OSCAR 7",
                   "07530 El.#  999"},
        InlineCase{"no_final_line_end", "OSCAR 7\n" + Line1 + "\n" + Line2, data::FormatNasa, {0, -2}, "OSCAR 7",
                   "07530 El.#  999"},
        // A name line of 120 characters keeps its first 78; the set still reads.
        InlineCase{"long_name_line", std::string(120, 'N') + "\n" + Line1 + "\n" + Line2 + "\n", data::FormatNasa,
                   {0, -2}, "NNNNNNNNNNNNNNN", "07530 El.#  999"},
        // A line 1 cut short fails its check; line 2 is consumed with it.
        InlineCase{"short_line_1", "X\n1 07530U\n" + Line2 + "\n" + Set, data::FormatNasa, {-3, 0, -2}, "OSCAR 7",
                   "07530 El.#  999"},
        InlineCase{"line_numbers_swapped", "X\n" + Line2 + "\n" + Line1 + "\n" + Set, data::FormatNasa, {-3, 0, -2},
                   "OSCAR 7", "07530 El.#  999"},
        InlineCase{"truncated_after_line_1", "X\n" + Line1 + "\n", data::FormatNasa, {-2}, "", ""},
        InlineCase{"bad_line_1_at_end", "X\n1 bad\n", data::FormatNasa, {-3, -2}, "", ""},
        InlineCase{"empty", "", data::FormatNasa, {-2}, "", ""},
        // An Alpha-5 catalog number is kept whole: A0001 is 100001.
        InlineCase{"alpha5",
                   "ALPHA\n" + tle_line("1 A0001U 74089B   18020.92882759 -.00000031  00000-0  83259-4 0  999") + "\n" +
                       tle_line("2 A0001 101.6660 350.5859 0011799 260.7489 115.8236 12.5363076197591") + "\n",
                   data::FormatNasa, {0, -2}, "ALPHA", "100001 El.#  999"},
        InlineCase{"amsat_short_lines",
                   "Satellite: \nCatalog number: \nEpoch time: \nElement set:  \nInclination:  \nRA of node:  \n"
                   "Eccentricity:  \nArg of perigee:  \nMean anomaly:  \nMean motion:  \nDecay rate:  \nEpoch rev:  \n",
                   data::FormatAmsat, {-1, -4, -4, -4, -4, -4, -4, -4, -4, -4, -2}, "", ""},
        InlineCase{"amsat_long_ids",
                   "Satellite: ABCDEFGHIJKLMNOPQRSTUVWXYZ\nCatalog number: 0123456789012345678901234567890\n"
                   "Epoch time:      18020.92882759\nElement set:  12345678901234567890\nInclination:     1\n"
                   "RA of node:      2\nEccentricity:   0.1\nArg of perigee:  3\nMean anomaly:    4\nMean motion:  5\n"
                   "Decay rate:     6\nEpoch rev:       7\n",
                   data::FormatAmsat, {0, -2}, "ABCDEFGHIJKLMNO", "0123456789012345678"}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

// An input text and the double decimal_value must return for it.
struct NumberCase {
    const char* text;
    double value;
};

class DecimalValueTest : public testing::TestWithParam<NumberCase> {};

TEST_P(DecimalValueTest, Converts) {
    double v = data::decimal_value(GetParam().text);
    EXPECT_EQ(v, GetParam().value) << GetParam().text;
    // Checked separately because EXPECT_EQ cannot tell -0.0 from 0.0; -.00000000 must give a
    // negative zero.
    EXPECT_EQ(std::signbit(v), std::signbit(GetParam().value)) << GetParam().text;
}

// Leading blanks and tabs are skipped, and parsing stops where the text can no longer continue a
// number: 1,5 gives 1 and 1e+2x gives 100. An exponent with no digits is ignored, so 1e gives 1.
// nan, inf and 0x10 read as 0, unlike strtod. Overflow clamps to the largest finite double, and
// 1e-999 gives 0. Test names come from case_name over the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalValueTest,
    testing::Values(NumberCase{"   101.6660 deg", 101.666}, NumberCase{" -3.1e-07 rev/day^2", -3.1e-07},
                    NumberCase{"-.00000000", -0.0}, NumberCase{".0011799", 0.0011799}, NumberCase{"+5.", 5.0},
                    NumberCase{"12.53630761975916", 12.53630761975916}, NumberCase{"1e", 1.0},
                    NumberCase{"1e+2x", 100.0}, NumberCase{"\t7", 7.0}, NumberCase{"deg", 0.0},
                    NumberCase{"nan", 0.0}, NumberCase{"inf", 0.0}, NumberCase{"0x10", 0.0},
                    NumberCase{"-", 0.0}, NumberCase{".", 0.0}, NumberCase{"1e999", 1.7976931348623157e308},
                    NumberCase{"-1e999", -1.7976931348623157e308}, NumberCase{"1e-999", 0.0},
                    NumberCase{"1,5", 1.0}),
                         [](const testing::TestParamInfo<NumberCase>& p) { return testing_support::case_name(p.param.text); });

// integer_value skips leading blanks, stops at the first non-digit and clamps to the int32 range.
// 99999999999 gives 2147483647, its negative gives -2147483648, and empty text gives 0.
TEST(ElementReaders, IntegerValueClampsAndStops) {
    struct {
        const char* text;
        std::int32_t value;
    } cases[] = {{"  97591", 97591}, {"94042x", 94042}, {"-12", -12}, {"", 0},
                 {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"+3", 3}};
    for (const auto& c : cases) EXPECT_EQ(data::integer_value(c.text), c.value) << c.text;
}

}  // namespace
