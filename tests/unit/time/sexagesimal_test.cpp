// sDD:MM:SS texts and where they leave the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/screen.h"
#include "shell/run_state.h"
#include "time/julian.h"

namespace {

struct Case {
    double value;
    const char* text;
};

TEST(FormatSexagesimal, TruncatesEachField) {
    const Case cases[] = {
        {-0.5, "-00:30:00"},      {23.99999, "+23:59:59"}, {0.0, "+00:00:00"},        {12.5126, "+12:30:45"},
        {-89.999, "-89:59:56"},   {99.9999, "+99:59:59"},
        // Beyond two digits the width stays 9 characters.
        {100.0, "+**:**:**"},     {-360.0, "-**:**:**"},   {std::nan(""), "+**:**:**"},
    };
    shell::MenuCode = 9;
    for (const Case& c : cases) {
        char text[10];
        timecal::format_sexagesimal(text, c.value, 1, 1);
        EXPECT_EQ(std::string(text), c.text) << c.value;
    }
    shell::MenuCode = 500;
}

TEST(FormatSexagesimal, MovesTheCursorExceptForTheVisualReport) {
    platform::reset_screen();
    char text[10];
    shell::MenuCode = 1;
    timecal::format_sexagesimal(text, 1.0, 7, 33);
    EXPECT_EQ(platform::cursor_row(), 7);
    EXPECT_EQ(platform::cursor_col(), 33);
    shell::MenuCode = 9;
    timecal::format_sexagesimal(text, 1.0, 3, 3);
    EXPECT_EQ(platform::cursor_row(), 7);
    EXPECT_EQ(platform::cursor_col(), 33);
    shell::MenuCode = 500;
}

}  // namespace
