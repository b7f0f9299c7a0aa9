// The link's one RPRT parser and the escaping of a peer's bytes in messages.
#include "platform/hamlib_link.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RprtCase {
    const char* line;
    bool is_rprt;
    int code;
};

TEST(HamlibLink, RprtLines) {
    const RprtCase cases[] = {
        {"RPRT 0", true, 0},      {"RPRT -1", true, -1},   {"RPRT -11\r", true, -11}, {"RPRT", false, 0},
        {"RPRT x", false, 0},     {"RPRT 0 1", false, 0},  {"rprt 0", false, 0},      {"120.000000", false, 0},
        {"RPRT 99999999999", false, 0},
    };
    for (const RprtCase& c : cases) {
        int code = 12345;
        EXPECT_EQ(platform::parse_rprt(c.line, code), c.is_rprt) << c.line;
        if (c.is_rprt) {
            EXPECT_EQ(code, c.code) << c.line;
        }
    }
}

TEST(HamlibLink, PeerBytesArePrintable) {
    EXPECT_EQ(platform::printable("RPRT -1"), "RPRT -1");
    EXPECT_EQ(platform::printable(std::string("\x1b[2J\x07\0\\", 7)), "\\x1b[2J\\x07\\x00\\x5c");
    EXPECT_EQ(platform::printable("\xc3\xa9"), "\\xc3\\xa9");
    EXPECT_EQ(platform::printable(std::string(100, 'x'), 10), std::string(10, 'x') + "...");
}

TEST(HamlibLink, CommandNumbersIgnoreTheLocale) {
    EXPECT_EQ(platform::command_number(174.46, 1), "174.5");
    EXPECT_EQ(platform::command_number(-0.04, 1), "-0.0");
    EXPECT_EQ(platform::command_number(145961374.4, 0), "145961374");
}

}  // namespace
