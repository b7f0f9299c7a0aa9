// sDD:MM:SS texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "time/julian.h"

namespace {

// One value paired with the exact text format_sexagesimal must write for it.
struct Case {
    double value;
    const char* text;
};

TEST(FormatSexagesimal, TruncatesEachField) {
    // Each field is cut rather than rounded: 12.5126 gives 30.756 minutes, kept as 30, and 0.756
    // minutes is 45.36 seconds, kept as 45.
    const Case cases[] = {
        {-0.5, "-00:30:00"},      {23.99999, "+23:59:59"}, {0.0, "+00:00:00"},        {12.5126, "+12:30:45"},
        {-89.999, "-89:59:56"},   {99.9999, "+99:59:59"},
        // Beyond two digits the width stays 9 characters.
        {100.0, "+**:**:**"},     {-360.0, "-**:**:**"},   {std::nan(""), "+**:**:**"},
    };
    for (const Case& c : cases) {
        // Nine characters of sign and fields, plus the terminating null.
        char text[10];
        timecal::format_sexagesimal(text, c.value);
        EXPECT_EQ(std::string(text), c.text) << c.value;
    }
}

}  // namespace
