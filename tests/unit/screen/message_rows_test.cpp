#include "screen/message_rows.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;

// Rows break at blanks, never inside a word that fits a row.
TEST(MessageRows, BreakAtWords) {
    struct Case {
        const char* text;
        std::size_t width;
        Rows rows;
    } cases[] = {
        {"fits as it is", 79, {"fits as it is"}},
        {"exactly ten", 11, {"exactly ten"}},
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 6, {"one", "two", "three"}},
        {"No such file or directory - strike a key", 20, {"No such file or", "directory - strike a", "key"}},
        {"", 10, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(reports::message_rows(c.text, c.width), c.rows) << c.text;
}

// A word longer than a row (a long path) is cut at the row's end.
TEST(MessageRows, LongWordIsCut) {
    EXPECT_EQ(reports::message_rows("at /abcdefghij/klm end", 6), (Rows{"at", "/abcde", "fghij/", "klm", "end"}));
}

}  // namespace
