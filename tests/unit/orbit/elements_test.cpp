// Element preparation: semi-major axis, J2 drift, orbit orientation,
// attitude, decay and the search step scale.
#include "orbit/elements.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit/state.h"
#include "orbit_test_support.h"

namespace {
using orbit_test::Elements;
using orbit_test::make_record;

class ElementsTest : public ::testing::Test {
   protected:
    // A station at 40 N: its latitude sizes the search step.
    orbit::Model m{orbit::Station{40.0, 0.0}};
    // Prepares rec at epoch + dt days.
    void prepare_at(const data::SatRecord& rec, double dt) {
        m.time = rec.epoch + dt;
        orbit::prepare_elements(m, rec);
    }
};

Elements sun_synchronous() {
    Elements e;
    e.mean_motion = 14.2;
    e.drag = 0.0;
    e.eccentricity = 0.001;
    e.inclination = 98.0;
    e.raan = 100.0;
    e.arg_perigee = 100.0;
    return e;
}

TEST_F(ElementsTest, SemiMajorAxisAndJ2RatesOfA14Point2RevPerDayOrbit) {
    const data::SatRecord rec = make_record(sun_synchronous());
    prepare_at(rec, 0.0);
    EXPECT_NEAR(m.elements.semi_major_axis, 7203.44, 0.005);
    EXPECT_NEAR(m.elements.j2_rate, 6.499, 0.0005);
    const double node0 = m.elements.current_raan;
    const double perigee0 = m.elements.current_arg_perigee;
    EXPECT_EQ(node0, 100.0);
    EXPECT_EQ(perigee0, 100.0);
    prepare_at(rec, 1.0);
    EXPECT_NEAR(m.elements.current_raan - node0, 0.9045, 0.00005);
    EXPECT_NEAR(m.elements.current_arg_perigee - perigee0, -2.935, 0.0005);
    // 14.2 rev/day is 14.2 x 2 pi / 86400 rad/s; the model's rounded
    // constant for 2 pi / 86400 (7.27220522e-05) moves it by 4e-9 relative.
    EXPECT_NEAR(m.elements.mean_motion_rad_s, 1.0326531408e-3, 1e-11);
    // A mean anomaly of 162.7059 deg is 0.45196083 of a revolution.
    EXPECT_NEAR(m.elements.epoch_phase, 0.45196083, 5e-9);
}

TEST_F(ElementsTest, CircularOrbitHasUnitFactorsAndTheSameRateCoefficient) {
    Elements e = sun_synchronous();
    e.eccentricity = 0.0;
    prepare_at(make_record(e), 0.0);
    EXPECT_EQ(m.elements.one_minus_e2, 1.0);
    EXPECT_EQ(m.elements.sqrt_one_minus_e2, 1.0);
    // The textbook J2 regression coefficient 1.5 n J2 (R/a)^2 (J2 1.08263e-3,
    // n 5112 deg/day, a 7203.44 km) is 6.508 deg/day; the model's
    // 9.95 (R/a)^3.5 approximates it to within 0.2 %.
    EXPECT_NEAR(m.elements.j2_rate, 6.508, 0.013);
}

TEST_F(ElementsTest, PolarOrbitKeepsItsNodeAndTurnsItsPerigeeBackward) {
    Elements e = sun_synchronous();
    e.inclination = 90.0;
    const data::SatRecord rec = make_record(e);
    prepare_at(rec, 10.0);
    // cos(90 * 0.01745329252) is -5e-12, not 0: the node moves by 3e-10 deg.
    EXPECT_NEAR(m.elements.current_raan, 100.0, 1e-9);
    // Textbook apsidal rate 0.75 n J2 (R/a)^2 (5 cos^2 i - 1) at i = 90 deg:
    // -3.254 deg/day, so 32.54 deg back in ten days; the model's rate
    // coefficient is within 0.2 % of the textbook's (0.07 deg here).
    EXPECT_NEAR(m.elements.current_arg_perigee, 100.0 - 32.54, 0.08);
}

TEST_F(ElementsTest, NegativeDragLowersTheMeanMotionAfterTheEpochAndRaisesItBefore) {
    Elements e = sun_synchronous();
    e.drag = -0.001;
    const data::SatRecord rec = make_record(e);
    prepare_at(rec, 10.0);
    EXPECT_DOUBLE_EQ(m.elements.mean_motion, 14.2 - 0.02);
    prepare_at(rec, -10.0);
    EXPECT_DOUBLE_EQ(m.elements.mean_motion, 14.2 + 0.02);
}

TEST_F(ElementsTest, NodeBelowZeroWrapsIntoTheCircle) {
    Elements e = sun_synchronous();
    e.inclination = 0.0;  // the node moves back by j2_rate per day
    e.raan = 5.0;
    const data::SatRecord rec = make_record(e);
    prepare_at(rec, 0.0);
    const double days = 15.0 / m.elements.j2_rate;
    prepare_at(rec, days);
    EXPECT_NEAR(m.elements.current_raan, 350.0, 1e-9);  // 5 - 15 = -10
}

TEST_F(ElementsTest, OrbitVectorsAreOrthonormalAndRightHanded) {
    Elements e = sun_synchronous();
    e.stab_type = 0;
    for (double raan : {0.0, 77.0, 200.0, 359.0}) {
        for (double argp : {0.0, 45.0, 190.0}) {
            e.raan = raan;
            e.arg_perigee = argp;
            prepare_at(make_record(e), 3.0);
            const orbit::Vec3& p = m.elements.p_vector;
            const orbit::Vec3& q = m.elements.q_vector;
            const orbit::Vec3& w = m.elements.w_vector;
            EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0, 1e-12);
            EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z, 1.0, 1e-12);
            EXPECT_NEAR(p.x * q.x + p.y * q.y + p.z * q.z, 0.0, 1e-12);
            EXPECT_NEAR(p.y * q.z - p.z * q.y, w.x, 1e-12);
            EXPECT_NEAR(p.z * q.x - p.x * q.z, w.y, 1e-12);
            EXPECT_NEAR(p.x * q.y - p.y * q.x, w.z, 1e-12);
            // The normal's z component is cos i: negative for a retrograde orbit.
            EXPECT_NEAR(w.z, std::cos(98.0 * 0.01745329252), 1e-12);
        }
    }
}

