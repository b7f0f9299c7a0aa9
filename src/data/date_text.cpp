// The two text forms of an instant read into a JulianDay: the date form
// DDMMMYYYY hhmmss and the day-of-year form YYYY DDD.FFFFFF, as typed and
// as element sets carry them.
#include "data/date_text.h"

#include <cmath>
#include <cstring>

#include "data/number_text.h"

namespace data {

const char MonthNames[12][4] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

namespace {

// Longest text the parser takes (its working copy holds 25 characters with
// the terminator); anything longer is refused.
constexpr std::size_t MaxTextLength = 24;
constexpr std::size_t DateFormLength = 16;
constexpr std::size_t DayOfYearFormLength = 15;
constexpr std::size_t MaxMonthIndex = 11;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(const char* s, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (!is_digit(s[i])) return false;
    return true;
}

// Date form DDMMMYYYY hhmmss: month (M) and year (Y) as the common end wants
// them, and the day with its fraction (Dp). False on a failure.
bool read_date_form(char* s, std::size_t& len, bool trusted, double& y, double& m, double& dp) {
    if (len < 9 || s[9] != ' ') return false;
    for (std::size_t i = 10; i < len; ++i)
        if (s[i] == ' ') s[i] = '0';
    while (len < DateFormLength) s[len++] = '0';
    s[len] = 0;
    // Beyond the seconds only the blanks of a wider entry field may follow.
    if (!trusted)
        for (std::size_t i = DateFormLength; i < len; ++i)
            if (s[i] != '0') return false;

    int month = -1;
    for (int k = 0; k <= static_cast<int>(MaxMonthIndex); ++k) {
        if (std::memcmp(s + 2, MonthNames[k], 3) == 0) {
            month = k + 1;
            break;
        }
    }
    if (month < 0) return false;
    if (!trusted && !(all_digits(s, 10, 16) && all_digits(s, 0, 2) && all_digits(s, 5, 9))) return false;

    y = data::decimal_value(s + 5, 4);
    m = month;
    if (m < 3) {
        y = y - 1;
        m = m + 12;
    }
    dp = data::decimal_value(s + 14, 2) * 1.1574074074074073e-05;
    dp = dp + data::decimal_value(s + 12, 2) * 0.0006944444444444;
    dp = dp + data::decimal_value(s + 10, 2) * 0.04166666666666667;
    dp = dp + data::decimal_value(s + 0, 2);
    return true;
}

// Day-of-year form YYYY DDD.FFFFFF.
bool read_day_of_year_form(char* s, std::size_t& len, bool trusted, double& y, double& m, double& dp) {
    for (std::size_t i = 9; i < len; ++i)
        if (s[i] == ' ') s[i] = '0';
    if (!trusted) {
        if (len < 10 || s[4] != ' ' || s[8] != '.' || !all_digits(s, 0, 4) || !all_digits(s, 5, 8)) return false;
        // Zeros appended to the decimals leave the value as it is.
        while (len < DayOfYearFormLength) s[len++] = '0';
        s[len] = 0;
        // All decimals must be digits, also the ones past the sixth.
        if (!all_digits(s, 9, len)) return false;
    }
    y = data::decimal_value(s, 4) - 1;
    m = 13;
    dp = data::decimal_value(s + 5, len > 5 ? len - 5 : 0);
    return true;
}

}  // namespace

void text_to_julian(char* text, double& jd, std::int16_t& status, int trusted) {
    status = 1;
    std::size_t len = 0;
    for (; text[len] != 0; ++len)
        if (text[len] >= 'a' && text[len] <= 'z') text[len] = static_cast<char>(text[len] - 'a' + 'A');
    if (len > MaxTextLength) return;

    // Working copy with room for the padding; zero-filled so that short
    // texts read as ended, not as whatever followed them.
    char s[MaxTextLength + DateFormLength + 8] = {};
    std::memcpy(s, text, len);

    double y = 0.0, m = 0.0, dp = 0.0;
    const bool date_form = static_cast<unsigned char>(s[2]) >= 'A';
    const bool ok = date_form ? read_date_form(s, len, trusted != 0, y, m, dp)
                              : read_day_of_year_form(s, len, trusted != 0, y, m, dp);
    if (!ok) return;

    const double a = std::floor(y * 0.01);
    const double b = std::floor(0.25 * a) - a + 2.0;
    jd = std::floor((m + 1) * 30.6001) + std::floor(y * 365.25) + 1720994.5 + b + dp;
    status = 0;
}

}  // namespace data
