// The deep-space part of the model (SDP4): lunar and solar secular and
// long-period terms, and the resonance integrator of 12 h and 24 h orbits.
#pragma once

#include <cstdint>

namespace orbit::sgp4 {

// Lunar and solar theory of the model.
namespace lunisolar {
constexpr double SolarEccentricity = 0.01675;      // zes
constexpr double LunarEccentricity = 0.05490;      // zel
constexpr double SolarMeanMotion = 1.19459e-5;     // zns, rad/min
constexpr double LunarMeanMotion = 1.5835218e-4;   // znl, rad/min
constexpr double SolarCoefficient = 2.9864797e-6;  // c1ss
constexpr double LunarCoefficient = 4.7968065e-7;  // c1l
constexpr double SinEclipticObliquity = 0.39785416;
constexpr double CosEclipticObliquity = 0.91744867;
constexpr double CosSolarPerigee = 0.1945905;
constexpr double SinSolarPerigee = -0.98088458;
}  // namespace lunisolar

// Earth rotation of the resonance terms (rad/min).
constexpr double ResonanceEarthRate = 4.37526908801129966e-3;

// A point the resonance integrator stood at: minutes from epoch (a whole
// number of its steps), longitude and mean motion there.
struct ResonancePoint {
    double atime = 0, xli = 0, xni = 0;
};

// Points the resonance integrator has passed, to go back to when time goes
// back instead of the epoch, so that the cost of a propagation does not grow
// with the time since the epoch. The steps from a point are those from the
// epoch through it, so a state does not depend on where the integration
// started. Kept: the latest few points passed, and on each side of the epoch
// every `spacing`-th step out to the farthest reached (when full, every
// other one is dropped and the spacing doubles).
struct ResonanceMemory {
    static constexpr int RecentPoints = 8;
    static constexpr int SidePoints = 32;
    struct Side {
        ResonancePoint points[SidePoints]{};  // at steps spacing, 2 spacing, ...
        int count = 0;
        std::int64_t spacing = 1;
    };
    ResonancePoint recent[RecentPoints]{};
    int next_recent = 0;
    Side after_epoch{}, before_epoch{};
};

// Coefficients and integrator state of a deep-space satellite.
struct DeepSpace {
    // long-period lunar-solar periodics
    double e3 = 0, ee2 = 0, se2 = 0, se3 = 0, sgh2 = 0, sgh3 = 0, sgh4 = 0, sh2 = 0, sh3 = 0;
    double si2 = 0, si3 = 0, sl2 = 0, sl3 = 0, sl4 = 0;
    double xgh2 = 0, xgh3 = 0, xgh4 = 0, xh2 = 0, xh3 = 0, xi2 = 0, xi3 = 0;
    double xl2 = 0, xl3 = 0, xl4 = 0, zmol = 0, zmos = 0;
    // secular rates (rad/min)
    double dedt = 0, didt = 0, dmdt = 0, dnodt = 0, domdt = 0;
    // resonance: 0 none, 1 one day (synchronous), 2 half day
    int irez = 0;
    double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0, d4422 = 0;
    double d5220 = 0, d5232 = 0, d5421 = 0, d5433 = 0;
    double del1 = 0, del2 = 0, del3 = 0, xfact = 0, xlamo = 0;
    // integrator: the time (min) it stands at, longitude and mean motion there
    double atime = 0, xli = 0, xni = 0;
    ResonanceMemory memory{};
    std::uint64_t steps_taken = 0;  // by the integrator since init: the work of the propagations
};

// Values the lunar-solar set-up computes for one orbit and passes on to the
// secular initialisation.
struct DeepCommon {
    double sinim = 0, cosim = 0, emsq = 0;
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0;
    double ss1 = 0, ss2 = 0, ss3 = 0, ss4 = 0, ss5 = 0;
    double sz1 = 0, sz3 = 0, sz11 = 0, sz13 = 0, sz21 = 0, sz23 = 0, sz31 = 0, sz33 = 0;
    double z1 = 0, z3 = 0, z11 = 0, z13 = 0, z21 = 0, z23 = 0, z31 = 0, z33 = 0;
};

// Lunar and solar terms for the orbit (eccentricity ecc, inclination,
// node and argument of perigee in rad, mean motion n in rad/min) at epoch
// (days since the model's epoch origin); fills the periodic coefficients of ds.
DeepCommon deep_common(double epoch, double ecc, double argp, double incl, double node, double n,
                       DeepSpace& ds);

// Orbit elements the deep-space functions move.
struct DeepElements {
    double ecc, incl, node, argp, mean_anomaly;  // rad
};

// Adds the long-period lunar-solar periodics at t minutes from epoch.
void deep_periodics(const DeepSpace& ds, double t, DeepElements& el);

// What the secular initialisation needs of the near-earth set-up.
struct DeepInitInput {
    double xke;
    double ecco, eccsq, argpo, inclo, mo, nodeo;  // rad
    double no;                                    // rad/min, un-Kozai'd
    double mdot, nodedot, xpidot;                 // rad/min
    double gsto;                                  // rad
};

// Lunar-solar secular rates and the resonance coefficients.
void deep_init(const DeepInitInput& in, const DeepCommon& c, DeepSpace& ds);

// Secular lunar-solar effects and the resonance integration to t minutes:
// ecc, incl, argp, node, mean anomaly moved; n (rad/min) returned through nm.
void deep_secular(DeepSpace& ds, double argpo, double argpdot, double t, double gsto, double no,
                  DeepElements& el, double& nm);

}  // namespace orbit::sgp4
