/*
 * Converts satellite catalogue numbers between text and integers: the five two-line columns in
 * plain or Alpha-5 form, the first word of a record's satId, and the satId text written for a
 * number.
 */
#include "data/catalog_number.h"

#include <cstdio>

namespace data {

namespace {

// The Alpha-5 letters in order; the first stands for 10.
constexpr std::string_view Alpha5Letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool alpha5_to_number(std::string_view columns, std::int64_t& number) {
    if (columns.size() != 5) return false;
    std::size_t at = 0;
    std::int64_t value = 0;
    // "A0001": letter index 0 gives 10, then four digits give 100001; a digit or blank first
    // column goes to the plain-digit path.
    if (!is_digit(columns[0]) && columns[0] != ' ') {
        const std::size_t letter = Alpha5Letters.find(columns[0]);
        if (letter == std::string_view::npos) return false;
        value = static_cast<std::int64_t>(letter) + 10;
        at = 1;
    } else {
        while (at < 4 && columns[at] == ' ') ++at;
    }
    for (; at < 5; ++at) {
        if (!is_digit(columns[at])) return false;
        value = value * 10 + (columns[at] - '0');
    }
    number = value;
    return true;
}

bool number_to_alpha5(std::int64_t number, std::string& columns) {
    if (number < 0 || number > MaxAlpha5Number) return false;
    char text[8];
    if (number < 100000) {
        std::snprintf(text, sizeof text, "%05d", static_cast<int>(number));
    } else {
        // 339999: 339999 / 10000 = 33, index 23 is 'Z', remainder 9999, giving "Z9999"; 42 instead
        // takes the branch above as "00042".
        text[0] = Alpha5Letters[static_cast<std::size_t>(number / 10000 - 10)];
        std::snprintf(text + 1, sizeof text - 1, "%04d", static_cast<int>(number % 10000));
    }
    columns = text;
    return true;
}

std::int64_t catalog_number(const char* sat_id, std::size_t size) {
    std::size_t at = 0;
    while (at < size && sat_id[at] == ' ') ++at;
    std::size_t end = at;
    while (end < size && sat_id[end] != 0 && sat_id[end] != ' ') ++end;
    const std::string_view word(sat_id + at, end - at);
    // More than nine characters gives 0, so the digit loop below cannot overflow.
    if (word.empty() || word.size() > 9) return 0;
    // Only a five-character word may carry an Alpha-5 letter: "A0001" gives 100001, while "12" or
    // "1234567" are read as plain digits.
    if (word.size() == 5) {
        std::int64_t number = 0;
        return alpha5_to_number(word, number) ? number : 0;
    }
    std::int64_t number = 0;
    for (char c : word) {
        if (!is_digit(c)) return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string sat_id_text(std::int64_t catalog, std::int64_t element_set) {
    char text[48];
    // As a two-line set gives it: five digits at least, the element set
    // number in four columns.
    std::snprintf(text, sizeof text, "%05lld El.# %-4lld", static_cast<long long>(catalog),
                  static_cast<long long>(element_set));
    return text;
}

}  // namespace data
