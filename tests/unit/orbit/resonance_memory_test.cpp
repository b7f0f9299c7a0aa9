// The deep-space resonance integrator goes back to points it has passed
// instead of to the epoch: the states must be those of a satellite
// propagated to the same instant alone, to the bit, and going back must not
// cost more the farther the epoch lies behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "orbit/sgp4.h"

namespace {

using namespace orbit;

constexpr double Day = 1440.0;  // minutes

struct ResonantSet {
    const char* name;
    int resonance;  // 1: one day, 2: half day
    sgp4::MeanElements elements;
};

// epoch (JD), B*, inclination, node, eccentricity, perigee, mean anomaly, mean motion
const ResonantSet Sets[] = {
    {"MOLNIYA 1-49 (12 h)", 2,
     {2458139.03667981, 0.0, 63.9126, 44.9216, 0.7147517, 247.5991, 349.3422, 2.05708615}},
    {"MOLNIYA 3-41 (12 h, drag)", 2,
     {2458139.91448374, 0.47285e-2, 64.4721, 345.5212, 0.7054311, 272.8217, 16.4941, 2.04363296}},
    {"MOLNIYA 1-S (24 h, inclined)", 1,
     {2458139.616604, 0.0, 8.7604, 304.8931, 0.0006031, 176.3544, 115.3015, 1.00198728}},
    {"GOES 16 (24 h, equatorial)", 1,
     {2458138.87773469, 0.0, 0.0069, 115.0916, 0.0001074, 269.6956, 335.2025, 1.00271237}},
};

struct Outcome {
    int status = -1;
    sgp4::TemeState state{};
};

Outcome alone(const sgp4::MeanElements& el, double minutes) {
    sgp4::Satellite sat;
    Outcome o;
    if (sgp4::init(el, sat) != sgp4::Ok) return o;
    o.status = sgp4::propagate(sat, minutes, o.state);
    return o;
}

// Instants in an order that goes forwards, backwards by a little and by a
// lot, across the epoch both ways, onto step boundaries and just either side
// of them, out to ten years and back.
std::vector<double> scrambled_instants() {
    std::vector<double> t = {0.0,        720.0,       719.999,     1440.0,     -720.0,      -1440.5,
                             -0.25,      0.25,        3650 * Day,  3000 * Day, 3650 * Day - 1,
                             100 * Day,  -30 * Day,   300 * Day,   299 * Day,  1000 * Day,
                             720.0 * 7,  720.0 * 6,   720.0 * 7 + 1e-9, -720.0 * 3, -3650 * Day,
                             -1000 * Day, 2000 * Day, 1999.5 * Day, 1999.49 * Day, 0.0};
    std::mt19937_64 random(20180121);
    std::uniform_real_distribution<double> anywhere(-4000 * Day, 4000 * Day);
    std::uniform_real_distribution<double> nearby(-3 * Day, 1 * Day);
    double at = 2500 * Day;
    for (int i = 0; i < 120; ++i) {
        if (i % 10 == 0)
            at = anywhere(random);
        else
            at += nearby(random);  // a search's walk: on, and back a little
        t.push_back(at);
    }
    return t;
}

TEST(ResonanceMemory, EveryStateIsTheOneOfASatellitePropagatedAloneToTheBit) {
    const std::vector<double> instants = scrambled_instants();
    for (const ResonantSet& set : Sets) {
        SCOPED_TRACE(set.name);
        sgp4::Satellite sat;
        ASSERT_EQ(sgp4::init(set.elements, sat), sgp4::Ok);
        ASSERT_TRUE(sat.deep_space);
        ASSERT_EQ(sat.deep.irez, set.resonance);
        for (double t : instants) {
            Outcome walked;
            walked.status = sgp4::propagate(sat, t, walked.state);
            const Outcome fresh = alone(set.elements, t);
            EXPECT_EQ(walked.status, fresh.status) << "at " << t << " min";
            EXPECT_EQ(std::memcmp(walked.state.r, fresh.state.r, sizeof walked.state.r), 0) << "r at " << t << " min";
            EXPECT_EQ(std::memcmp(walked.state.v, fresh.state.v, sizeof walked.state.v), 0) << "v at " << t << " min";
        }
    }
}

TEST(ResonanceMemory, GoingBackCostsStepsOfTheDistanceNotOfTheTimeSinceTheEpoch) {
    for (const ResonantSet& set : Sets) {
        SCOPED_TRACE(set.name);
        for (const double start : {-3000 * Day, 100 * Day, 3000 * Day}) {
            SCOPED_TRACE("from " + std::to_string(start / Day) + " days");
            sgp4::Satellite sat;
            ASSERT_EQ(sgp4::init(set.elements, sat), sgp4::Ok);
            sgp4::TemeState s;
            sgp4::propagate(sat, start, s);
            // A search's walk: ten minutes on, then back across the step
            // boundary just passed, over two days.
            const double dir = start > 0 ? 1.0 : -1.0;
            for (double t = start; std::fabs(t - start) < 2 * Day; t += dir * 10.0) {
                const std::uint64_t before = sat.deep.steps_taken;
                sgp4::propagate(sat, t, s);
                sgp4::propagate(sat, t - dir * 700.0, s);
                EXPECT_LE(sat.deep.steps_taken - before, 2u) << "at " << t << " min";
            }
        }
        // Anywhere within ten years once the integrator has been there: a
        // bounded share of the steps from the epoch.
        sgp4::Satellite sat;
        ASSERT_EQ(sgp4::init(set.elements, sat), sgp4::Ok);
        sgp4::TemeState s;
        sgp4::propagate(sat, 3650 * Day, s);
        sgp4::propagate(sat, -3650 * Day, s);
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> anywhere(-3650 * Day, 3650 * Day);
        for (int i = 0; i < 200; ++i) {
            const double t = anywhere(random);
            const std::uint64_t before = sat.deep.steps_taken;
            sgp4::propagate(sat, t, s);
            EXPECT_LE(sat.deep.steps_taken - before, 3650 * Day / 720.0 / 16) << "at " << t << " min";
        }
    }
}

}  // namespace
