// The default orbit model as the screens steer it: the clock's year, the
// clock as a JulianDay, the sexagesimal field placed at the cursor.
#include "screen/screen_model.h"

#include <gtest/gtest.h>

#include "orbit/observer.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/run_state.h"

namespace {

using screen::DefaultModel;

// Each test starts from a reset default model with the platform clock frozen at
// 2018-01-21T12:00:00Z. TearDown hands back the real clock so the frozen time does not reach later
// tests.
class ObserverTest : public ::testing::Test {
   protected:
    void SetUp() override {
        screen::reset_default_model();
        std::int64_t seconds = 0;
        ASSERT_TRUE(platform::parse_clock_setting("2018-01-21T12:00:00Z", seconds));
        platform::clock_use_virtual(seconds);
    }
    void TearDown() override { platform::clock_use_real(0, false); }
};

TEST_F(ObserverTest, SetsTheSiderealReferenceForTheClocksYear) {
    // year_start is zeroed first, so the expected value can only come from set_observer working
    // from the frozen clock's year.
    screen::DefaultModel.year_start = 0.0;
    screen::set_observer(52.0, 1.0, 0.0);
    EXPECT_EQ(screen::DefaultModel.year_start, 2458118.5);  // 0 January 2018
    EXPECT_NEAR(screen::DefaultModel.year_start_angle, 0.27670439846506834, 2e-7);
    EXPECT_EQ(DefaultModel.observer.longitude, 1.0);
}

TEST(JulianDayNow, ReadsThePlatformClock) {
    // Julian days begin at noon, so noon UTC on 2018-01-21 is a whole day, 2458140.0, and 86399
    // seconds later adds 86399/86400 of a day.
    std::int64_t seconds = 0;
    ASSERT_TRUE(platform::parse_clock_setting("2018-01-21T12:00:00Z", seconds));
    platform::clock_use_virtual(seconds);
    EXPECT_NEAR(screen::julian_day_now(), 2458140.0, 1e-9);
    platform::clock_use_virtual(seconds + 86399);
    EXPECT_NEAR(screen::julian_day_now(), 2458140.0 + 86399.0 / 86400.0, 1e-9);
    platform::clock_use_real(0, false);
}

TEST(FormatSexagesimal, MovesTheCursorExceptForTheVisualReport) {
    platform::reset_screen();
    char text[10];
    screen::MenuCode = 1;
    screen::format_sexagesimal(text, 1.0, 7, 33);
    EXPECT_EQ(platform::cursor_row(), 7);
    EXPECT_EQ(platform::cursor_col(), 33);
    // With MenuCode 9 the call must leave the cursor at row 7, column 33, where the first call put
    // it.
    screen::MenuCode = 9;
    screen::format_sexagesimal(text, 1.0, 3, 3);
    EXPECT_EQ(platform::cursor_row(), 7);
    EXPECT_EQ(platform::cursor_col(), 33);
    screen::MenuCode = 500;
}

}  // namespace
