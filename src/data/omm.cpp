/*
 * Reads and writes mean-elements messages as CSV and keeps the companion file of full element sets
 * beside a satellite file. read_omm_csv takes the first non-blank record as the header, maps each
 * column to a field number with omm_field_index, requires every field in RequiredFields through a
 * bit mask checked by omm_missing_field, and then fills one OmmRecord per record through
 * set_omm_field. load_companion and save_companion pass records through put_companion_record, so
 * the companion holds one row per catalogue number in ascending order. find_companion_record
 * matches a catalogue number and an epoch within one second, and the two epoch converters link ISO
 * text with Julian days.
 */
#include "data/omm.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "data/catalog_number.h"
#include "data/number_text.h"
#include "data/tables.h"
#include "time/calendar.h"

namespace data {

// A field's number is its index here and must equal its Field enumerator; the readers keep a bit
// 1u << field per field, so all seventeen fit in a 32-bit mask.
const char* const OmmKeywords[OmmFieldCount] = {
    "OBJECT_NAME",    "OBJECT_ID",         "EPOCH",          "MEAN_MOTION",    "ECCENTRICITY",        "INCLINATION",
    "RA_OF_ASC_NODE", "ARG_OF_PERICENTER", "MEAN_ANOMALY",   "EPHEMERIS_TYPE", "CLASSIFICATION_TYPE", "NORAD_CAT_ID",
    "ELEMENT_SET_NO", "REV_AT_EPOCH",      "BSTAR",          "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT",
};

namespace {

// The order must follow OmmKeywords exactly, since RequiredFields, set_omm_field's switch and the
// header bit mask all use these values as indexes.
enum Field : int {
    ObjectName, ObjectId, Epoch, MeanMotion, Eccentricity, Inclination, RaOfAscNode, ArgOfPericenter,
    MeanAnomaly, EphemerisType, ClassificationType, NoradCatId, ElementSetNo, RevAtEpoch, Bstar,
    MeanMotionDot, MeanMotionDdot,
};

// What an orbit cannot do without.
constexpr int RequiredFields[] = {NoradCatId, Epoch, MeanMotion, Eccentricity, Inclination,
                                  RaOfAscNode, ArgOfPericenter, MeanAnomaly};

// A trailing '\r' is also dropped, so a keyword or value ending a CRLF line still matches and
// parses.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// A number's text without blanks, quotes or a leading '+'.
std::string_view number_text(std::string_view text) {
    text = trimmed(text);
    // Quotes are removed only when they sit at both ends, then blanks inside them are trimmed too:
    // `" 25544 "` gives "25544".
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = trimmed(text.substr(1, text.size() - 2));
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

// Whole text a finite decimal number, independent of the C locale.
bool parse_double(std::string_view text, double& value) {
    return read_finite(number_text(text), value);
}

bool parse_integer(std::string_view text, std::int64_t& value) {
    text = number_text(text);
    if (text.empty()) return false;
    std::int64_t v = 0;
    // from_chars fails on values outside int64 and stops at the first non-digit, so the end check
    // rejects text such as "25544x".
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = v;
    return true;
}

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12; iso_epoch_to_julian tests the month range first and only then calls this.
int days_in_month(int y, int m) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap_year(y) ? 29 : days[m - 1];
}

// Shortest text that reads back as the same double.
std::string number(double value) {
    // Without a format, to_chars writes the shortest text that reads back as the same double; it
    // may use an exponent, which read_finite accepts.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text) {
    // Each quote inside is doubled: a"b is written as "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// Splits one CSV record starting at `at` into `fields` (their storage is
// kept from record to record); quoted fields may hold commas, doubled
// quotes and line ends. `at` moves past the record's line end. Runs of
// plain characters are copied whole.
void csv_record(std::string_view text, std::size_t& at, std::vector<std::string>& fields) {
    // count is the number of fields in this record; the vector's strings are reused across
    // records, and the resize at the end drops fields left over from a longer earlier record.
    std::size_t count = 1;
    if (fields.empty()) fields.emplace_back();
    fields[0].clear();
    bool quoted = false;
    while (at < text.size()) {
        std::string& field = fields[count - 1];
        if (quoted) {
            const std::size_t quote = text.find('"', at);
            // An unclosed quote takes the rest of the text into the field and ends the record.
            if (quote == std::string_view::npos) {
                field.append(text.substr(at));
                at = text.size();
                break;
            }
            field.append(text.substr(at, quote - at));
            at = quote + 1;
            // Inside quotes, a doubled quote gives one quote and quoting goes on; any other quote
            // closes the quoted part.
            if (at < text.size() && text[at] == '"') {
                field += '"';
                ++at;
            } else {
                quoted = false;
            }
            continue;
        }
        std::size_t stop = text.find_first_of(",\"\r\n", at);
        if (stop == std::string_view::npos) stop = text.size();
        field.append(text.substr(at, stop - at));
        at = stop;
        if (at == text.size()) break;
        // A '\r' outside quotes is dropped without ending the record, so CRLF records end at the
        // '\n'. A quote in mid-field starts a quoted part: ab"c,d" gives the single field abc,d.
        const char c = text[at++];
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            if (fields.size() == count) fields.emplace_back();
            fields[count++].clear();
        } else if (c == '\n') {
            break;
        }
    }
    fields.resize(count);
}

// An empty line, or one holding only blanks, splits into a single empty field; a line of only ","
// is two fields and is not blank.
bool blank_line(const std::vector<std::string>& fields) {
    return fields.size() == 1 && trimmed(fields[0]).empty();
}

std::string line_text(std::size_t line) { return "line " + std::to_string(line); }

}  // namespace

// The match is exact and case-sensitive after trimming.
int omm_field_index(std::string_view keyword) {
    keyword = trimmed(keyword);
    for (int i = 0; i < OmmFieldCount; ++i)
        if (keyword == OmmKeywords[i]) return i;
    return -1;
}

bool set_omm_field(OmmRecord& r, int field, std::string_view value) {
    value = trimmed(value);
    std::int64_t whole = 0;
    switch (field) {
    case ObjectName: r.objectName = std::string(value); return true;
    case ObjectId: r.objectId = std::string(value); return true;
    case Epoch:
        // epochText is stored only when the date parses, so it always matches epoch.
        if (!iso_epoch_to_julian(value, r.epoch)) return false;
        r.epochText = std::string(value);
        return true;
    case MeanMotion: return parse_double(value, r.meanMotion);
    case Eccentricity: return parse_double(value, r.eccentricity);
    case Inclination: return parse_double(value, r.inclination);
    case RaOfAscNode: return parse_double(value, r.raOfAscNode);
    case ArgOfPericenter: return parse_double(value, r.argOfPericenter);
    case MeanAnomaly: return parse_double(value, r.meanAnomaly);
    case EphemerisType:
        // Integer fields are range-checked after parsing; on any failure the record keeps its
        // previous value.
        if (!parse_integer(value, whole) || whole < 0 || whole > 9) return false;
        r.ephemerisType = static_cast<int>(whole);
        return true;
    case ClassificationType:
        if (value.size() != 1 || value[0] < 'A' || value[0] > 'Z') return false;
        r.classificationType = value[0];
        return true;
    case NoradCatId:
        if (!parse_integer(value, whole) || whole < 1 || whole > MaxCatalogNumber) return false;
        r.noradCatId = whole;
        return true;
    case ElementSetNo:
        if (!parse_integer(value, whole) || whole < 0 || whole > MaxCatalogNumber) return false;
        r.elementSetNo = whole;
        return true;
    case RevAtEpoch:
        if (!parse_integer(value, whole) || whole < 0 || whole > MaxCatalogNumber) return false;
        r.revAtEpoch = whole;
        return true;
    case Bstar: return parse_double(value, r.bstar);
    case MeanMotionDot: return parse_double(value, r.meanMotionDot);
    case MeanMotionDdot: return parse_double(value, r.meanMotionDdot);
    // A field number outside 0 to 16, such as -1, is refused.
    default: return false;
    }
}

// Fields are checked in RequiredFields order, so a mask that lacks both EPOCH and MEAN_MOTION
// gives "EPOCH".
std::string omm_missing_field(std::uint32_t seen) {
    for (int field : RequiredFields)
        if (!(seen & (1u << field))) return OmmKeywords[field];
    return {};
}

bool iso_epoch_to_julian(std::string_view text, double& julian_day) {
    text = trimmed(text);
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.remove_suffix(1);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!data::fixed_digits(text, 0, 4, year) || text.size() < 5 || text[4] != '-') return false;
    std::size_t at = 5;
    // A '-' at index 7 marks a calendar date ("2020-10-13"); otherwise three digits at index 5 are
    // a day of year.
    if (text.size() >= 8 && text[7] == '-') {
        if (!data::fixed_digits(text, 5, 2, month) || !data::fixed_digits(text, 8, 2, day)) return false;
        if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
        at = 10;
    } else {
        // Day of year: 2020-287T...
        int ordinal = 0;
        if (!data::fixed_digits(text, 5, 3, ordinal) || ordinal < 1 || ordinal > (leap_year(year) ? 366 : 365)) return false;
        month = 1;
        day = ordinal;
        at = 8;
    }
    double fraction = 0;
    if (at < text.size()) {
        if (text[at] != 'T' && text[at] != 't' && text[at] != ' ') return false;
        // The size test makes sure text[at + 3] exists; fixed_digits has already checked the
        // hour's bounds.
        if (!data::fixed_digits(text, at + 1, 2, hour) || text.size() < at + 4 || text[at + 3] != ':' ||
            !data::fixed_digits(text, at + 4, 2, minute))
            return false;
        at += 6;
        if (at < text.size()) {
            if (text[at] != ':' || !data::fixed_digits(text, at + 1, 2, second)) return false;
            at += 3;
            if (at < text.size()) {
                // The fraction must be a point followed by at least one digit and nothing else;
                // the leading "0" turns ".472320" into an ordinary decimal for parse_double.
                if (text[at] != '.' || at + 1 == text.size()) return false;
                std::string_view rest = text.substr(at);
                for (char c : rest.substr(1))
                    if (c < '0' || c > '9') return false;
                std::string zero_led = "0" + std::string(rest);
                if (!parse_double(zero_led, fraction)) return false;
            }
        }
        // 60 seconds only for a leap second; nothing later than that.
        if (hour > 23 || minute > 59 || second > 60) return false;
    }
    const std::int64_t days = timecal::days_from_civil(year, month, day);
    const double seconds = hour * 3600.0 + minute * 60.0 + second + fraction;
    julian_day = timecal::UnixEpochJulianDay + static_cast<double>(days) + seconds / 86400.0;
    return true;
}

