/*
 * Turns station text into the station record in two ways. read_station_text parses "field = value"
 * lines into a fresh record, reads numbers with read_finite and whole-number fields through fits,
 * then checks the final position with position_usable. apply_station_position checks the typed
 * call, hemisphere angles, height and TZ zone, and only then writes them into the given record,
 * leaving its other fields alone.
 */
#include "data/station_text.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "data/number_text.h"

namespace data {
namespace {

std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    const std::size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// A whole number the field can hold (the cast would be undefined otherwise).
template <typename Int>
bool fits(double v, const std::string& key, std::string& error) {
    // The value must have no fraction and lie within Int's range: for a 16-bit field, 2.5 and
    // 40000 are both refused, and the message gives the range.
    if (v == std::floor(v) && v >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        v <= static_cast<double>(std::numeric_limits<Int>::max()))
        return true;
    error = key + " needs a whole number from " + std::to_string(static_cast<long long>(std::numeric_limits<Int>::min())) +
            " to " + std::to_string(static_cast<long long>(std::numeric_limits<Int>::max()));
    return false;
}

constexpr double MaxLatitude = 90.0;
constexpr double MaxLongitude = 180.0;
constexpr double LowestHeight = -1000.0;   // m; the Dead Sea shore is at -430
constexpr double HighestHeight = 10000.0;  // m; above Everest
constexpr std::size_t MaxCall = sizeof QthRecord::call - 1;
constexpr std::size_t MaxZone = sizeof QthRecord::timeZone - 1;

// Digits with at most one decimal point ("51.48", "0.5", "180"); no sign,
// no exponent, so that the hemisphere letter alone gives the direction.
bool read_unsigned_decimal(const std::string& text, double& value) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    // Two decimal points or a lone point are refused here; "5." and ".5" go on to read_finite.
    if (text.find('.') != text.rfind('.') || text == ".") return false;
    return data::read_finite(text, value);
}

// An angle with its hemisphere letter ("51.48N", "151.21E"). `toward` and
// `away` are the letters of the positive and negative directions. Returns
// the signed angle, or a refusal in `error`.
bool read_hemisphere_angle(const std::string& option, const std::string& text, char toward, char away, double limit,
                           double& degrees, std::string& error) {
    const std::string example = option == "--lat" ? "51.48N or 33.87S" : "151.21E or 0.01W";
    const char last = text.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    double value = 0.0;
    // A number with no letter, signed or not ("51.48", "-0.01"), is refused with a hint rather
    // than read as one hemisphere by default.
    if (read_unsigned_decimal(text, value) || (!text.empty() && (text[0] == '-' || text[0] == '+') &&
                                                read_unsigned_decimal(text.substr(1), value))) {
        error = option + " " + text + " needs a hemisphere letter, like " + example +
                (option == "--lon" ? " (the station record counts longitude west; the letter says which way)" : "");
        return false;
    }
    // The last character, in either case, must be one of the two letters and the rest an unsigned
    // decimal, so "N51.48" and "51.48NN" fail.
    if ((last != toward && last != away) || !read_unsigned_decimal(text.substr(0, text.size() - 1), value)) {
        error = option + " " + text + " is not an angle in degrees with a hemisphere letter, like " + example;
        return false;
    }
    // The limit applies to the magnitude: 90.5N is refused and 180E is allowed.
    if (value > limit) {
        error = option + " " + text + " is beyond " + std::to_string(static_cast<int>(limit)) + " degrees";
        return false;
    }
    degrees = last == toward || value == 0.0 ? value : -value;  // 0S and 0E are +0, not -0
    return true;
}

// Longitude counted west from 0 up to (not including) 360, as the station
// record holds it: 0.01W is 0.01, 151.21E is 208.79.
double west_longitude(double signed_west) { return signed_west < 0.0 ? 360.0 + signed_west : signed_west; }

// Metres above sea level, a plain decimal number that may be negative.
bool read_height(const std::string& text, double& metres) {
    const bool below = !text.empty() && text[0] == '-';
    if (!read_unsigned_decimal(below ? text.substr(1) : text, metres)) return false;
    // A "-0" height stays +0. A lone "-" leaves empty text, which read_unsigned_decimal refuses.
    if (below && metres != 0.0) metres = -metres;
    return metres >= LowestHeight && metres <= HighestHeight;
}

}  // namespace