TEST_F(ElementsTest, PerigeeLiesAtTheAscendingNodeWhenItsArgumentIsZero) {
    Elements e = sun_synchronous();
    e.raan = 90.0;
    e.arg_perigee = 0.0;
    prepare_at(make_record(e), 0.0);
    // Node at RA 90 deg: perigee toward +y in the equator; q rises northward.
    EXPECT_NEAR(m.elements.p_vector.x, 0.0, 1e-9);
    EXPECT_NEAR(m.elements.p_vector.y, 1.0, 1e-9);
    EXPECT_NEAR(m.elements.p_vector.z, 0.0, 1e-9);
    EXPECT_GT(m.elements.q_vector.z, 0.99);
}

TEST_F(ElementsTest, AttitudeVectorIsTheNegativeOfTheBahnDirection) {
    struct Case {
        double lat, lon, x, y, z;
    } cases[] = {
        {0.0, 0.0, -1.0, 0.0, 0.0},  // pointing back at perigee from apogee side
        {0.0, 90.0, 0.0, -1.0, 0.0},
        {90.0, 0.0, 0.0, 0.0, -1.0},
        {-30.0, 180.0, std::cos(30.0 * 0.01745329252), 0.0, 0.5},
    };
    for (const Case& c : cases) {
        Elements e = sun_synchronous();
        e.stab_type = 0;
        data::SatRecord rec = make_record(e);
        rec.bahnLat = c.lat;
        rec.bahnLong = c.lon;
        orbit::set_attitude_vector(m, rec);
        EXPECT_NEAR(m.attitude.x, c.x, 1e-9) << c.lat << " " << c.lon;
        EXPECT_NEAR(m.attitude.y, c.y, 1e-9);
        EXPECT_NEAR(m.attitude.z, c.z, 1e-9);
    }
    // Spin-stabilised satellites leave it alone.
    m.attitude = {0.1, 0.2, 0.3};
    data::SatRecord spin = make_record(sun_synchronous());
    spin.bahnLat = 45.0;
    orbit::set_attitude_vector(m, spin);
    EXPECT_EQ(m.attitude.x, 0.1);
}

TEST_F(ElementsTest, AttitudeGoesIntoTheInertialFrameOnlyForStabType0) {
    Elements e = sun_synchronous();
    e.stab_type = 0;
    m.attitude = {0.0, 0.0, 1.0};
    prepare_at(make_record(e), 0.0);
    EXPECT_DOUBLE_EQ(m.elements.attitude_inertial.z, m.elements.w_vector.z);
    m.attitude = {1.0, 0.0, 0.0};
    prepare_at(make_record(e), 0.0);
    EXPECT_DOUBLE_EQ(m.elements.attitude_inertial.y, m.elements.p_vector.y);

    m = orbit::Model(orbit::Station{40.0, 0.0});
    e.stab_type = 1;
    prepare_at(make_record(e), 0.0);
    EXPECT_EQ(m.elements.w_vector.z, 0.0);
    EXPECT_EQ(m.elements.attitude_inertial.x, 0.0);
}

TEST_F(ElementsTest, DecayedAbove19RevolutionsPerDay) {
    struct Case {
        double n, drag, dt;
        bool decayed;
    } cases[] = {
        {19.0, 0.0, 0.0, false},
        {19.01, 0.0, 0.0, true},
        {16.0, 0.0, 0.0, false},
        {16.0, 0.01, 200.0, true},  // drag carries it past 19 after the epoch
        {16.0, 0.01, -200.0, false},
    };
    for (const Case& c : cases) {
        Elements e = sun_synchronous();
        e.mean_motion = c.n;
        e.drag = c.drag;
        prepare_at(make_record(e), c.dt);
        EXPECT_EQ(orbit::is_decayed(m), c.decayed) << c.n << " " << c.drag << " " << c.dt;
    }
}

TEST_F(ElementsTest, SearchStepOfALowOrbitIsAFewMinutes) {
    prepare_at(make_record(sun_synchronous()), 0.0);
    // radius * scale * K days with K = 15, radius about a: about 4.3 minutes.
    const double minutes = m.elements.semi_major_axis * m.elements.search_step_scale * 15.0 * 1440.0;
    EXPECT_NEAR(minutes, 4.3, 0.05);
}

TEST_F(ElementsTest, SearchStepStaysFiniteForAnOrbitThatKeepsPaceWithTheHorizon) {
    // Equatorial orbit at one revolution per day seen from the equator:
    // |1 - sqrt|cos(lat) cos(i)| / n| is zero.
    m.station.latitude = 0.0;
    Elements e = sun_synchronous();
    e.inclination = 0.0;
    e.mean_motion = 1.0;
    prepare_at(make_record(e), 0.0);
    EXPECT_TRUE(std::isfinite(m.elements.search_step_scale));
    EXPECT_GT(m.elements.search_step_scale, 0.0);
}

}  // namespace
