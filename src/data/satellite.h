// The file records as values: decoded once when a file is read, encoded
// only when it is written. Everything above the data layer works on these;
// the byte layout (records.h) stays at the file boundary.
#pragma once

#include <cstdint>
#include <string>

#include "data/records.h"

namespace data {

// The keplerian set of one satellite, as the orbit layer takes it.
struct ElementSet {
    std::int64_t catalog_number = 0;  // 0: the set names none
    double epoch = 0.0;               // Julian day, UTC
    double inclination = 0.0;         // deg
    double raan = 0.0;                // deg
    double eccentricity = 0.0;
    double arg_perigee = 0.0;         // deg
    double mean_anomaly = 0.0;        // deg
    double mean_motion = 0.0;         // rev/day
    double drag = 0.0;                // rev/day^2, as the element source states it
    std::int32_t orbit_rev = 0;       // revolution number at the epoch
    // The antenna axis of an attitude-stabilised satellite (stab_type 0).
    std::int16_t stab_type = 0;
    double bahn_lat = 0.0;            // deg
    double bahn_long = 0.0;           // deg
};

// Which transponder a satellite switches on when, and its frequencies.
struct TransponderPlan {
    std::string mode_text;    // the mode schedule
    std::string freq_text;    // letter and frequency, e.g. "A145.950 B435.800"
    std::int16_t mode_type = 0;  // 0 by orbit phase, 1 by weekday
};

// One satellite of the satellite file.
struct Satellite {
    std::string name;    // empty: an empty slot
    std::string set_id;  // the record's satId text: catalogue number, " El.#", set number
    ElementSet elements;
    TransponderPlan transponder;
    std::string groups;
};

// The user's own station and preferences.
struct Station {
    std::string call;
    double latitude = 0.0;      // deg north
    double longitude = 0.0;     // deg west
    double height = 0.0;        // m
    double change_angle = 0.0;  // deg
    std::int16_t lines_per_page = 0;
    std::string time_zone;
    std::string com_port0;
    std::string com_port1;
    std::string rotor;
    std::string graphics;
    char sat_group = 0;
    char city_group = 0;
    std::uint16_t up_color = 0;
    std::uint16_t down_color = 0;
};

// Another observer location.
struct City {
    std::string name;  // empty: an empty slot
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    std::string groups;
};

// Record <-> value. A text field is its bytes up to the terminator.
ElementSet element_set_of(const SatRecord& record);
Satellite satellite_of(const SatRecord& record);
SatRecord record_of(const Satellite& satellite);
Station station_of(const QthRecord& record);
QthRecord record_of(const Station& station);
City city_of(const CityRecord& record);
CityRecord record_of(const City& city);

}  // namespace data
