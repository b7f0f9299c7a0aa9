// The block of numbers under the map displays: the CGA fields rewritten
// character by character, and the EGA data line.
#pragma once

#include <array>
#include <cstdint>

#include "maps/map_files.h"
#include "orbit/pass_search.h"
#include "orbit/state.h"

namespace maps {

// The CGA text fields, each with its old text.
enum MapField : int {
    TimeField,
    AzimuthField,
    ElevationField,
    RangeField,
    HeightField,
    LatitudeField,
    LongitudeField,
    PhaseField,
    OrbitField,
    SquintField,
    SunAngleField,
    ModeField,
    DopplerField,
    PassField,
    RotorField,
    TuningField,
    NameField,
    MapFieldCount
};
using MapFieldTexts = std::array<OldText, MapFieldCount>;

// The pass being shown: AOS and LOS as JulianDay and as displayed instants.
struct PassTimes {
    orbit::PassPair window{};
    std::int64_t aos_clock = 0;
    std::int64_t los_clock = 0;
    bool no_pass = false;  // nothing to count down to (orbit::no_pass)
};

// What an update shows besides the model's state.
struct MapValues {
    double phase = 0.0;  // orbit phase, 256 units a revolution
    char mode = ' ';
    int warning = 0;
    double squint = 0.0;
    double doppler = 0.0;  // Hz
    double orbit_number = 0.0;
    double mean_motion = 0.0;  // rev/day, prepared
    std::int64_t t = 0;        // displayed instant
    PassTimes pass{};
    bool has_pass_times = true;  // false: the multi-satellite map keeps none
};

// Height above the earth's surface under the satellite (km).
double height_over_surface(const orbit::Model& m);

// The single map's fields (single = true) or the multi map's (sun angle and
// earth size at (24, 22) and (25, 22), mode letter without its warning).
// The displayed instant on row 1: its clock text on EGA, year and date in
// the CGA time field.
void show_time_text(std::int64_t t, MapFieldTexts& old);

void show_cga_data_fields(const orbit::Model& m, const MapValues& v, MapFieldTexts& old, bool single);
// The data line on row 25 of the EGA map (the single map rounds the first
// four values and shifts the phase).
void show_ega_data_line(const orbit::Model& m, const MapValues& v, bool single);
// In place of the numbers, for a satellite the SGP4 engine has no position
// for: why, on the EGA data line or in every CGA field.
void show_lost_data(const char* why, MapFieldTexts& old);
// The AOS/LOS countdown at (1, 40) of the EGA single map.
void show_ega_pass_text(const MapValues& v);

}  // namespace maps
