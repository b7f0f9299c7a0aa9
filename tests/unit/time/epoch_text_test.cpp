// The instant a person types: classic date form, ISO 8601 UTC, "now"; and
// the calendar's conversions that every reader shares.
#include "time/epoch_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/date_text.h"
#include "time/calendar.h"
#include "time/julian.h"

namespace {

// Copies the text into a writable, zero-filled 64-byte buffer, because text_to_julian upper-cases
// its buffer in place. The last argument 0 selects the untrusted checks.
double classic(const char* text) {
    char line[64] = {};
    std::strncpy(line, text, sizeof line - 1);
    double jd = 0.0;
    // status starts at 1, so only a real success can pass the check below.
    std::int16_t status = 1;
    data::text_to_julian(line, jd, status, 0);
    EXPECT_EQ(status, 0) << text;
    return jd;
}

struct SameInstant {
    const char* name;
    const char* iso;
    const char* classic;
};

class IsoEpoch : public ::testing::TestWithParam<SameInstant> {};

// Every ISO spelling gives the classic form's Julian day to the last bit,
// so a report started either way has the same lines.
TEST_P(IsoEpoch, GivesTheClassicFormsJulianDay) {
    const SameInstant& c = GetParam();
    double jd = -1.0;
    std::string error;
    ASSERT_TRUE(timecal::read_epoch_text(c.iso, 0, jd, error)) << error;
    EXPECT_EQ(jd, classic(c.classic));
}

// The forms cover a space instead of T, missing seconds, no zone, a date alone (midnight) and
// lower-case t and z. Each must equal the classic form read as UTC.
INSTANTIATE_TEST_SUITE_P(Forms, IsoEpoch,
                         ::testing::Values(SameInstant{"Zulu", "2026-12-14T21:30:00Z", "14DEC2026 213000"},
                                           SameInstant{"BlankNoSeconds", "2026-12-14 21:30", "14DEC2026 213000"},
                                           SameInstant{"NoZone", "2018-01-21T12:00:05", "21JAN2018 120005"},
                                           SameInstant{"DateOnly", "2018-01-21", "21JAN2018 000000"},
                                           SameInstant{"LeapDay", "2024-02-29T23:59:59Z", "29FEB2024 235959"},
                                           SameInstant{"LowerCase", "2026-12-31t00:00z", "31DEC2026 000000"}),
                         [](const auto& info) { return info.param.name; });

// read_epoch_text still accepts the classic date form and gives the same value as text_to_julian.
TEST(EpochText, ClassicFormReadsAsBefore) {
    double jd = 0.0;
    std::string error;
    ASSERT_TRUE(timecal::read_epoch_text("21JAN2018 120000", 0, jd, error)) << error;
    EXPECT_EQ(jd, classic("21JAN2018 120000"));
}

// "now" in any letter case takes the clock passed in, not the system time, and converts it with
// julian_day_at.
TEST(EpochText, NowIsTheClockAsTheDisplaysReadIt) {
    const std::int64_t clock = 1516536000;  // 2018-01-21T12:00:00Z
    for (const char* now : {"now", "NOW", "Now"}) {
        double jd = 0.0;
        std::string error;
        ASSERT_TRUE(timecal::read_epoch_text(now, clock, jd, error)) << now;
        EXPECT_EQ(jd, timecal::julian_day_at(clock));
    }
}

// Each bad input is rejected: month 13, 29 February in a non-leap year, day 32, hour 24, minute
// 60, a numeric offset, fractional seconds, an hour without minutes, a one-digit month, an unknown
// month name and an empty text.
TEST(EpochText, RefusesWhatIsNoInstantAndSaysWhy) {
    for (const char* bad : {"", "tomorrow", "2026-13-01T00:00Z", "2026-02-29", "2026-12-32", "2026-12-14T24:00Z",
                            "2026-12-14T21:60", "2026-12-14T21:30:00+01:00", "2026-12-14T21:30:00.5Z",
                            "2026-12-14T21", "2026-1-14", "14XYZ2026 000000"}) {
        double jd = 42.0;
        std::string error;
        EXPECT_FALSE(timecal::read_epoch_text(bad, 0, jd, error)) << bad;
        // A refused text leaves the output at its earlier 42.
        EXPECT_EQ(jd, 42.0) << bad;
        // Every error names the --epoch option, so the user knows which argument to fix.
        EXPECT_NE(error.find("--epoch"), std::string::npos) << bad << ": " << error;
    }
}

// Days are counted from 1970-01-01 as 0, with earlier dates negative.
TEST(Calendar, CivilDaysRoundTrip) {
    struct Case {
        std::int64_t year;
        int month, day;
        std::int64_t days;
    };
    for (const Case& c : {Case{1970, 1, 1, 0}, Case{2000, 3, 1, 11017}, Case{1969, 12, 31, -1},
                          Case{1600, 2, 29, -135081}, Case{2026, 12, 14, 20801}, Case{9999, 12, 31, 2932896}}) {
        EXPECT_EQ(timecal::days_from_civil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month;
        const timecal::CivilDate d = timecal::civil_from_days(c.days);
        EXPECT_EQ(d.year, c.year);
        EXPECT_EQ(d.month, c.month);
        EXPECT_EQ(d.day, c.day);
    }
    // A day past the month's end counts on into the next month.
    EXPECT_EQ(timecal::days_from_civil(2026, 1, 32), timecal::days_from_civil(2026, 2, 1));
}

// Unix 0 is JD 2440587.5, which is midnight. 1.5 days later is 2440589.0, which is noon.
TEST(Calendar, JulianAndUnix) {
    EXPECT_EQ(timecal::julian_from_unix(0.0), 2440587.5);
    EXPECT_EQ(timecal::julian_from_unix(86400.0 * 1.5), 2440589.0);
    // Rounding to the nearest second undoes the floating-point error of the round trip.
    EXPECT_EQ(timecal::unix_seconds_nearest(timecal::julian_from_unix(1516536000.0)), 1516536000);
    EXPECT_EQ(timecal::unix_from_civil(2018, 1, 21, 12, 0, 0), 1516536000);
}

}  // namespace
