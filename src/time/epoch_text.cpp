/*
 * Reads the `--epoch` text as a Julian day. "now", in any case, takes the caller's clock. A date
 * form (a '-' after four characters) is checked by read_iso and rewritten into the classic text,
 * so both spellings go through the same text_to_julian conversion. Any other text goes to that
 * conversion unchanged.
 */
#include "time/epoch_text.h"

#include <cstring>

#include "data/date_text.h"
#include "data/number_text.h"
#include "time/calendar.h"

namespace timecal {
namespace {

// YYYY-MM-DD, then optionally 'T' or one blank and hh:mm[:ss], then
// optionally 'Z'. Only UTC: an offset is refused rather than misread.
bool read_iso(const std::string& text, CalendarFields& f, std::string& error) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!data::fixed_digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !data::fixed_digits(text, 5, 2, month) ||
        text[7] != '-' || !data::fixed_digits(text, 8, 2, day))
        return false;
    std::size_t at = 10;
    if (at < text.size() && (text[at] == 'T' || text[at] == 't' || text[at] == ' ')) {
        if (!data::fixed_digits(text, at + 1, 2, hour) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !data::fixed_digits(text, at + 4, 2, minute))
            return false;
        // Past "Thh:mm", six characters.
        at += 6;
        if (at < text.size() && text[at] == ':') {
            if (!data::fixed_digits(text, at + 1, 2, second)) return false;
            at += 3;
        }
    }
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) ++at;
    // Anything left, such as an offset or a fraction of a second, is refused.
    if (at != text.size()) {
        error = "--epoch " + text + ": only UTC is taken (end it with Z or nothing), whole seconds";
        return false;
    }
    const bool in_year = month >= 1 && month <= 12;
    // The month's last day: the day before the next month's first.
    const int last_day = in_year ? civil_from_days(days_from_civil(year + month / 12, month % 12 + 1, 1) - 1).day : 0;
    if (!in_year || day < 1 || day > last_day || hour > 23 || minute > 59 || second > 59) {
        error = "--epoch " + text + " is no date and time of the calendar";
        return false;
    }
    // The month is stored counted from zero, as an index into the month names.
    f = CalendarFields{year, month - 1, day, hour, minute, second};
    return true;
}

}  // namespace

bool read_epoch_text(const std::string& text, std::int64_t now_seconds, JulianDay& jd, std::string& error) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "now") {
        jd = julian_day_at(now_seconds);
        return true;
    }
    error.clear();
    // Zero-filled, so text copied in below ends with a terminating zero; fewer than 40 characters
    // always leaves room for it.
    char line[64] = {};
    if (text.size() >= 4 && text[4] == '-') {
        // The same instant in the date form, read as the classic text is:
        // both spellings give one Julian day to the last bit.
        CalendarFields f{};
        if (!read_iso(text, f, error)) {
            if (error.empty()) error = std::string("--epoch is not like ") + EpochForms;
            return false;
        }
        data::LineWriter w(line, sizeof line);
        w.integer(f.day, 2, true).text(data::MonthNames[f.month_index]).integer(f.year, 4, true).put(' ');
        w.integer(f.hour, 2, true).integer(f.minute, 2, true).integer(f.second, 2, true);
    } else {
        if (text.size() >= 40) {
            error = std::string("--epoch is not like ") + EpochForms;
            return false;
        }
        std::memcpy(line, text.data(), text.size());
    }
    // Starts nonzero, and only a conversion that sets it to 0 is accepted.
    std::int16_t status = 1;
    JulianDay value = 0.0;
    data::text_to_julian(line, value, status, 0);
    if (status != 0) {
        error = std::string("--epoch is not like ") + EpochForms;
        return false;
    }
    jd = value;
    return true;
}

}  // namespace timecal