bool apply_station_position(const StationPosition& r, QthRecord& q, std::string& error) {
    for (char c : r.call) {
        if (c < 32 || c > 126) {
            error = "--call takes letters, digits and the usual signs, not control or non-ASCII characters";
            return false;
        }
    }
    if (r.call.size() > MaxCall) {
        error = "--call " + r.call + " is " + std::to_string(r.call.size()) + " characters; the station record holds " +
                std::to_string(MaxCall);
        return false;
    }
    // Nothing is written to q until every value below has passed, which is how q stays as it was
    // on a refusal.
    double latitude = 0.0, west = 0.0, height = 0.0;
    if (!read_hemisphere_angle("--lat", r.lat, 'N', 'S', MaxLatitude, latitude, error)) return false;
    if (!read_hemisphere_angle("--lon", r.lon, 'W', 'E', MaxLongitude, west, error)) return false;
    if (!read_height(r.height, height)) {
        error = "--height " + r.height + " is not a height in metres above sea level from -1000 to 10000";
        return false;
    }
    // The zone must be 1 to MaxZone characters of letters, digits and the listed TZ signs. Letters
    // are then made upper case, so "cet-1" is stored as "CET-1".
    if (r.zone.empty() || r.zone.size() > MaxZone ||
        r.zone.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-:,.<>") !=
            std::string::npos) {
        error = "--tz " + r.zone + " is not a time zone of at most 7 characters in the TZ form, like UTC, CET-1 or EST5EDT";
        return false;
    }
    std::string zone = r.zone;
    for (char& c : zone) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Zeroing the whole field first leaves no bytes of a longer earlier call after the new
    // terminator; timeZone is cleared the same way below.
    std::memset(q.call, 0, sizeof q.call);
    set_field(q.call, r.call.c_str());
    q.latitude = latitude;
    // 151.21E reads as -151.21 west and is stored as 208.79.
    q.longitude = west_longitude(west);
    q.height = height;
    std::memset(q.timeZone, 0, sizeof q.timeZone);
    set_field(q.timeZone, zone.c_str());
    return true;
}


bool read_station_text(std::istream& in, QthRecord& q, std::string& error) {
    // Every field starts at zero, so a field not named stays zero. On failure, q holds what the
    // earlier lines set.
    q = QthRecord{};
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        line = trim(line);
        // Only a '#' as the first non-blank character makes a comment; in "call = X # y" the '#'
        // stays in the value.
        if (line.empty() || line[0] == '#') continue;
        // The line is split at the first '=', so a value may itself hold '='.
        const std::size_t eq = line.find('=');
        const std::string at = "line " + std::to_string(line_no) + ": ";
        if (eq == std::string::npos) {
            error = at + "expected field = value";
            return false;
        }
        const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        double v = 0;
        // Every value is tried as a number once; only the numeric fields look at the result, and
        // text fields ignore it.
        const bool numeric = read_finite(value, v);
        // A field that needs a number, and a whole one of its type.
        auto number = [&](double& field) {
            if (!numeric) error = at + key + " needs a number";
            else field = v;
            return numeric;
        };
        auto whole = [&](auto& field) {
            using Int = std::remove_reference_t<decltype(field)>;
            if (!numeric) {
                error = at + key + " needs a number";
                return false;
            }
            if (!fits<Int>(v, key, error)) return false;
            field = static_cast<Int>(v);
            return true;
        };
        bool ok = true;
        // A field named twice takes its last value. satGroup and cityGroup keep only the first
        // character of theirs, or 0 when the value is empty.
        if (key == "call") set_field(q.call, value.c_str());
        else if (key == "latitude") ok = number(q.latitude);
        else if (key == "longitude") ok = number(q.longitude);
        else if (key == "height") ok = number(q.height);
        else if (key == "changeAngle") ok = number(q.changeAngle);
        else if (key == "linesPerPage") ok = whole(q.linesPerPage);
        else if (key == "timeZone") set_field(q.timeZone, value.c_str());
        else if (key == "comPort0") set_field(q.comPort0, value.c_str());
        else if (key == "comPort1") set_field(q.comPort1, value.c_str());
        else if (key == "rotor") set_field(q.rotor, value.c_str());
        else if (key == "graphics") set_field(q.graphics, value.c_str());
        else if (key == "satGroup") q.satGroup = value.empty() ? 0 : value[0];
        else if (key == "cityGroup") q.cityGroup = value.empty() ? 0 : value[0];
        else if (key == "upColor") ok = whole(q.upColor);
        else if (key == "downColor") ok = whole(q.downColor);
        else {
            error = at + "unknown field " + key;
            return false;
        }
        if (!ok) return false;
    }
    // The position is judged once all lines are read, on the final values, so a latitude never
    // given is judged as 0.
    if (!position_usable(q.latitude, q.longitude, q.height)) {
        error = "the station's latitude must lie within +-90, longitude within +-360 and height within +-100000 m";
        return false;
    }
    return true;
}

}  // namespace data
