// The three file records, encoded field by field at their fixed offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace data {

constexpr std::size_t SatRecordSize = 222;
constexpr std::size_t QthRecordSize = 110;
constexpr std::size_t CityRecordSize = 48;
constexpr int SatSlots = 200;
constexpr int CitySlots = 100;

// One satellite. Text fields are NUL-terminated inside their arrays.
struct SatRecord {
    char name[16];       // first byte 0: empty slot
    char satId[20];      // catalog number, " El.#", element set number
    double epoch;        // JulianDay, UTC
    double inclination;  // deg
    double raan;         // deg
    double eccentricity;
    double argPerigee;   // deg
    double meanAnomaly;  // deg
    double meanMotion;   // rev/day
    double drag;         // rev/day^2, as the element source states it
    double bahnLat;      // deg
    double bahnLong;     // deg
    std::int32_t orbitRev;
    char modeText[40];
    char freqText[50];
    std::int16_t stabType;
    std::int16_t modeType;
    char groups[8];
};

// The user's own station and preferences.
struct QthRecord {
    char call[12];
    double latitude;     // deg north
    double longitude;    // deg west
    double height;       // m
    double changeAngle;  // deg
    std::int16_t linesPerPage;
    char timeZone[8];
    char comPort0[20];
    char comPort1[20];
    char rotor[6];
    char graphics[4];
    char satGroup;
    char cityGroup;
    std::uint16_t upColor;
    std::uint16_t downColor;
};

// Another observer location.
struct CityRecord {
    char name[16];       // first byte 0: empty slot
    double latitude;     // deg north
    double longitude;    // deg west
    double height;       // m
    char groups[8];
};

using SatBytes = std::array<std::uint8_t, SatRecordSize>;
using QthBytes = std::array<std::uint8_t, QthRecordSize>;
using CityBytes = std::array<std::uint8_t, CityRecordSize>;

SatBytes encode(const SatRecord& r);
QthBytes encode(const QthRecord& r);
CityBytes encode(const CityRecord& r);
SatRecord decode_sat(const std::uint8_t* bytes);
QthRecord decode_qth(const std::uint8_t* bytes);
CityRecord decode_city(const std::uint8_t* bytes);

inline bool is_empty(const SatRecord& r) { return r.name[0] == 0; }

// Element sets more than this many days older than the instant the tools
// compute for get a warning: their passes look believable but drift.
constexpr double StaleElementDays = 14.0;

// What a station or a city may hold: the one rule of start-up, the
// editors and the tools. A place every computation can use: each value
// within its limits, none of them NaN. (The editors' forms take a narrower
// longitude, 0 up to 360, inside these limits.)
struct PlaceLimit {
    double low, high;  // both included
};
constexpr PlaceLimit LatitudeLimit{-90.0, 90.0};        // degrees north
constexpr PlaceLimit LongitudeLimit{-360.0, 360.0};     // degrees west
constexpr PlaceLimit HeightLimit{-100000.0, 100000.0};  // metres above sea level
inline bool within(const PlaceLimit& limit, double value) { return value >= limit.low && value <= limit.high; }

enum class PlaceField { None, Latitude, Longitude, Height };
// The first value, in the order latitude, longitude, height, that is out of
// its limits; None for a usable place.
PlaceField unusable_place_field(double latitude, double longitude, double height);
bool position_usable(double latitude, double longitude, double height);
inline bool is_empty(const CityRecord& r) { return r.name[0] == 0; }

// Length of a text field, never reading past its array even without a NUL.
template <std::size_t N>
std::size_t field_length(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != 0) ++n;
    return n;
}

// A text field as a string (never read past its array) ...
template <std::size_t N>
std::string field_string(const char (&field)[N]) {
    return std::string(field, field_length(field));
}

// ... and without the blanks that pad it.
template <std::size_t N>
std::string trimmed_field_string(const char (&field)[N]) {
    std::size_t n = field_length(field);
    while (n > 0 && field[n - 1] == ' ') --n;
    return std::string(field, n);
}

// Copy text into a field, cut to fit, always NUL-terminated; the bytes after
// the terminator are left as they were.
template <std::size_t N>
void set_field(char (&field)[N], const char* text) {
    std::size_t n = 0;
    while (n + 1 < N && text[n] != 0) {
        field[n] = text[n];
        ++n;
    }
    field[n] = 0;
}

}  // namespace data
