// The orbit model: one satellite, one observer, one instant. Callers set the
// time (and step), prepare the elements, propagate and read the state.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/omm.h"
#include "orbit/engine_ops.h"
#include "orbit/observer_site.h"
#include "orbit/sgp4.h"
#include "time/julian.h"

namespace orbit {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

// The elements of a satellite prepared for the model's time.
struct PreparedElementsRecord {
    double mean_motion = 0.0;          // rev/day, with drag
    double semi_major_axis = 0.0;      // km
    double one_minus_e2 = 0.0;
    double sqrt_one_minus_e2 = 0.0;
    double search_step_scale = 0.0;    // 1/km, coarse pass-search step
    double mean_motion_rad_s = 0.0;    // rad/s
    double epoch_phase = 0.0;          // rev, mean anomaly at epoch / 360
    double j2_rate = 0.0;              // deg/day
    double current_raan = 0.0;         // deg, [0, 360)
    double current_arg_perigee = 0.0;  // deg, [0, 360)
    Vec3 p_vector;                     // toward perigee, inertial equatorial
    Vec3 q_vector;                     // in the orbit plane, 90 deg ahead of perigee
    Vec3 w_vector;                     // orbit normal (attitude-stabilised only)
    Vec3 attitude_inertial;            // antenna axis, inertial (attitude-stabilised only)
};

// The satellite at the model's time for the model's observer.
struct SatStateRecord {
    // propagation
    double previous_orbit_count = 0.0;  // rev
    double orbit_count = 0.0;           // rev since epoch plus epoch phase
    double whole_orbits = 1.0;          // floor(orbit_count)
    double mean_anomaly = 0.0;          // rad, [0, 2pi)
    double eccentric_anomaly = 0.0;     // rad
    int kepler_iterations = 0;          // passes of the last Kepler solution
    int kepler_capped = 0;              // 1: it stopped at the cap unconverged
    Vec3 position;                      // km, earth-fixed
    double radius = 0.0;                // km
    Vec3 velocity;                      // km/s, inertial
    double sidereal_angle = 0.0;        // rad, [0, 2pi)
    double cos_sidereal = 0.0;
    double sin_sidereal = 0.0;
    Vec2 observer_velocity;             // km/s, inertial
    Vec2 attitude_fixed;                // earth-fixed x, y of the antenna axis
    // topocentric step
    Vec3 range_vector;                  // km, satellite minus observer, earth-fixed
    double horizon_product = 0.0;       // km^2, range_vector . observer location
    double range = 0.0;                 // km
    double elevation = 0.0;             // deg
    double north = 0.0;                 // km
    double east = 0.0;                  // km
    double azimuth = 0.0;               // deg, [0, 360)
    // derived quantities
    double range_rate = 0.0;            // km/s, positive receding
    Vec3 sun_vector;                    // km; x, y earth-fixed after sun_and_eclipse
    double sun_distance = 0.0;          // km
    double sun_satellite_cosine = 0.0;
    double sun_elevation = 0.0;         // deg
    double sun_azimuth = 0.0;           // deg
    int weekday = 0;                    // 0 Sunday .. 6 Saturday
    double earth_size = 0.0;            // deg, angular radius of the earth from the satellite
    double sse_angle = 0.0;             // deg, sun-satellite-earth
    double shadow_sign = 0.0;           // +1 earth disc larger than sse_angle, else -1
    int eclipsed = 0;
    double subsat_latitude = 0.0;       // deg, geocentric
    double subsat_longitude = 0.0;      // deg west, (0, 360]
};

// Where a pass search stands (orbit/pass_search.h).
struct SearchState {
    std::int16_t direction = 0;           // +1 rise (AOS), -1 set (LOS)
    timecal::JulianDay start = 0.0;       // the caller's start instant
    timecal::JulianDay perigee_time = 0.0;  // perigee of the revolution being searched
    std::int16_t resumed = 0;             // no predictor at the start; rise steps with factor 15
    std::int16_t skip_revolution = 0;     // predictor moves to the next revolution first
    std::int16_t rise_placed = 0;         // predictor placed the model time before a rise
    std::uint64_t propagations = 0;       // propagate calls made by the pass search (measurements)
    std::uint64_t first_propagation = 0;  // the count when the current find_crossing began
};

// The home station as a model reads it: its latitude sizes the pass
// search's step, its longitude gives the local sidereal time of the visual
// table (the observer may be elsewhere, e.g. a city).
struct Station {
    double latitude = 0.0;   // deg north
    double longitude = 0.0;  // deg west
};

// The orbit engines: the classic model (the program's own, and what a
// value-initialised Engine is), and SGP4/SDP4, the model the published
// element sets are fitted for. Only orbit/engine.cpp tells them apart.
enum class Engine : int { Classic = 0, Sgp4 = 1 };

// The engine a model runs on, and for SGP4 the full sets B* comes from
// (none: B* = 0).
struct EngineChoice {
    Engine engine{};
    const std::vector<data::OmmRecord>* companion = nullptr;
};

// The SGP4 satellite of a model: initialised from the record's elements
// (so an edited set takes effect) with B* from the companion set of the
// same catalogue number and epoch, or 0 when there is none. Never ready on
// an engine that does not use it.
struct Sgp4Slot {
    bool ready = false;
    int init_status = sgp4::Ok;     // of the initialisation
    int status = sgp4::Ok;          // of the last propagation
    double propagated_at = 0.0;     // Julian day of the last propagation (none while not ready)
    sgp4::MeanElements elements{};  // what `satellite` was initialised from
    sgp4::Satellite satellite{};
    sgp4::TemeState teme{};         // of the last propagation that gave one
};

// One satellite seen by one observer at one instant: everything the orbit
// functions read and write. A model is made for a station (there is no
// default one) and holds its own copy of it, so independent models may be
// used side by side and on several threads; the only thing they may share is
// the read-only companion sets.
struct Model {
    // Made on the chosen engine (orbit/engine.cpp).
    explicit Model(Station home, EngineChoice chosen = {});

    timecal::JulianDay time = 1.0;        // the instant evaluated
    double step = 0.0;                    // days added by each propagation
    PreparedElementsRecord elements{};
    Vec3 attitude{};                      // antenna axis in the orbit frame (P, Q, W)
    SatStateRecord state{};
    ObserverSite observer{};
    timecal::JulianDay year_start = 0.0;  // 0 January 00:00 UTC of the reference year
    double year_start_angle = 0.0;        // rev, Greenwich at year_start
    Station station;
    SearchState search{};
    // The engine (never null), and for SGP4 the full sets B* comes from
    // (none: B* = 0).
    const EngineOps* engine;
    const std::vector<data::OmmRecord>* companion;
    Sgp4Slot sgp4{};
};

// How a caller steers a pass search. Left empty, a search is never stopped
// and sees no keys.
struct SearchControl {
    bool slow_mode = false;      // no rise predictor: every revolution is stepped through
    bool return_on_key = false;  // a waiting key ends the search at once (the menu reads it)
    std::function<bool()> stop_requested;  // the caller wants the search to end where it stands
    std::function<bool()> key_waiting;
    std::function<void()> handle_key;      // reads a waiting key (may request a stop)
};

}  // namespace orbit
