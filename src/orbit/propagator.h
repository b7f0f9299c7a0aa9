// An element set prepared once for its engine, and where its satellite is
// at any instant; what a site sees of it (look); and everything the
// displays derive at one instant, made in one call (observe).
#pragma once

#include "data/records.h"
#include "data/satellite.h"
#include "orbit/look_angles.h"
#include "orbit/state.h"
#include "time/julian.h"

namespace orbit {

// The satellite at one instant, independent of any observer.
struct SatelliteState {
    timecal::JulianDay time = 0.0;
    Vec3 position;                 // km, earth-fixed
    Vec3 velocity;                 // km/s, inertial
    double radius = 0.0;           // km
    double orbit_count = 0.0;      // rev since epoch plus epoch phase
    double whole_orbits = 0.0;     // floor(orbit_count)
    double mean_anomaly = 0.0;     // rad, [0, 2pi)
    double sidereal_angle = 0.0;   // rad, [0, 2pi)
    double cos_sidereal = 0.0;
    double sin_sidereal = 0.0;
    bool lost = false;             // the engine has no position of its own there (decay, a set it refuses)
};

// One element set on one engine. Made once per satellite; at() gives the
// state at any instant, in any order, each computed afresh from the
// elements (what the engine keeps between calls, such as the deep-space
// resonance checkpoints, only saves work). A propagator is for one thread
// at a time: at() is const to its callers but updates that kept work.
class Propagator {
public:
    // reference_year: the calendar year whose start the classic engine
    // reckons sidereal time from (the screens take the clock's, reports
    // their start's); SGP4 keeps its own sidereal time.
    Propagator(const data::ElementSet& elements, EngineChoice engine, double reference_year);

    SatelliteState at(timecal::JulianDay t) const;

    // The record the engine computes with (the set as the file holds it).
    const data::SatRecord& record() const { return record_; }

private:
    data::SatRecord record_;
    mutable Model model_;
};

// What a site sees of a state: range, elevation, azimuth (and north, east)
// and the range rate (km/s, positive receding), as a model with that site
// for its observer computes them.
struct Look {
    LookAngles angles;
    double range_rate = 0.0;
    double horizon_product = 0.0;  // km^2: above the site's horizon plane when positive
};
Look look(const ObserverSite& site, const SatelliteState& state);

// What the displays show of a satellite at the model's instant, besides
// its look angles: made after a full propagation, in the one order the
// classic lines depend on (sub-point, squint, sun and eclipse, phase,
// mode letter, Doppler). The model's state receives what each step
// writes, as the separate calls did.
struct Observation {
    double subsat_latitude = 0.0;   // deg, geocentric
    double subsat_longitude = 0.0;  // deg west, (0, 360]
    double squint = 0.0;            // deg
    double sun_elevation = 0.0;     // deg, from the observer
    double sun_azimuth = 0.0;       // deg
    int eclipsed = 0;
    double earth_size = 0.0;        // deg
    double sse_angle = 0.0;         // deg
    double phase = 0.0;             // 256 units a revolution
    char mode = ' ';                // the transponder mode letter
    int mode_warning = 0;           // 1 or 2: a change within 2 or 1 phase units
    double range_rate = 0.0;        // km/s, positive receding
    double doppler_shift = 0.0;     // Hz, of the mode letter's frequency (0 without one)
};
// mode_letter: the letter shown so far (kept when no schedule entry has
// begun); receives the new one.
Observation observe(Model& m, const data::SatRecord& rec, char& mode_letter);

}  // namespace orbit