int read_omm_csv(std::string_view text, std::vector<OmmRecord>& records, std::string& error) {
    std::size_t at = 0;
    // Skip a UTF-8 byte order mark and blank lines before the header.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
    std::vector<std::string> header;
    while (at < text.size()) {
        csv_record(text, at, header);
        if (!blank_line(header)) break;
    }
    std::vector<int> columns;
    std::uint32_t header_fields = 0;
    for (const std::string& name : header) {
        const int field = omm_field_index(name);
        columns.push_back(field);
        // columns holds -1 for unknown names, so their values are skipped below.
        if (field >= 0) header_fields |= 1u << field;
    }
    if (header_fields == 0 || !omm_missing_field(header_fields).empty()) {
        error = header_fields == 0 ? "no OMM column header"
                                   : "the column header lacks " + omm_missing_field(header_fields);
        return OmmNoHeader;
    }
    // The line a record starts on, counted once over the text as the
    // records go by (counting from the start for each record took hours on
    // a reply of a few megabytes).
    std::size_t line = 1, counted_to = 0;
    std::vector<std::string> fields;
    while (at < text.size()) {
        const std::size_t start = at;
        csv_record(text, at, fields);
        if (blank_line(fields)) continue;
        line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted_to),
                                                    text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
        counted_to = start;
        // A record must have exactly the header's number of fields, so a trailing comma makes a
        // record bad.
        if (fields.size() != columns.size()) {
            error = line_text(line) + ": " + std::to_string(fields.size()) + " fields where the header has " +
                    std::to_string(columns.size());
            return OmmBadRecord;
        }
        OmmRecord record;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (columns[i] < 0) continue;
            // When a known field appears in two columns, the later column's value wins.
            if (!set_omm_field(record, columns[i], fields[i])) {
                error = line_text(line) + ": " + OmmKeywords[columns[i]] + " \"" + fields[i] + "\" is not valid";
                return OmmBadRecord;
            }
        }
        // Records read before a bad one remain appended to `records` when the function returns an
        // error.
        records.push_back(std::move(record));
    }
    return OmmRead;
}

