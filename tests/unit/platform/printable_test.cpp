// The one escaping of outside text for a terminal: names, peers' replies,
// report lines.
#include "platform/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    std::string in;
    const char* text;   // printable
    const char* lines;  // printable_lines
};

TEST(Printable, EscapesAllButPrintableAscii) {
    const Case cases[] = {
        {"ISS (ZARYA)", "ISS (ZARYA)", "ISS (ZARYA)"},
        {"\x1b]0;PWN\x07\x1b[2J", "\\x1b]0;PWN\\x07\\x1b[2J", "\\x1b]0;PWN\\x07\\x1b[2J"},
        {"a\nb\r\n", "a\\x0ab\\x0d\\x0a", "a\nb\\x0d\n"},
        {std::string("\0\x7f\x9b\xff", 4), "\\x00\\x7f\\x9b\\xff", "\\x00\\x7f\\x9b\\xff"},
        {"C:\\x1b", "C:\\x5cx1b", "C:\\x5cx1b"},  // a backslash cannot pass for an escape
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::printable(c.in), c.text) << c.text;
        EXPECT_EQ(platform::printable_lines(c.in), c.lines) << c.lines;
    }
}

TEST(Printable, CutsOnlyWhenAskedTo) {
    const std::string long_name(300, 'x');
    EXPECT_EQ(platform::printable(long_name), long_name);
    EXPECT_EQ(platform::printable(long_name, 10), std::string(10, 'x') + "...");
    EXPECT_EQ(platform::printable("\x1b\x1b\x1b", 5), "\\x1b\\x1b...");  // whole escapes, then cut
}

TEST(Printable, FieldsEndAtTheirFirstNulOrTheirSize) {
    const char padded[16] = {'N', 'O', 'A', 'A', ' ', '1', '9', 0, 0x1b, 0};
    EXPECT_EQ(platform::printable_field(padded), "NOAA 19");
    const char full[4] = {'A', '\x1b', 'B', 'C'};  // no terminator
    EXPECT_EQ(platform::printable_field(full), "A\\x1bBC");
}

}  // namespace
