// The orbit model's shared state: one current satellite, one current
// observer, one instant. Callers set ModelTime (and ModelStep), prepare the
// elements, propagate and read SatState.
#pragma once

#include <cstdint>

#include "orbit/observer_site.h"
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

// The elements of the current satellite prepared for ModelTime.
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

// The current satellite at ModelTime for the current observer.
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

inline timecal::JulianDay ModelTime = 1.0;
inline double ModelStep = 0.0;  // days added by each propagation
inline PreparedElementsRecord PreparedElements{};
inline Vec3 AttitudeVector{};   // antenna axis in the orbit frame (P, Q, W)
inline SatStateRecord SatState{};
inline ObserverSite CurrentObserver{};
inline timecal::JulianDay YearStartJulianDay = 0.0;  // 0 January 00:00 UTC of the reference year
inline double YearStartSiderealAngle = 0.0;          // rev, Greenwich at YearStartJulianDay

// Pass search (orbit/pass_search.h).
inline std::int16_t SearchDirection = 0;      // +1 rise (AOS), -1 set (LOS)
inline timecal::JulianDay SearchStart = 0.0;  // the caller's start instant
inline timecal::JulianDay PerigeeTime = 0.0;  // perigee of the revolution being searched
inline std::int16_t SearchResumed = 0;        // no predictor at the start; rise steps with factor 15
inline std::int16_t SkipRevolution = 0;       // predictor moves to the next revolution first
inline std::int16_t RisePlaced = 0;           // predictor placed ModelTime before a rise
inline std::uint64_t SearchPropagations = 0;  // propagate calls made by the pass search (measurements)

// Puts every value above back to its start-up value.
void reset_orbit_state();

}  // namespace orbit
