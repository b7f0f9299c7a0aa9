// Julian day <-> text forms, weekdays, year starts and their sidereal angle.
#include "data/date_text.h"
#include "time/julian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "orbit/observer.h"
#include "orbit/sidereal.h"
#include "orbit/state.h"

namespace {

using timecal::JulianDay;

std::string to_text(JulianDay jd, int four_digit_year = 1) {
    char text[17];
    std::memset(text, '#', sizeof text);
    std::int16_t status = 7;
    timecal::julian_to_text(jd, text, status, four_digit_year);
    EXPECT_EQ(status, 0);
    return text;
}

struct ToTextCase {
    const char* name;
    JulianDay jd;
    int four_digit_year;
    const char* text;
};

class JulianToText : public ::testing::TestWithParam<ToTextCase> {};

TEST_P(JulianToText, WritesTheDateForm) {
    const ToTextCase& c = GetParam();
    EXPECT_EQ(to_text(c.jd, c.four_digit_year), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JulianToText,
    ::testing::Values(ToTextCase{"NewYear1988", 2447161.5, 1, "01JAN1988 000000"},
                      ToTextCase{"NewYear1988TwoDigit", 2447161.5, 0, "01JAN88 000000"},
                      ToTextCase{"Noon1999", 2451180.0, 1, "01JAN1999 120000"},
                      ToTextCase{"Noon1899", 2415020.0, 1, "31DEC1899 120000"},
                      ToTextCase{"LeapDay", 2447220.75, 1, "29FEB1988 060000"},
                      // 1 ms before midnight is outside the 0.43 ms window: still the old day.
                      ToTextCase{"OneMsBeforeMidnight", 2447162.5 - 1.2e-8, 1, "01JAN1988 235959"},
                      // Within 0.43 ms before midnight: the following midnight, never hour 24.
                      ToTextCase{"JustBeforeMidnight", 2447162.5 - 1e-9, 1, "02JAN1988 000000"},
                      ToTextCase{"JustBeforeMarch", 2447221.5 - 1e-9, 1, "01MAR1988 000000"},
                      ToTextCase{"JustBeforeNewYear", 2447527.5 - 2e-9, 1, "01JAN1989 000000"},
                      ToTextCase{"JustBeforeNewYearTwoDigit", 2447527.5 - 2e-9, 0, "01JAN89 000000"},
                      // Far outside the calendar's years the text stays within its 16 characters.
                      ToTextCase{"NotANumber", std::nan(""), 1, "00JAN0000 000000"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(JulianToText, EverySecondOfTwoDaysSurvivesTheRoundTrip) {
    // The 5e-09 day exists so that text -> JulianDay -> text gives back the
    // same second; check every second around a year end and a leap day.
    const char* days[] = {"31DEC1987", "29FEB1988"};
    for (const char* day : days) {
        for (int s = 0; s < 86400; ++s) {
            char text[32];
            std::snprintf(text, sizeof text, "%s %02d%02d%02d", day, s / 3600, s / 60 % 60, s % 60);
            const std::string expected = text;
            JulianDay jd = 0;
            std::int16_t status = 1;
            data::text_to_julian(text, jd, status, 0);
            ASSERT_EQ(status, 0) << expected;
            ASSERT_EQ(to_text(jd), expected);
        }
    }
}

struct ParseCase {
    const char* name;
    const char* text;
    int trusted;
    bool ok;
    JulianDay jd;  // expected when ok (independently computed)
};

class TextToJulian : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TextToJulian, ParsesOrRefuses) {
    const ParseCase& c = GetParam();
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    const JulianDay before = -12345.0;
    JulianDay jd = before;
    std::int16_t status = 9;
    data::text_to_julian(text, jd, status, c.trusted);
    if (c.ok) {
        EXPECT_EQ(status, 0);
        // Independent values come from whole seconds / 86400; the parser sums
        // the fields with separately rounded factors, which moves the result
        // by a few units in the last place (4.7e-10 day at these dates).
        EXPECT_NEAR(jd, c.jd, 2e-9);
    } else {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(jd, before) << "a refused text leaves the value alone";
    }
}

constexpr JulianDay Jan0_1987 = 2446795.5;  // 31 DEC 1986 00:00
constexpr JulianDay Jan2_1987 = 2446797.5;

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToJulian,
    ::testing::Values(
        ParseCase{"LowerCaseDate", "02jan1987 012345", 0, true, Jan2_1987 + 5025.0 / 86400.0},
        ParseCase{"NineCharacters", "02JAN1987", 0, false, 0},
        ParseCase{"TrailingBlankMeansMidnight", "02JAN1987 ", 0, true, Jan2_1987},
        ParseCase{"MissingSeconds", "02JAN1987 0123", 0, true, Jan2_1987 + 4980.0 / 86400.0},
        ParseCase{"UnknownMonth", "02XYZ1987 000000", 0, false, 0},
        ParseCase{"UnknownMonthTrusted", "02XYZ1987 000000", 1, false, 0},
        ParseCase{"LetterInDay", "1XJAN1987 000000", 0, false, 0},
        ParseCase{"LetterInDayTrusted", "1XJAN1987 000000", 1, true, Jan2_1987 - 1.0},
        ParseCase{"LetterInHour", "02JAN1987 0X2345", 0, false, 0},
        ParseCase{"CarryIntoNextDay", "02JAN1987 250000", 0, true, Jan2_1987 + 25.0 / 24.0},
        ParseCase{"DateBlanksOfAWideField", "02JAN1987 012345  ", 0, true, Jan2_1987 + 5025.0 / 86400.0},
        ParseCase{"DateSeventhTimeDigit", "02JAN1987 0123456", 0, false, 0},
        ParseCase{"DayOfYearNoPoint", "1987 5.0011", 0, false, 0},
        ParseCase{"DayOfYearPadded", "1987 005.0011", 0, true, Jan0_1987 + 5.0011},
        ParseCase{"DayOfYearEightDecimals", "1987 005.00110011", 0, true, Jan0_1987 + 5.00110011},
        ParseCase{"DayOfYearLetterInDecimals", "1987 005.00110X11", 0, false, 0},
        ParseCase{"DayOfYearTooShort", "1987 005.", 0, false, 0},
        ParseCase{"DayOfYearNoBlank", "1987-005.001100", 0, false, 0},
        ParseCase{"YearStart1988", "1988 000.000000", 0, true, 2447160.5},
        ParseCase{"YearStart1988Trusted", "1988 000.000000", 1, true, 2447160.5},
        ParseCase{"NoonFirstJanuary1988", "1988 001.500000", 0, true, 2447162.0},
        ParseCase{"LongerThanTheWorkingCopy", "1988 001.50000000000000000", 1, false, 0},
        ParseCase{"Empty", "", 0, false, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TextToJulian, UpperCasesTheCallersText) {
    char text[] = "02jan1987 012345";
    JulianDay jd = 0;
    std::int16_t status = 1;
    data::text_to_julian(text, jd, status, 0);
    EXPECT_STREQ(text, "02JAN1987 012345");
    char doy[] = "1987 005.0011";
    data::text_to_julian(doy, jd, status, 0);
    EXPECT_STREQ(doy, "1987 005.0011") << "padding happens in the working copy only";
}

struct WeekdayCase {
    JulianDay jd;
    int weekday;
};

TEST(DayOfWeek, CountsFromSunday) {
    const WeekdayCase cases[] = {
        {2447161.5, 5},  // Friday 1 January 1988, 00:00 UTC
        {2447162.4, 5},  // 21:36 UTC the same day
        {2447162.5, 6},  // Saturday
        {2460389.5, 3},  // Wednesday 20 March 2024
        {-0.5, 1},       // before the Julian day origin the count stays in 0..6
        {-2.5, 6},
    };
    for (const WeekdayCase& c : cases) EXPECT_EQ(timecal::day_of_week(c.jd), c.weekday) << c.jd;
    EXPECT_EQ(timecal::day_of_week(std::nan("")), 0);
}

// Greenwich mean sidereal time from skyfield 1.45 (IAU 2006 via the Earth
// rotation angle), evaluated at these instants taken as UT1, in revolutions.
struct SiderealCase {
    JulianDay jd;
    double gmst;
};
constexpr SiderealCase YearStarts[] = {
    {2447160.5, 0.27469377697737846},  // 1988
    {2451543.5, 0.27495042051142843},  // 2000
    {2458118.5, 0.27670439846506834},  // 2018
    {2460309.5, 0.27546380033937357},  // 2024
    {2469806.5, 0.277389056087691},    // 2050
};
constexpr SiderealCase Instants[] = {
    {2447328.0730324076, 0.30652595476668604},  // 1988-06-15 13:45:10
    {2458140.0, 0.835569449609782},              // 2018-01-21 12:00:00
    {2460389.629166667, 0.624016862580801},      // 2024-03-20 03:06:00
    {2460676.499988426, 0.2802649295290635},     // 2024-12-31 23:59:59
    {2464571.7708333335, 0.21600835395420384},   // 2035-09-01 06:30:00
};
// The two formulas (the IAU 1982 polynomial here, IAU 2006 in skyfield)
// drift apart by up to 1e-7 rev (0.13 arcsec) by 2050, and the fixed rate
// 1.00273790934 over at most a year adds < 1e-8 rev; 2e-7 rev keeps that
// margin, while a frame slip like the classic 1900-based T (2.1e-3 rev,
// 0.77 deg) fails by four orders of magnitude.
constexpr double SiderealTolerance = 2e-7;

double revolution_difference(double a, double b) {
    double d = a - b;
    return d - std::round(d);
}

TEST(YearStartJulianDay, Gives0JanuaryAndTheTrueSiderealAngle) {
    orbit::Model m{orbit::Station{}};
    EXPECT_EQ(orbit::year_start_julian_day(m, 1988.0), 2447160.5);
    EXPECT_EQ(m.year_start, 2447160.5);
    EXPECT_NEAR(m.year_start_angle, 0.2746937, 5e-8);  // not the classic 0.2768336
    for (const SiderealCase& c : YearStarts) {
        char text[32];
        std::int16_t status = 1;
        timecal::julian_to_text(c.jd + 1.0, text, status, 1);  // 1 January
        const double year = std::atof(text + 5);
        EXPECT_EQ(orbit::year_start_julian_day(m, year), c.jd);
        EXPECT_NEAR(revolution_difference(m.year_start_angle, c.gmst), 0.0, SiderealTolerance) << year;
    }
}

TEST(YearStartJulianDay, SiderealAngleOfAnyInstantAgreesWithSkyfield) {
    orbit::Model m{orbit::Station{}};
    for (const SiderealCase& c : Instants) {
        char text[32];
        std::int16_t status = 1;
        timecal::julian_to_text(c.jd, text, status, 1);
        orbit::year_start_julian_day(m, std::atof(text + 5));
        const double theta = orbit::sidereal_angle_at(c.jd, m.year_start, m.year_start_angle);
        EXPECT_NEAR(revolution_difference(theta / 6.28318530718, c.gmst), 0.0, SiderealTolerance) << text;
    }
}

TEST(YearStartJulianDay, AYearOutsideTheFormKeepsTheReference) {
    orbit::Model m{orbit::Station{}};
    orbit::year_start_julian_day(m, 1988.0);
    for (double year : {std::nan(""), 1e30, -1e30}) {
        EXPECT_EQ(orbit::year_start_julian_day(m, year), 2447160.5) << year;
        EXPECT_NEAR(m.year_start_angle, 0.2746937, 5e-8);
    }
}


}  // namespace