std::string write_omm_csv(const std::vector<OmmRecord>& records) {
    std::string out = OmmCsvHeader;
    out += '\n';
    for (const OmmRecord& r : records) {
        // The order must match OmmCsvHeader. Only the three text fields are quoted when needed,
        // and doubles go through number() so they read back exactly.
        const std::string fields[OmmFieldCount] = {
            csv_field(r.objectName),
            csv_field(r.objectId),
            csv_field(r.epochText),
            number(r.meanMotion),
            number(r.eccentricity),
            number(r.inclination),
            number(r.raOfAscNode),
            number(r.argOfPericenter),
            number(r.meanAnomaly),
            std::to_string(r.ephemerisType),
            std::string(1, r.classificationType),
            std::to_string(r.noradCatId),
            std::to_string(r.elementSetNo),
            std::to_string(r.revAtEpoch),
            number(r.bstar),
            number(r.meanMotionDot),
            number(r.meanMotionDdot),
        };
        for (int i = 0; i < OmmFieldCount; ++i) {
            if (i) out += ',';
            out += fields[i];
        }
        out += '\n';
    }
    return out;
}

std::string julian_to_iso_epoch(double julian_day) {
    // Rounding to whole microseconds before the split lets 59.9999996 s carry into the next minute
    // instead of printing 60.
    if (!std::isfinite(julian_day) || julian_day < 1721425.5 || julian_day > 5373484.5) return {};  // years 1-9999
    // Whole microseconds since 1970, then the civil date of the day.
    const double micro = std::round((julian_day - timecal::UnixEpochJulianDay) * 86400e6);
    const std::int64_t total = static_cast<std::int64_t>(micro);
    std::int64_t days = total / 86400000000LL;
    std::int64_t rest = total % 86400000000LL;
    // This makes the division a floor for dates before 1970: total = -1 gives days = -1 and rest =
    // 86399999999, that is 1969-12-31T23:59:59.999999.
    if (rest < 0) {
        rest += 86400000000LL;
        --days;
    }
    const timecal::CivilDate date = timecal::civil_from_days(days);
    const long long year = date.year;
    const int month = date.month, day = date.day;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%06d", year, month, day,
                  static_cast<int>(rest / 3600000000LL), static_cast<int>(rest / 60000000LL % 60),
                  static_cast<int>(rest / 1000000 % 60), static_cast<int>(rest % 1000000));
    return text;
}

