/*
 * Parses AMSAT verbose and NASA two-line element sets from a FILE into SatRecord fields, using
 * numeric helpers that do not depend on the C locale. read_element_line supplies every line; it
 * accepts any of the three line ends and cuts long lines. The AMSAT reader expects its keyword
 * lines in the order of AmsatKeywords and reads each value from a fixed column. The NASA reader
 * checks each line's check digit, builds satId from the catalogue field and the element set
 * number, and can also fill an OmmRecord with what the record has no room for. Epochs from both
 * formats become day-of-year text through epoch_text and then Julian days through text_to_julian
 * with field checks on.
 */
#include "data/element_readers.h"

#include <cfloat>
#include <charconv>
#include <cstring>
#include <string>

#include "data/catalog_number.h"
#include "data/date_text.h"

namespace data {

namespace {

// Entry i is checked for line i of a set, and the switch in read_amsat_set uses the same indices.
// The trailing blanks belong to each keyword that strstr looks for.
constexpr const char* AmsatKeywords[12] = {
    "Satellite: ",    "Catalog number: ", "Epoch time: ",      "Element set:  ",
    "Inclination:  ", "RA of node:  ",    "Eccentricity:  ",   "Arg of perigee:  ",
    "Mean anomaly:  ", "Mean motion:  ",  "Decay rate:  ",     "Epoch rev:  ",
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The same characters isspace accepts in the C locale, without depending on the locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The text from a column (from 1) on; empty when the line is shorter.
std::string_view from_column(const char* line, std::size_t column) {
    std::size_t length = std::strlen(line);
    // Columns count from 1. A column of 0 makes column - 1 wrap to the largest size_t, so it also
    // yields empty text.
    if (column - 1 >= length) return {};
    return std::string_view(line + column - 1, length - (column - 1));
}

// At most `count` characters from a column.
std::string_view columns(const char* line, std::size_t column, std::size_t count) {
    std::string_view text = from_column(line, column);
    // substr clamps the count, so a short line gives fewer characters and no error.
    return text.substr(0, count);
}

std::string_view strip_trailing_blanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Copies text into a record field, cut to fit; the rest of the field is zeroed.
template <std::size_t N>
void store(char (&field)[N], std::string_view text) {
    std::memset(field, 0, N);
    // At most N - 1 characters are copied, so the field always ends in a zero. For example, 20
    // characters into a 16-byte field keep the first 15.
    if (!text.empty()) std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

// The view is copied into a std::string because decimal_value needs text that ends in a zero byte.
double number_in(std::string_view text) { return decimal_value(std::string(text).c_str()); }

// Converts a day-of-year epoch with the strict checks typed text gets.
bool convert_epoch(const std::string& text, double& epoch) {
    // The text is copied because text_to_julian upper-cases it in place. Passing 0 as `trusted`
    // turns on its field checks.
    std::string work = text;
    std::int16_t status = 1;
    double jd = 0.0;
    data::text_to_julian(work.data(), jd, status, 0);
    if (status != 0) return false;
    epoch = jd;
    return true;
}

// Reads the next line of an AMSAT set and checks its keyword.
int keyword_line(std::FILE* in, char (&line)[LineBufferSize], int index) {
    if (!read_element_line(in, line)) return EndOfInput;
    if (!std::strstr(line, AmsatKeywords[index])) return MissingKeyword;
    return SetRead;
}

}  // namespace

bool read_element_line(std::FILE* in, char (&line)[LineBufferSize]) {
    std::size_t n = 0;
    int c = 0;
    bool any = false;
    while ((c = std::getc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            // A line ends with LF, CRLF or a lone CR (old Macintosh files).
            const int next = std::getc(in);
            if (next != '\n' && next != EOF) std::ungetc(next, in);
            break;
        }
        // Characters past LineMaxChars are still read and dropped, so the next call starts at the
        // following line. n reaches at most 78, and the zero at line[78] fits the 80-byte buffer.
        if (n < LineMaxChars) line[n++] = static_cast<char>(c);
    }
    // A blank line sets `any` through its line end and returns true with empty text. Only end of
    // file before any character returns false.
    if (!any) {
        line[0] = 0;
        return false;
    }
    line[n] = 0;
    return true;
}

double decimal_value(const char* text) {
    const char* p = text;
    while (is_space(*p)) ++p;
    const char* start = p;
    bool negative = false;
    // The sign is handled here, and from_chars gets only the digits onward, because from_chars
    // does not accept a leading '+'.
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* mantissa = p;
    // It counts the integer digits from the first nonzero one on, or goes down by one for each
    // fraction zero before the first nonzero digit. It is clamped at ±100000. Example: "0.00012"
    // gives -3, and "0.00012e5" gives 2.
    int leading_exponent = 0;  // rough decimal exponent, to tell overflow from underflow
    bool seen_nonzero = false;
    bool digits = false;
    while (is_digit(*p)) {
        digits = true;
        if (*p != '0') seen_nonzero = true;
        if (seen_nonzero && leading_exponent < 100000) ++leading_exponent;
        ++p;
    }
    if (*p == '.') {
        ++p;
        while (is_digit(*p)) {
            digits = true;
            if (!seen_nonzero) {
                if (*p != '0') seen_nonzero = true;
                else if (leading_exponent > -100000) --leading_exponent;
            }
            ++p;
        }
    }
    // Text with no digit at all, such as "-" or ".", gives 0.
    if (!digits) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        bool exponent_negative = false;
        if (*e == '+' || *e == '-') {
            exponent_negative = *e == '-';
            ++e;
        }
        // The exponent is taken only when a digit follows 'e' and its optional sign. "1.5e" stops
        // before the 'e', and from_chars then reads only "1.5".
        if (is_digit(*e)) {
            long exponent = 0;
            while (is_digit(*e)) {
                // Digits past the cap are skipped, so a huge exponent cannot overflow `exponent`.
                if (exponent < 100000) exponent = exponent * 10 + (*e - '0');
                ++e;
            }
            leading_exponent += static_cast<int>(exponent_negative ? -exponent : exponent);
            p = e;
        }
    }
    (void)start;
    double value = 0.0;
    // Only the range up to p is parsed, so any text after the number is ignored.
    auto [end, error] = std::from_chars(mantissa, p, value, std::chars_format::general);
    (void)end;
    // On out of range, from_chars leaves value unchanged, so the result is set here. Example:
    // "123e400" has a rough exponent of 403 and gives DBL_MAX, while "1e-400" gives 0.
    if (error == std::errc::result_out_of_range) value = leading_exponent > 0 ? DBL_MAX : 0.0;
    else if (error != std::errc()) value = 0.0;
    return negative ? -value : value;
}

std::int32_t integer_value(const char* text) {
    const char* p = text;
    while (is_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (is_digit(*p)) {
        // Digits stop adding once the value passes 2147483648. That is enough for clamping with
        // either sign: "-2147483648" comes out as exactly INT32_MIN.
        if (value <= 2147483648LL) value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<std::int32_t>(value);
}

int nasa_check_sum(const char* line) {
    int sum = 0;
    // Covers indices 0 to 67, stopping early at the end of a short line. Letters, blanks, '.' and
    // '+' add nothing.
    for (std::size_t i = 0; i < 68 && line[i] != 0; ++i) {
        if (is_digit(line[i])) sum += line[i] - '0';
        else if (line[i] == '-') sum += 1;
    }
    return sum % 10;
}

bool nasa_line_valid(const char* line, char line_number) {
    // The length check comes first, so line[68] is always inside the string.
    if (std::strlen(line) < 69 || line[0] != line_number || !is_digit(line[68])) return false;
    return nasa_check_sum(line) == line[68] - '0';
}

std::string epoch_text(std::string_view year_digits, std::string_view day) {
    char first = year_digits.empty() ? 0 : year_digits[0];
    // Example: "57" becomes 1957 and "05" becomes 2005. Empty year digits give "20".
    std::string text = first < '6' ? "20" : "19";
    text.append(year_digits);
    text.push_back(' ');
    text.append(day);
    return text;
}

int read_amsat_set(std::FILE* in, data::SatRecord& set) {
    char line[LineBufferSize];
    if (!read_element_line(in, line)) return EndOfInput;
    // The line is consumed even when it starts no set, so a caller can call again to skip it.
    if (!std::strstr(line, AmsatKeywords[0])) return NotSetStart;
    // Cut to 15 characters first, then strip: a 15th blank is lost.
    store(set.name, strip_trailing_blanks(columns(line, 12, 15)));

    std::string sat_id;
    for (int index = 1; index < 12; ++index) {
        // A line without its keyword is consumed and ends the set with MissingKeyword.
        int result = keyword_line(in, line, index);
        if (result != SetRead) return result;
        switch (index) {
        case 1:
            // sat_id keeps the catalogue text so that the element set line can add to it.
            sat_id = strip_trailing_blanks(from_column(line, 17));
            store(set.satId, sat_id);
            break;
        case 2: {
            std::string text = epoch_text(columns(line, 18, 2), strip_trailing_blanks(from_column(line, 20)));
            // A bad epoch is reported as MissingKeyword.
            if (!convert_epoch(text, set.epoch)) return MissingKeyword;
            break;
        }
        case 3:
            // Example: catalogue text "25544" and element set text "999" give "25544 El.#999".
            sat_id += " El.#";
            sat_id += strip_trailing_blanks(from_column(line, 15));
            store(set.satId, sat_id);
            break;
        case 4: set.inclination = number_in(from_column(line, 18)); break;
        case 5: set.raan = number_in(from_column(line, 18)); break;
        case 6: set.eccentricity = number_in(from_column(line, 17)); break;
        case 7: set.argPerigee = number_in(from_column(line, 18)); break;
        case 8: set.meanAnomaly = number_in(from_column(line, 18)); break;
        case 9: set.meanMotion = number_in(from_column(line, 15)); break;
        case 10: set.drag = number_in(columns(line, 17, 26)); break;
        case 11: set.orbitRev = integer_value(std::string(from_column(line, 18)).c_str()); break;
        default: break;
        }
    }
    return SetRead;
}

namespace {

// A two-line field in assumed-decimal exponent form (" 12345-3" is
// 0.12345e-3, "-11606-4" is -0.11606e-4); false when it is not one.
bool assumed_decimal(std::string_view text, double& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // A blank field counts as 0 and is accepted.
    if (text.empty()) {
        value = 0;
        return true;
    }
    std::string mantissa;
    if (text.front() == '-' || text.front() == '+') {
        if (text.front() == '-') mantissa += '-';
        text.remove_prefix(1);
    }
    // The last '+' or '-' after the leading sign begins the exponent. Without one the exponent is
    // 0, so "12345" gives 0.12345.
    const std::size_t sign = text.find_last_of("+-");
    std::string_view digits = sign == std::string_view::npos ? text : text.substr(0, sign);
    std::string_view exponent = sign == std::string_view::npos ? std::string_view("0") : text.substr(sign);
    // The part before the exponent must be all digits.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    mantissa += "0.";
    mantissa += digits;
    mantissa += 'e';
    if (exponent.front() == '+') exponent.remove_prefix(1);
    mantissa += exponent;
    double v = 0;
    auto [end, ec] = std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), v);
    // The whole built text must parse, so trailing junk in the exponent is refused.
    if (ec != std::errc() || end != mantissa.data() + mantissa.size()) return false;
    value = v;
    return true;
}

// The international designator of columns 10-17 ("98067A  ") as an
// OMM writes it ("1998-067A"); empty when the columns are blank.
std::string object_id(std::string_view columns_10_17) {
    const std::string_view text = strip_trailing_blanks(columns_10_17);
    // Fewer than five characters count as blank. Example: "98067A" becomes "1998-067A", with the
    // same year pivot as epoch_text.
    if (text.size() < 5) return {};
    std::string id = text[0] < '6' ? "20" : "19";
    id.append(text.substr(0, 2));
    id += '-';
    id.append(text.substr(2));
    return id;
}

// What the two lines hold beyond the satellite record.
void fill_full_set(const char* line1, const data::SatRecord& set, std::int64_t catalog,
                   OmmRecord& full) {
    // Every field starts from its default, so fields not set below hold OmmRecord's defaults.
    full = OmmRecord{};
    full.objectName = std::string(set.name, field_length(set.name));
    full.objectId = object_id(columns(line1, 10, 8));
    full.epoch = set.epoch;
    full.epochText = julian_to_iso_epoch(set.epoch);
    full.meanMotion = set.meanMotion;
    full.eccentricity = set.eccentricity;
    full.inclination = set.inclination;
    full.raOfAscNode = set.raan;
    full.argOfPericenter = set.argPerigee;
    full.meanAnomaly = set.meanAnomaly;
    // The classification is column 8. Anything but an upper-case letter, or a missing column,
    // gives 'U'.
    const char classification = columns(line1, 8, 1).empty() ? 'U' : line1[7];
    full.classificationType = classification >= 'A' && classification <= 'Z' ? classification : 'U';
    const std::string_view type = columns(line1, 63, 1);
    // The ephemeris type is column 63 when it is a digit, else 0.
    full.ephemerisType = !type.empty() && is_digit(type[0]) ? type[0] - '0' : 0;
    full.noradCatId = catalog;
    full.elementSetNo = integer_value(std::string(columns(line1, 65, 4)).c_str());
    full.revAtEpoch = set.orbitRev;
    // The first derivative is read from the record's drag field, which read_nasa_set takes from
    // column 34.
    full.meanMotionDot = set.drag;
    // The second derivative is columns 45-52 and B* is columns 54-61. A field that does not parse
    // gives 0.
    if (!assumed_decimal(columns(line1, 45, 8), full.meanMotionDdot)) full.meanMotionDdot = 0;
    if (!assumed_decimal(columns(line1, 54, 8), full.bstar)) full.bstar = 0;
}

}  // namespace

// Same reader without the full set.
int read_nasa_set(std::FILE* in, data::SatRecord& set) { return read_nasa_set(in, set, nullptr); }

int read_nasa_set(std::FILE* in, data::SatRecord& set, OmmRecord* full) {
    char line[LineBufferSize];
    if (!read_element_line(in, line)) return EndOfInput;
    // Strip first, then cut to 15 characters: a 15th blank stays.
    store(set.name, strip_trailing_blanks(line).substr(0, 15));

    char line1[LineBufferSize];
    if (!read_element_line(in, line1)) return EndOfInput;
    if (!nasa_line_valid(line1, '1')) {
        // Consume line 2 so that the next read starts at a name line.
        read_element_line(in, line);
        return BadNasaSet;
    }
    char sat_id[48];
    // The catalogue field is columns 3-7 and the element set number is columns 65-68.
    std::string catalog(columns(line1, 3, 5));
    std::string element_set(columns(line1, 65, 4));
    std::int64_t number = 0;
    if (!catalog.empty() && catalog[0] >= 'A' && catalog[0] <= 'Z') {
        // Alpha-5: the record keeps the number whole.
        if (!alpha5_to_number(catalog, number)) {
            read_element_line(in, line);
            return BadNasaSet;
        }
        // The number is written in decimal, left-aligned and not padded to five characters.
        std::snprintf(sat_id, sizeof sat_id, "%lld El.# %-4.4s", static_cast<long long>(number), element_set.c_str());
    } else {
        // The catalogue field is cut or padded to exactly 5 characters and the set number to 4, so
        // the number always sits at the start of satId.
        std::snprintf(sat_id, sizeof sat_id, "%-5.5s El.# %-4.4s", catalog.c_str(), element_set.c_str());
        // A catalogue field that does not convert leaves number at 0, and the full set then
        // carries 0 as its catalogue number.
        if (!alpha5_to_number(catalog, number)) number = 0;
    }
    store(set.satId, sat_id);

    std::string day(columns(line1, 21, 12));
    // Blanks in the first two day characters become zeros. Example: "  5.12345678" becomes
    // "005.12345678".
    for (std::size_t i = 0; i < 2 && i < day.size(); ++i)
        if (day[i] == ' ') day[i] = '0';
    // The year digits are columns 19-20.
    if (!convert_epoch(epoch_text(columns(line1, 19, 2), day), set.epoch)) {
        read_element_line(in, line);
        return BadNasaSet;
    }
    // decimal_value skips the leading blank and stops at the end of the number.
    set.drag = number_in(from_column(line1, 34));

    if (!read_element_line(in, line)) return EndOfInput;
    if (!nasa_line_valid(line, '2')) return BadNasaSet;
    set.inclination = number_in(columns(line, 9, 8));
    set.raan = number_in(columns(line, 18, 8));
    // The decimal point is implied. Example: "0006703" becomes 0.0006703.
    set.eccentricity = number_in("." + std::string(columns(line, 27, 7)));
    set.argPerigee = number_in(columns(line, 35, 8));
    set.meanAnomaly = number_in(columns(line, 44, 8));
    // Mean motion is columns 53-63 and the revolution number is columns 64-68.
    set.meanMotion = number_in(columns(line, 53, 11));
    set.orbitRev = integer_value(std::string(columns(line, 64, 5)).c_str());
    if (full) fill_full_set(line1, set, number, *full);
    return SetRead;
}

int read_element_set(int format, std::FILE* in, data::SatRecord& set) {
    // Any format value other than FormatAmsat is read as two-line sets.
    return format == FormatAmsat ? read_amsat_set(in, set) : read_nasa_set(in, set);
}

}  // namespace data
