// SGP4/SDP4: the general perturbations model the element sets of the
// tracking networks are fitted for, as published by Hoots and Roehrich
// (Spacetrack Report No. 3) with the corrections of Vallado, Crawford,
// Hujsak and Kelso ("Revisiting Spacetrack Report #3"). Near-earth orbits
// (period below 225 minutes) use SGP4; deep-space ones add the lunar-solar
// terms and the 12 h and 24 h resonances (SDP4). Positions and velocities
// come out in the TEME frame of the element set's epoch.
#pragma once

#include "orbit/sgp4_deep.h"

namespace orbit::sgp4 {

// WGS-72 as the element sets are fitted with it.
namespace wgs72 {
constexpr double Mu = 398600.8;            // km^3/s^2
constexpr double EarthRadius = 6378.135;   // km
constexpr double J2 = 0.001082616;
constexpr double J3 = -0.00000253881;
constexpr double J4 = -0.00000165597;
constexpr double J3OverJ2 = J3 / J2;
}  // namespace wgs72

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;
constexpr double TwoThirds = 2.0 / 3.0;
constexpr double MinutesPerDay = 1440.0;
// Julian day of 1949 December 31 00:00, the model's epoch origin.
constexpr double EpochOriginJulianDay = 2433281.5;
// Periods from this on take the deep-space terms (minutes).
constexpr double DeepSpacePeriod = 225.0;

// Results of init and propagate; the numbers are those the published
// model uses for its error codes.
enum Status : int {
    Ok = 0,
    MeanEccentricityFault = 1,       // mean eccentricity outside -0.001 .. below 1
    MeanMotionFault = 2,             // mean motion not positive
    PerturbedEccentricityFault = 3,  // eccentricity after the periodics outside 0 .. 1
    SemiLatusRectumFault = 4,        // p below 0: the orbit has no shape left
    Decayed = 6,                     // radius below the earth's
    InputFault = 7,                  // elements not finite or out of any range the model holds
};

// One element set as the model takes it (angles in degrees as printed).
struct MeanElements {
    double epoch = 0.0;          // Julian day, UTC
    double bstar = 0.0;          // 1/earth radii
    double inclination = 0.0;    // deg
    double raan = 0.0;           // deg
    double eccentricity = 0.0;
    double arg_perigee = 0.0;    // deg
    double mean_anomaly = 0.0;   // deg
    double mean_motion = 0.0;    // rev/day (Kozai)
};

// Position (km) and velocity (km/s) in TEME.
struct TemeState {
    double r[3] = {0.0, 0.0, 0.0};
    double v[3] = {0.0, 0.0, 0.0};
};

// Everything init derives from one element set. Propagation reads it and
// moves only the deep-space resonance integrator.
struct Satellite {
    // elements, radians and radians/minute
    double epoch = 0.0;  // days since EpochOriginJulianDay
    double bstar = 0.0, ecco = 0.0, argpo = 0.0, inclo = 0.0, mo = 0.0, nodeo = 0.0;
    double no_kozai = 0.0, no_unkozai = 0.0;
    bool deep_space = false;
    bool simple = false;  // perigee below 220 km: the drag series ends at t^2
    // near-earth terms
    double aycof = 0.0, con41 = 0.0, cc1 = 0.0, cc4 = 0.0, cc5 = 0.0, d2 = 0.0, d3 = 0.0, d4 = 0.0;
    double delmo = 0.0, eta = 0.0, argpdot = 0.0, omgcof = 0.0, sinmao = 0.0, t2cof = 0.0, t3cof = 0.0;
    double t4cof = 0.0, t5cof = 0.0, x1mth2 = 0.0, x7thm1 = 0.0, mdot = 0.0, nodedot = 0.0;
    double xlcof = 0.0, xmcof = 0.0, nodecf = 0.0;
    double gsto = 0.0;  // rad, Greenwich sidereal angle at epoch
    // What every near-earth propagation would compute again from the
    // elements: the sine and cosine of the inclination, and the semi-major
    // axis (earth radii) of the Brouwer mean motion before drag.
    double sinio = 0.0, cosio = 0.0, ao = 0.0;
    DeepSpace deep{};
};

// Prepares sat from the elements and propagates once at the epoch, as the
// published model does; returns that propagation's status (or InputFault).
int init(const MeanElements& el, Satellite& sat);

// State at minutes since epoch. Returns Ok, or the status of the fault;
// Decayed comes with the state as computed, the others leave out as it was.
int propagate(Satellite& sat, double minutes, TemeState& out);

}  // namespace orbit::sgp4