void omm_to_sat_record(const OmmRecord& omm, SatRecord& record) {
    std::string_view name = trimmed(omm.objectName);
    // The name is trimmed and cut to its first 15 characters.
    set_field(record.name, std::string(name.substr(0, 15)).c_str());
    set_field(record.satId, sat_id_text(omm.noradCatId, omm.elementSetNo).c_str());
    record.epoch = omm.epoch;
    record.inclination = omm.inclination;
    record.raan = omm.raOfAscNode;
    record.eccentricity = omm.eccentricity;
    record.argPerigee = omm.argOfPericenter;
    record.meanAnomaly = omm.meanAnomaly;
    record.meanMotion = omm.meanMotion;
    // Only the first mean-motion derivative is kept as drag; B*, the second derivative, the
    // ephemeris type and the designator stay only in the companion.
    record.drag = omm.meanMotionDot;
    // set_omm_field keeps revAtEpoch at or below MaxCatalogNumber, but a record filled directly
    // may hold more, so the value is capped before narrowing.
    record.orbitRev = static_cast<std::int32_t>(std::min<std::int64_t>(omm.revAtEpoch, INT32_MAX));
}

std::string companion_path(std::string_view kepfile) { return std::string(kepfile) + ".omm.csv"; }

int load_companion(std::string_view kepfile, std::vector<OmmRecord>& records, std::string& error) {
    // Clearing first leaves `records` empty on every error return, and on a missing or empty file.
    records.clear();
    const std::string path = companion_path(kepfile);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) return OmmRead;
        error = path + ": " + std::strerror(errno);
        return OmmFileError;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = path + ": read error";
        return OmmFileError;
    }
    std::vector<OmmRecord> read;
    const std::string content = text.str();
    if (content.empty()) return OmmRead;
    const int result = read_omm_csv(content, read, error);
    if (result != OmmRead) {
        error = path + ": " + error;
        return result;
    }
    // Passing each row through put_companion_record sorts them and keeps one per catalogue number,
    // the later row winning.
    for (const OmmRecord& r : read) put_companion_record(records, r);
    return OmmRead;
}

void put_companion_record(std::vector<OmmRecord>& records, const OmmRecord& record) {
    // The binary search needs `records` sorted by catalogue number with no duplicates, and each
    // put keeps it that way; each insertion moves the later elements.
    auto place = std::lower_bound(records.begin(), records.end(), record.noradCatId,
                                  [](const OmmRecord& r, std::int64_t id) { return r.noradCatId < id; });
    if (place != records.end() && place->noradCatId == record.noradCatId) *place = record;
    else records.insert(place, record);
}

int save_companion(std::string_view kepfile, const std::vector<OmmRecord>& records, std::string& error) {
    std::vector<OmmRecord> rows;
    rows.reserve(records.size());
    // Rebuilding through put_companion_record lets the caller pass an unsorted vector with
    // duplicates.
    for (const OmmRecord& r : records) put_companion_record(rows, r);
    const std::string text = write_omm_csv(rows);
    const std::string path = companion_path(kepfile);
    if (write_file_atomically(path.c_str(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error) !=
        0)
        return OmmFileError;
    return OmmRead;
}

bool same_epoch(double a, double b) {
    // One second is about 1.157e-5 day, which covers the rounding of an epoch kept to 1e-8 day.
    constexpr double OneSecond = 1.0 / 86400.0;  // day
    return std::fabs(a - b) <= OneSecond;
}

const OmmRecord* find_companion_record(const std::vector<OmmRecord>& records, std::int64_t catalog, double epoch) {
    // A linear scan; the first row matching both catalogue number and epoch is returned.
    for (const OmmRecord& r : records)
        if (r.noradCatId == catalog && same_epoch(r.epoch, epoch)) return &r;
    return nullptr;
}

}  // namespace data
