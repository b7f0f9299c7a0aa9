/*
 * Tests the clock's text form, the parser for a clock setting, and the virtual clock that stands
 * in for the real one.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ClockText, ClassicTwentySixByteForm) {
    // Each text is 24 characters plus the newline, built from the fields utc_fields splits out of
    // seconds since 1970.
    struct Case { std::int64_t seconds; const char* text; } cases[] = {
        {567993600, "Fri Jan 01 00:00:00 1988\n"},  // day of month zero-padded, as the PC wrote it
        {1516536000, "Sun Jan 21 12:00:00 2018\n"},
        {951782399, "Mon Feb 28 23:59:59 2000\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(clock_text(utc_fields(c.seconds)), c.text) << c.seconds;
}

TEST(ClockSetting, ParsesOnlyTheDocumentedForm) {
    // Only YYYY-MM-DDTHH:MM:SSZ is taken: a missing Z, month 13, or text after the Z all fail.
    struct Case { const char* text; bool ok; std::int64_t seconds; } cases[] = {
        {"2018-01-21T12:00:00Z", true, 1516536000},
        {"1988-01-01T00:00:00Z", true, 567993600},
        {"2018-01-21T12:00:00", false, 0},
        {"2018-13-21T12:00:00Z", false, 0},
        {"2018-01-21T12:00:00Zx", false, 0},
        {"yesterday", false, 0},
    };
    for (const auto& c : cases) {
        std::int64_t s = 0;
        EXPECT_EQ(parse_clock_setting(c.text, s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s, c.seconds) << c.text;
        }
    }
}

TEST(VirtualClock, MovesOnEveryReadAndWhenAdvanced) {
    clock_use_virtual(1516536000);
    ClockReading a = clock_now();
    EXPECT_EQ(a.seconds, 1516536000);
    // 1,500,000 shows up as one second and 50 hundredths.
    clock_advance_virtual(1'500'000);
    ClockReading b = clock_now();
    EXPECT_EQ(b.seconds, 1516536001);
    EXPECT_EQ(b.hundredths, 50);
}

}  // namespace
}  // namespace platform
