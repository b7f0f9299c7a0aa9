// The propagator, look and observation against the model they are made
// from: the same numbers, bit for bit, on both engines.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../support/fixture_sets.h"
#include "data/satellite.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/propagator.h"
#include "orbit_test_support.h"

namespace {

struct Case {
    const char* name;
    const char* satellite;
    orbit::Engine engine;
};

const Case Cases[] = {
    {"IssClassic", "ISS (ZARYA)", orbit::Engine::Classic},
    {"IssSgp4", "ISS (ZARYA)", orbit::Engine::Sgp4},
    {"Ao7Classic", "OSCAR 7", orbit::Engine::Classic},
    {"MolniyaSgp4", "MOLNIYA 1-91", orbit::Engine::Sgp4},
    {"GoesSgp4", "GOES 16", orbit::Engine::Sgp4},
};

class PropagatorAgainstModel : public testing::TestWithParam<Case> {};

// Instants out of order, backwards as well: the deep-space integrator
// restarts from what it kept, and nothing of one call may leak into the next.
const double Offsets[] = {0.3, 11.25, 2.0, 400.5, 0.3, 37.125, 1.0 / 1440.0, 250.0};

constexpr double Year = 2018.0;

orbit::Model old_model(const data::SatRecord& rec, orbit::Engine engine, double t) {
    orbit::Model m(orbit::Station{52.37, -4.89}, {engine, nullptr});
    orbit_test::use_observer(m, 52.37, -4.89, 0.0, Year);
    if (rec.stabType == 0) orbit::set_attitude_vector(m, rec);
    m.time = t;
    m.step = 0.0;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    return m;
}

TEST_P(PropagatorAgainstModel, EachInstantIsTheModelsOwnComputation) {
    const Case& c = GetParam();
    const data::SatRecord rec = testing_support::fixture_satellite(c.satellite);
    ASSERT_NE(rec.name[0], 0) << c.satellite;
    const orbit::Propagator p(data::element_set_of(rec), {c.engine, nullptr}, Year);
    for (const double offset : Offsets) {
        const double t = rec.epoch + offset;
        const orbit::SatelliteState s = p.at(t);
        const orbit::Model m = old_model(rec, c.engine, t);
        SCOPED_TRACE(offset);
        EXPECT_EQ(s.time, m.time);
        EXPECT_EQ(s.position.x, m.state.position.x);
        EXPECT_EQ(s.position.y, m.state.position.y);
        EXPECT_EQ(s.position.z, m.state.position.z);
        EXPECT_EQ(s.velocity.x, m.state.velocity.x);
        EXPECT_EQ(s.velocity.z, m.state.velocity.z);
        EXPECT_EQ(s.radius, m.state.radius);
        EXPECT_EQ(s.orbit_count, m.state.orbit_count);
        EXPECT_EQ(s.mean_anomaly, m.state.mean_anomaly);
        EXPECT_EQ(s.sidereal_angle, m.state.sidereal_angle);
        EXPECT_FALSE(s.lost);

        // What the site sees: the model's look angles and Doppler range rate.
        const orbit::Look l = orbit::look(m.observer, s);
        EXPECT_EQ(l.angles.range, m.state.range);
        EXPECT_EQ(l.angles.elevation, m.state.elevation);
        EXPECT_EQ(l.angles.azimuth, m.state.azimuth);
        EXPECT_EQ(l.horizon_product, m.state.horizon_product);
        orbit::Model d = m;
        orbit::doppler(d, 1, 0, "");
        EXPECT_EQ(l.range_rate, d.state.range_rate);
    }
}

TEST_P(PropagatorAgainstModel, ObservationIsTheDisplaysSequenceOfCalls) {
    const Case& c = GetParam();
    data::SatRecord rec = testing_support::fixture_satellite(c.satellite);
    ASSERT_NE(rec.name[0], 0) << c.satellite;
    // A schedule whose letter changes within the revolution, and a
    // frequency for each letter.
    data::set_field(rec.modeText, "000B064J128L200S");
    data::set_field(rec.freqText, "B435.800 J145.950 L1269.0 S2401.5");
    for (const double offset : Offsets) {
        orbit::Model m = old_model(rec, c.engine, rec.epoch + offset);
        orbit::Model calls = m;

        char letter = 'Q';
        const orbit::Observation o = orbit::observe(m, rec, letter);

        char old_letter = 'Q';
        orbit::satellite_subpoint(calls);
        const double squint = orbit::squint_angle(calls, rec);
        orbit::sun_and_eclipse(calls, rec);
        const double phase = orbit::orbit_phase(calls);
        int warning = 0;
        orbit::mode_letter(calls, phase, rec, old_letter, warning);
        const double shift = orbit::doppler(calls, 1, old_letter, rec.freqText);

        SCOPED_TRACE(offset);
        EXPECT_EQ(letter, old_letter);
        EXPECT_EQ(o.mode, old_letter);
        EXPECT_EQ(o.mode_warning, warning);
        EXPECT_EQ(o.squint, squint);
        EXPECT_EQ(o.phase, phase);
        EXPECT_EQ(o.doppler_shift, shift);
        EXPECT_NE(o.doppler_shift, 0.0);
        EXPECT_EQ(o.range_rate, calls.state.range_rate);
        EXPECT_EQ(o.subsat_latitude, calls.state.subsat_latitude);
        EXPECT_EQ(o.subsat_longitude, calls.state.subsat_longitude);
        EXPECT_EQ(o.sun_elevation, calls.state.sun_elevation);
        EXPECT_EQ(o.sun_azimuth, calls.state.sun_azimuth);
        EXPECT_EQ(o.eclipsed, calls.state.eclipsed);
        EXPECT_EQ(o.earth_size, calls.state.earth_size);
        EXPECT_EQ(o.sse_angle, calls.state.sse_angle);
        // The model is left as the calls leave it.
        EXPECT_EQ(0, std::memcmp(&m.state, &calls.state, sizeof m.state));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, PropagatorAgainstModel, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A set the engine loses (drag spent under SGP4, with B* from the
// companion row of its catalogue number) says so instead of handing back a
// position as if it were one; the same set without its companion (B* = 0)
// keeps its orbit.
TEST(PropagatorLost, ASetTheEngineLosesIsMarkedLost) {
    orbit_test::Elements low{};
    low.mean_motion = 16.0;
    low.eccentricity = 0.01;
    data::SatRecord rec = orbit_test::make_record(low);
    data::set_field(rec.satId, "99999 El.#  999");
    data::OmmRecord row;
    row.noradCatId = 99999;
    row.epoch = rec.epoch;
    row.bstar = 0.01;
    const std::vector<data::OmmRecord> companion{row};
    const data::ElementSet e = data::element_set_of(rec);
    ASSERT_EQ(e.catalog_number, 99999);

    const orbit::Propagator p(e, {orbit::Engine::Sgp4, &companion}, Year);
    EXPECT_FALSE(p.at(rec.epoch + 1.0).lost);
    EXPECT_TRUE(p.at(rec.epoch + 4.0).lost);
    EXPECT_FALSE(p.at(rec.epoch + 1.0).lost);

    const orbit::Propagator without(e, {orbit::Engine::Sgp4, nullptr}, Year);
    EXPECT_FALSE(without.at(rec.epoch + 4.0).lost);
}

}  // namespace
