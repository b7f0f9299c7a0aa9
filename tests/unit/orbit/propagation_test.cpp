// Propagation: Kepler's equation, orbit counting, frames, and agreement with
// an independent propagator.
#include "orbit/propagation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit/constants.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit_test_support.h"

namespace {
using orbit_test::Elements;
using orbit_test::make_record;

TEST(SolveKepler, ConvergesOverTheWholeCircleForEveryEllipse) {
    constexpr int Steps = 7200;
    for (double e : {0.0, 0.5, 0.97}) {
        int most = 0;
        for (int i = 0; i < Steps; ++i) {
            // Includes M just below 2 pi, where the start value wraps.
            const double m = i == Steps - 1 ? 6.28318530718 - 1e-12 : i * 6.28318530718 / Steps;
            const orbit::KeplerSolution k = orbit::solve_kepler(m, e);
            ASSERT_FALSE(k.capped) << e << " " << m;
            const double residual = k.eccentric_anomaly - e * std::sin(k.eccentric_anomaly) - m;
            ASSERT_LE(std::fabs(residual), 5e-06) << e << " " << m;
            most = std::max(most, k.iterations);
        }
        // Far below the cap: the cap only stops input that is no ellipse.
        EXPECT_LE(most, 6) << e;
    }
}

TEST(SolveKepler, CircularOrbitNeedsOnePass) {
    for (double m : {0.0, 1.0, 3.0, 6.0}) {
        const orbit::KeplerSolution k = orbit::solve_kepler(m, 0.0);
        EXPECT_EQ(k.iterations, 1);
        EXPECT_NEAR(k.eccentric_anomaly, m, 1e-12);
    }
}

TEST(SolveKepler, NearPerigeeOfAVeryEccentricOrbitTheStepsAreClamped) {
    // Newton's first step from a poor start would be far above 0.5 rad.
    const orbit::KeplerSolution k = orbit::solve_kepler(0.02, 0.97);
    EXPECT_FALSE(k.capped);
    EXPECT_NEAR(k.eccentric_anomaly - 0.97 * std::sin(k.eccentric_anomaly), 0.02, 5e-6);
}

TEST(SolveKepler, StopsAtItsCapForInputThatIsNoNumber) {
    struct Case {
        double m, e;
    } cases[] = {{std::nan(""), 0.1}, {1.0, std::nan("")}, {INFINITY, 0.1}};
    for (const Case& c : cases) {
        const orbit::KeplerSolution k = orbit::solve_kepler(c.m, c.e);
        EXPECT_TRUE(k.capped);
        EXPECT_EQ(k.iterations, orbit::constants::KeplerIterationCap);
    }
}

class PropagateTest : public ::testing::Test {
   protected:
    void SetUp() override { orbit_test::use_observer(m, 52.0, 1.0, 100.0, 2018.0); }
    orbit::Model m{orbit::Station{52.0, 1.0}};
    data::SatRecord rec_ = make_record(Elements{});
};

TEST_F(PropagateTest, ZeroStepGivesTheSameStateAgain) {
    m.time = rec_.epoch + 0.3;
    orbit::prepare_elements(m, rec_);
    orbit::propagate(m, orbit::Full, rec_);
    const orbit::SatStateRecord first = m.state;
    orbit::propagate(m, orbit::Full, rec_);
    EXPECT_EQ(m.time, rec_.epoch + 0.3);
    EXPECT_EQ(m.state.position.x, first.position.x);
    EXPECT_EQ(m.state.azimuth, first.azimuth);
    EXPECT_EQ(m.state.previous_orbit_count, first.orbit_count);
}

TEST_F(PropagateTest, StepAdvancesModelTimeBeforePropagating) {
    m.time = rec_.epoch;
    orbit::prepare_elements(m, rec_);
    m.step = 0.25;
    orbit::propagate(m, orbit::Fast, rec_);
    orbit::propagate(m, orbit::Fast, rec_);
    EXPECT_EQ(m.time, rec_.epoch + 0.5);
}

TEST_F(PropagateTest, WholeOrbitsCountsCrossingsOfTheOrbitCount) {
    Elements e;
    e.drag = 0.0;
    e.mean_anomaly = 0.0;
    e.mean_motion = 10.0;
    const data::SatRecord rec = make_record(e);
    m.time = rec.epoch;
    orbit::prepare_elements(m, rec);
    struct Case {
        double dt, whole;
    } cases[] = {{0.0, 0.0}, {0.0999, 0.0}, {0.1001, 1.0}, {0.25, 2.0}, {-0.01, -1.0}, {-0.1001, -2.0}};
    for (const Case& c : cases) {
        m.time = rec.epoch + c.dt;
        orbit::propagate(m, orbit::Fast, rec);
        EXPECT_EQ(m.state.whole_orbits, c.whole) << c.dt;
        EXPECT_GE(m.state.mean_anomaly, 0.0);
        EXPECT_LT(m.state.mean_anomaly, 6.28318530718);
    }
}

TEST_F(PropagateTest, FastModeStopsAfterTheHorizonProductAndMode0FinishesFromTheRangeVector) {
    m.time = rec_.epoch + 0.01;
    orbit::prepare_elements(m, rec_);
    orbit::propagate(m, orbit::Fast, rec_);
    EXPECT_EQ(m.state.range, 0.0);
    EXPECT_EQ(m.state.elevation, 0.0);
    const orbit::Vec3 rho = m.state.range_vector;
    const double* loc = m.observer.location;
    EXPECT_DOUBLE_EQ(m.state.horizon_product, rho.x * loc[0] + rho.y * loc[1] + rho.z * loc[2]);
    const double t = m.time;
    m.step = 1.0;  // mode 0 neither advances nor propagates
    orbit::propagate(m, orbit::LookAnglesOnly, rec_);
    EXPECT_EQ(m.time, t);
    EXPECT_NEAR(m.state.range, std::sqrt(rho.x * rho.x + rho.y * rho.y + rho.z * rho.z), 1e-9);
    EXPECT_NE(m.state.elevation, 0.0);
}

TEST_F(PropagateTest, RadiusAndSpeedFollowTheEllipse) {
    Elements e;
    e.eccentricity = 0.3;
    e.mean_motion = 3.0;
    e.drag = 0.0;
    const data::SatRecord rec = make_record(e);
    m.time = rec.epoch;
    orbit::prepare_elements(m, rec);
    const double a = m.elements.semi_major_axis;
    const double n = m.elements.mean_motion_rad_s;
    for (double dt = 0.0; dt < 0.34; dt += 0.01) {
        m.time = rec.epoch + dt;
        orbit::propagate(m, orbit::Full, rec);
        const orbit::Vec3& p = m.state.position;
        const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        EXPECT_NEAR(r, m.state.radius, 1e-6);
        EXPECT_GE(r, a * 0.7 - 1e-6);
        EXPECT_LE(r, a * 1.3 + 1e-6);
        // Vis-viva with mu = n^2 a^3.
        const orbit::Vec3& v = m.state.velocity;
        const double v2 = v.x * v.x + v.y * v.y + v.z * v.z;
        EXPECT_NEAR(v2, n * n * a * a * a * (2.0 / r - 1.0 / a), 1e-6 * v2);
    }
}

// SGP4 (skyfield 1.45 with python3-sgp4) for UO-11's element set
//   1 14781U 84021B   18020.70748358  .00000070  00000-0  14796-4 0  9997
//   2 14781  97.6694  63.0532 0008022 197.3881 162.7059 14.82974769822584
// in ITRS, seen from 52 N, 1 W, 100 m (WGS84): minutes after the epoch,
// geocentric sub-point latitude and west longitude, radius, and elevation,
// azimuth and range.
struct Sgp4Case {
    double minutes, latitude, west_longitude, radius, elevation, azimuth, range;
};
constexpr Sgp4Case Sgp4Reference[] = {
    {0, -0.0001, 311.6656, 7006.481, -29.0203, 123.9433, 7326.091},
    {5, 18.3349, 315.4752, 7004.069, -18.4802, 115.7991, 5555.772},
    {10, 36.6377, 319.9173, 7000.821, -7.0530, 101.3928, 3794.534},
    {20, 72.3792, 341.7698, 6994.208, 2.5720, 15.2978, 2645.777},
    {45, 12.9855, 141.1357, 6994.441, -51.1496, 319.4769, 10718.247},
    {90, -26.2365, 330.3593, 7007.880, -38.3065, 152.4780, 8835.065},
    {600, 62.0792, 116.4074, 6995.875, -22.2964, 329.0485, 6218.194},
};

TEST_F(PropagateTest, AgreesWithSgp4ToWithinTheSecularModelsReach) {
    // This model has no periodic terms and reads the element set's mean
    // motion as its own: against SGP4 that leaves up to 7 km in radius,
    // 0.12 deg at the centre and 14 km in range here; the tolerances are
    // about twice that. The classic 1900-based sidereal origin alone moves
    // every longitude by 0.77 deg, and a wrong sign or frame by far more.
    for (const Sgp4Case& c : Sgp4Reference) {
        m.time = rec_.epoch + c.minutes / 1440.0;
        m.step = 0.0;
        orbit::prepare_elements(m, rec_);
        orbit::propagate(m, orbit::Full, rec_);
        orbit::satellite_subpoint(m);
        EXPECT_NEAR(m.state.subsat_latitude, c.latitude, 0.3) << c.minutes;
        EXPECT_NEAR(orbit_test::angle_difference(m.state.subsat_longitude, c.west_longitude), 0.0, 0.3) << c.minutes;
        EXPECT_NEAR(m.state.radius, c.radius, 15.0) << c.minutes;
        EXPECT_NEAR(m.state.elevation, c.elevation, 0.3) << c.minutes;
        EXPECT_NEAR(orbit_test::angle_difference(m.state.azimuth, c.azimuth), 0.0, 0.3) << c.minutes;
        EXPECT_NEAR(m.state.range, c.range, 30.0) << c.minutes;
    }
}

}  // namespace
