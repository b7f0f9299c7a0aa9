// The pass search on orbit::Model: next_pass and find_crossing against a
// scan of the elevation with the same model, and two models searched on two
// threads against their one-thread results.
#include "orbit/pass_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "../../support/fixture_sets.h"
#include "orbit_test_support.h"

namespace {

// A model always has a station of its own: none is made without one, nor
// by a silent conversion.
static_assert(!std::is_default_constructible_v<orbit::Model>);
static_assert(!std::is_convertible_v<orbit::Station, orbit::Model>);

constexpr double Start = 2458139.5;                // 2018-01-21 00:00 UTC
constexpr std::int64_t StartClock = 1516492800;    // the same instant on the clock
constexpr double Second = 1.0 / 86400.0;

struct Site {
    const char* name;
    double latitude;   // deg north
    double longitude;  // deg west
    double height;     // m
};

constexpr Site Amsterdam{"Amsterdam", 52.37, -4.89, 0.0};
constexpr Site Sydney{"Sydney", -33.87, -151.21, 40.0};

data::SatRecord satellite(const char* name) {
    data::SatRecord rec = testing_support::fixture_satellite(name);
    EXPECT_NE(rec.name[0], 0) << name;
    return rec;
}

// A model of the site (its home station and its observer).
orbit::Model model_at(const Site& site, orbit::EngineChoice engine = {}) {
    return orbit_test::model_at(site.latitude, site.longitude, site.height, engine);
}

using orbit_test::place;

// Elevation at t with the elements prepared at another instant, on a copy.
double elevation_prepared_at(orbit::Model m, const data::SatRecord& rec, double t, double prepared) {
    m.time = prepared;
    orbit::prepare_elements(m, rec);
    m.time = t;
    m.step = 0.0;
    orbit::propagate(m, orbit::Full, rec);
    return m.state.elevation;
}

struct ScannedPass {
    double aos;  // first second above the horizon
    double los;  // first second below it again
    double max_elevation;
};

// Every pass between t0 and t1 at one-second resolution, on a copy of the
// model with the elements prepared at the start of each revolution (what a
// caller stepping through time gets). Far from the horizon the scan takes
// longer steps that cannot jump over a sign change: the line of sight turns
// at most v / range rad/s (v bounds the satellite's speed in the earth-fixed
// frame) and the range stays above half its value while v * dt is below
// half of it, so |elevation| * range / (2 v) is a safe step; near the
// horizon it is the plain one-second scan.
std::vector<ScannedPass> scan_passes(orbit::Model m, const data::SatRecord& rec, double t0, double t1) {
    m.time = t0;
    orbit::prepare_elements(m, rec);
    const double a = m.elements.semi_major_axis;
    const double e = rec.eccentricity;
    constexpr double mu = 398600.8;  // km^3/s^2, a little above the model's own
    const double v = 1.05 * (std::sqrt(mu * (2.0 / (a * (1.0 - e)) - 1.0 / a)) + 7.292115853e-05 * a * (1.0 + e));

    double prepared_revolution = -1e300;
    auto elevation = [&](double t) {
        const double dt = t - rec.epoch;
        const double count = (rec.drag * dt + rec.meanMotion) * dt + rec.meanAnomaly / 360.0;
        if (std::floor(count) != prepared_revolution) {
            prepared_revolution = std::floor(count);
            m.time = t - (count - prepared_revolution) / rec.meanMotion;
            orbit::prepare_elements(m, rec);
        }
        m.time = t;
        m.step = 0.0;
        orbit::propagate(m, orbit::Full, rec);
        return m.state.elevation;
    };

    std::vector<ScannedPass> passes;
    double t = t0;
    double el = elevation(t);
    bool up = el > 0.0;
    ScannedPass current{t0, 0.0, el};
    while (t < t1) {
        const double step = std::clamp(std::floor(std::fabs(el) * 0.017453292519943295 * m.state.range / (2.0 * v)),
                                       1.0, 120.0);
        t += step * Second;
        el = elevation(t);
        const bool now_up = el > 0.0;
        if (now_up) current.max_elevation = std::max(current.max_elevation, el);
        if (now_up && !up) current = {t, 0.0, el};
        if (!now_up && up) {
            current.los = t;
            passes.push_back(current);
        }
        up = now_up;
    }
    return passes;
}

// The search accepts a crossing where its own model has |elevation| below
// CrossingElevation, with elements it prepared at an instant of its own,
// never more than a revolution and a quarter from the crossing. The elements
// drift linearly, so the elevation it saw at t lies between those with the
// elements prepared at the two extremes (and the scan's): the crossing is
// sound when that interval reaches the band.
bool within_crossing_band(const orbit::Model& m, const data::SatRecord& rec, double t) {
    const double span = 1.25 / rec.meanMotion;
    const double before = elevation_prepared_at(m, rec, t, t - span);
    const double after = elevation_prepared_at(m, rec, t, t + span);
    const double at = elevation_prepared_at(m, rec, t, t);
    const double lo = std::min({before, after, at});
    const double hi = std::max({before, after, at});
    return lo <= orbit::CrossingElevation && hi >= -orbit::CrossingElevation;
}

// The longest step the search takes below the horizon near t (coarse factor
// 15): a pass shorter than it may fall between two steps.
double coarse_step(orbit::Model m, const data::SatRecord& rec, double t) {
    place(m, rec, t);
    return m.state.radius * m.elements.search_step_scale * 15.0;
}

// The scanned pass a found one is: the one it overlaps most.
const ScannedPass* matching_pass(const std::vector<ScannedPass>& scanned, const orbit::PassPair& pass) {
    const ScannedPass* best = nullptr;
    double best_overlap = 0.0;
    for (const ScannedPass& s : scanned) {
        const double overlap = std::min(s.los, pass.los) - std::max(s.aos, pass.aos);
        if (overlap > best_overlap) {
            best_overlap = overlap;
            best = &s;
        }
    }
    return best;
}

struct ScanCase {
    const char* name;
    const char* satellite;
    Site site;
    bool slow;
    double days;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class PassSearchAgainstScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PassSearchAgainstScan, NextPassFindsTheScannedPasses) {
    const ScanCase& c = GetParam();
    const data::SatRecord rec = satellite(c.satellite);
    orbit::Model m = model_at(c.site);
    orbit::SearchControl control;
    control.slow_mode = c.slow;
    // From a day back: a pass in progress at the start is scanned whole.
    const std::vector<ScannedPass> scanned = scan_passes(m, rec, Start - 1.0, Start + c.days + 1.0);
    ASSERT_FALSE(scanned.empty());

    orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
    double now = Start;
    const ScannedPass* previous = nullptr;
    double worst_seconds = 0.0;
    int found = 0;
    for (int searches = 0; now < Start + c.days; ++searches) {
        ASSERT_LT(searches, 200) << "the searches do not move on";
        place(m, rec, now);
        double now_out = 0.0;
        std::int64_t aos_clock = 0, los_clock = 0;
        const int status = orbit::next_pass(m, rec, now_out, pass, aos_clock, los_clock, StartClock, control);
        ASSERT_EQ(status, orbit::PassFound) << now;
        EXPECT_EQ(m.time, now);  // the model is given back at the caller's instant
        EXPECT_EQ(now_out, now);
        EXPECT_LT(pass.aos, pass.los);
        if (std::getenv("PASS_DEBUG"))
            std::printf("now %.6f pass %.6f-%.6f\n", now, pass.aos, pass.los);
        if (pass.aos >= Start + c.days) break;

        const ScannedPass* s = matching_pass(scanned, pass);
        ASSERT_NE(s, nullptr) << "no scanned pass at " << pass.aos << "-" << pass.los;
        // The pass just ended once more: near the LOS the search's own
        // elements (prepared at other instants than the scan's) may still
        // see the satellite up. The caller asks again a little later.
        if (s == previous) {
            now += 10.0 * Second;
            continue;
        }
        // Nearer to its own crossings than half the pass and half the gaps
        // around it: the same crossings, not a neighbour's.
        const double half = (s->los - s->aos) / 2.0;
        const double gap_before = s > scanned.data() ? s->aos - (s - 1)->los : 1e9;
        const double gap_after = s + 1 < scanned.data() + scanned.size() ? (s + 1)->aos - s->los : 1e9;
        const double d_aos = pass.aos - (s->aos - 0.5 * Second);
        const double d_los = pass.los - (s->los - 0.5 * Second);
        EXPECT_LT(std::fabs(d_aos), std::min(half, gap_before / 2.0)) << pass.aos << " for " << s->aos;
        EXPECT_LT(std::fabs(d_los), std::min(half, gap_after / 2.0)) << pass.los << " for " << s->los;
        EXPECT_TRUE(within_crossing_band(m, rec, pass.aos)) << "AOS " << pass.aos;
        EXPECT_TRUE(within_crossing_band(m, rec, pass.los)) << "LOS " << pass.los;
        worst_seconds = std::max({worst_seconds, std::fabs(d_aos) / Second, std::fabs(d_los) / Second});

        // Passes between the previous one and this one were stepped over:
        // only grazing ones that never leave the crossing band or that are
        // shorter than a coarse step may be.
        const ScannedPass* first_skipped = previous != nullptr ? previous + 1 : scanned.data();
        for (const ScannedPass* k = first_skipped; k < s; ++k) {
            if (k->los <= Start) continue;
            EXPECT_TRUE(k->max_elevation <= orbit::CrossingElevation || k->los - k->aos < coarse_step(m, rec, k->aos))
                << "missed " << k->aos << "-" << k->los << " max " << k->max_elevation;
        }
        previous = s;
        ++found;
        now = std::max(pass.los, s->los) + Second;
    }
    EXPECT_GT(found, 0);
    std::printf("[ pass    ] %-16s %-9s %s: %2d passes, worst %5.1f s from the scan\n", c.satellite, c.site.name,
                c.slow ? "slow" : "fast", found, worst_seconds);
}

TEST_P(PassSearchAgainstScan, FindCrossingReachesTheRiseAndTheSetOfAPass) {
    const ScanCase& c = GetParam();
    const data::SatRecord rec = satellite(c.satellite);
    orbit::Model m = model_at(c.site);
    orbit::SearchControl control;
    control.slow_mode = c.slow;
    const std::vector<ScannedPass> scanned = scan_passes(m, rec, Start, Start + c.days);
    // A pass well clear of the band, from the middle of the span.
    std::vector<ScannedPass> clear;
    for (const ScannedPass& s : scanned)
        if (s.max_elevation > 5.0 && s.aos > Start + 0.1) clear.push_back(s);
    ASSERT_FALSE(clear.empty());
    const ScannedPass& s = clear[clear.size() / 2];

    // Rise: from ten minutes before it, the search stepping forward.
    place(m, rec, s.aos - 600.0 * Second);
    ASSERT_LT(m.state.elevation, 0.0);
    m.search.direction = 1;
    m.search.start = m.time;
    m.search.resumed = 1;  // no predictor: the plain forward steps
    EXPECT_EQ(orbit::find_crossing(m, rec, control), orbit::CrossingFound);
    EXPECT_LT(std::fabs(m.time - s.aos), (s.los - s.aos) / 2.0) << m.time << " for " << s.aos;
    EXPECT_TRUE(within_crossing_band(m, rec, m.time));
    EXPECT_GE(m.state.elevation, 0.0);  // made non-negative on a found crossing
    EXPECT_EQ(m.step, 0.0);             // the caller's step given back

    // Set: from inside the pass with next_pass's 30-second step.
    place(m, rec, s.aos + (s.los - s.aos) / 3.0);
    ASSERT_GT(m.state.elevation, 0.0);
    m.search.direction = -1;
    m.search.start = m.time;
    m.step = 30.0 * Second;
    EXPECT_EQ(orbit::find_crossing(m, rec, control), orbit::CrossingFound);
    EXPECT_LT(std::fabs(m.time - s.los), (s.los - s.aos) / 2.0) << m.time << " for " << s.los;
    EXPECT_TRUE(within_crossing_band(m, rec, m.time));
    EXPECT_EQ(m.step, 30.0 * Second);
}

INSTANTIATE_TEST_SUITE_P(
    RealSatellites, PassSearchAgainstScan,
    ::testing::Values(ScanCase{"IssAmsterdam", "ISS (ZARYA)", Amsterdam, false, 2.0},
                      ScanCase{"IssSydneySlow", "ISS (ZARYA)", Sydney, true, 2.0},
                      ScanCase{"Noaa19Sydney", "NOAA 19", Sydney, false, 2.0},
                      ScanCase{"Ao7Amsterdam", "OSCAR 7", Amsterdam, false, 2.0},
                      ScanCase{"MolniyaAmsterdam", "MOLNIYA 1-91", Amsterdam, false, 4.0},
                      ScanCase{"MolniyaAmsterdamSlow", "MOLNIYA 1-91", Amsterdam, true, 4.0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// What a run of passes leaves, as bits: equal only when every double is.
struct PassRun {
    std::vector<std::uint64_t> bits;
};

void add(PassRun& run, double value) { run.bits.push_back(std::bit_cast<std::uint64_t>(value)); }

// `count` passes one after another from Start, as the status panel asks
// for them, with the model's own state after each search.
PassRun run_passes(orbit::Model m, const data::SatRecord& rec, int count) {
    PassRun run;
    orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
    double now = Start;
    for (int i = 0; i < count; ++i) {
        place(m, rec, now);
        double now_out = 0.0;
        std::int64_t aos_clock = 0, los_clock = 0;
        const int status = orbit::next_pass(m, rec, now_out, pass, aos_clock, los_clock, StartClock, {});
        run.bits.push_back(static_cast<std::uint64_t>(status));
        add(run, pass.aos);
        add(run, pass.los);
        run.bits.push_back(static_cast<std::uint64_t>(aos_clock));
        run.bits.push_back(static_cast<std::uint64_t>(los_clock));
        add(run, m.state.position.x);
        add(run, m.state.position.y);
        add(run, m.state.position.z);
        add(run, m.state.elevation);
        add(run, m.state.azimuth);
        add(run, m.elements.current_raan);
        run.bits.push_back(m.search.propagations);
        if (status != orbit::PassFound) break;
        now = pass.los + 60.0 * Second;
    }
    return run;
}

// Two models, two satellites and two stations (one on the SGP4 engine), share
// nothing: searched on two threads at once they give what each gives alone.
TEST(PassSearchThreads, TwoModelsOnTwoThreadsGiveTheirOneThreadResultsBitForBit) {
    const data::SatRecord iss = satellite("ISS (ZARYA)");
    const data::SatRecord molniya = satellite("MOLNIYA 1-91");
    const orbit::Model from_sydney = model_at(Sydney);
    const orbit::Model from_amsterdam = model_at(Amsterdam, {orbit::Engine::Sgp4, nullptr});
    constexpr int IssPasses = 30, MolniyaPasses = 8;

    const PassRun iss_alone = run_passes(from_sydney, iss, IssPasses);
    const PassRun molniya_alone = run_passes(from_amsterdam, molniya, MolniyaPasses);
    ASSERT_EQ(iss_alone.bits.size(), 12u * IssPasses);
    ASSERT_EQ(molniya_alone.bits.size(), 12u * MolniyaPasses);

    for (int round = 0; round < 3; ++round) {
        PassRun iss_threaded, molniya_threaded;
        std::thread a([&] { iss_threaded = run_passes(from_sydney, iss, IssPasses); });
        std::thread b([&] { molniya_threaded = run_passes(from_amsterdam, molniya, MolniyaPasses); });
        a.join();
        b.join();
        EXPECT_EQ(iss_threaded.bits, iss_alone.bits) << "round " << round;
        EXPECT_EQ(molniya_threaded.bits, molniya_alone.bits) << "round " << round;
    }
}

}  // namespace
