// The station record's text form: "field = value" lines, '#' comments,
// the fields named as in the record (call, latitude, longitude, height,
// changeAngle, linesPerPage, timeZone, comPort0, comPort1, rotor,
// graphics, satGroup, cityGroup, upColor, downColor).
#pragma once

#include <istream>
#include <string>

#include "data/records.h"

namespace data {

// Reads the text into a record (fields not given stay zero). False with the
// reason (its line number first where it has one) for a line that is no
// field, an unknown field, a value that is no number where one is needed or
// does not fit its field, or a position the program cannot compute with.
bool read_station_text(std::istream& in, QthRecord& q, std::string& error);

// A station's own position as a person types it: the call sign, latitude
// and longitude in degrees with their hemisphere letters ("51.48N",
// "0.01W"), the height in metres above sea level and a TZ time zone.
struct StationPosition {
    std::string call, lat, lon, height, zone = "UTC";
};

// Checks every value and puts call, position and time zone into q (the
// longitude counted west, as the record holds it). False with the refusal,
// naming the value as --call, --lat, --lon, --height or --tz, and q as it was.
bool apply_station_position(const StationPosition& p, QthRecord& q, std::string& error);

}  // namespace data
