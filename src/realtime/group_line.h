// One line of look angles and derived quantities, as the multi-satellite
// display shows each member and the multi-observer display the station.
#pragma once

#include <cstddef>
#include <string>

#include "data/records.h"
#include "orbit/state.h"

namespace realtime {

struct GroupLine {
    double azimuth, elevation;   // deg
    double longitude, latitude;  // deg, sub-satellite point (west, north)
    double range;                // km
    double phase;                // 0-256 per revolution
    char mode;                   // transponder mode letter
    double squint;               // deg
    unsigned eclipsed;
    char visible;                  // 'V' or blank
    double doppler;                // Hz
    double earth_size, sse_angle;  // deg
};

// After a full propagation of m: sub-satellite point, squint, sun and
// eclipse, phase, the mode letter (kept from call to call in mode_letter),
// visibility and the Doppler shift of the mode's frequency.
GroupLine evaluate_group_line(orbit::Model& m, const data::SatRecord& rec, char& mode_letter);
// "%-15s%3.0lf/%3.0lf  %3.0lf/%3.0lf  %6.0lf/%3.0lf/%c %4.0lf/%1u/%c    %6.0lf%s  %3.0lf  %3.0lf"
std::string format_group_line(const GroupLine& line, const char* name, std::size_t name_size);
// The line of a member the SGP4 engine has no position for: its name and
// why, as wide as a group line so that it covers the last one.
std::string format_lost_line(const char* name, std::size_t name_size, const char* why);

}  // namespace realtime
