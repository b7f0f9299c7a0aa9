// The SGP4 engine's pass search on awkward orbits, against a one-second scan
// of the same engine: every pass the scan sees is found with its crossings
// within the scan's second, nothing is found that is not there, and the
// bound the search skips the part of a revolution below the horizon with
// never reaches past a rise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "data/element_readers.h"
#include "data/omm.h"
#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/rise_bound.h"
#include "orbit/state.h"
#include "orbit_test_support.h"
#include "../../support/fixture_sets.h"

namespace {

constexpr double Start = 2458139.5;  // 2018-01-21 00:00 UTC
constexpr double Second = 1.0 / 86400.0;

struct Site {
    double latitude;   // deg north
    double longitude;  // deg west
    double height;     // m
};

// A fixture set, or one made here for a geometry the fixtures lack.
struct SearchCase {
    const char* name;
    const char* satellite;         // fixture name; nullptr: `elements`
    orbit_test::Elements elements;
    Site site;
    double days;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

data::SatRecord record_of(const SearchCase& c) {
    if (c.satellite == nullptr) return orbit_test::make_record(c.elements);
    data::SatRecord rec = testing_support::fixture_satellite(c.satellite);
    EXPECT_NE(rec.name[0], 0) << c.satellite;
    return rec;
}

orbit::Model sgp4_model(const Site& site) {
    return orbit_test::model_at(site.latitude, site.longitude, site.height, {orbit::Engine::Sgp4, nullptr});
}

using orbit_test::place;

// The elevation at every whole second from t0: the independent truth. A
// crossing lies within the second before the first one on its far side.
struct Scan {
    double t0;
    std::vector<char> up;  // elevation > 0 at t0 + k seconds

    double at(std::size_t k) const { return t0 + static_cast<double>(k) * Second; }
};

Scan scan(orbit::Model m, const data::SatRecord& rec, double t0, double days) {
    Scan s{t0, {}};
    const auto seconds = static_cast<std::size_t>(days * 86400.0);
    s.up.resize(seconds + 1);
    place(m, rec, t0);
    for (std::size_t k = 0; k <= seconds; ++k) {
        m.time = s.at(k);
        m.step = 0.0;
        orbit::propagate(m, orbit::Full, rec);
        s.up[k] = m.state.elevation > 0.0 ? 1 : 0;
    }
    return s;
}

struct Pass {
    double aos;
    double los;
};

// Passes that rise and set within the scan: the first second up, the first
// second down again.
std::vector<Pass> scanned_passes(const Scan& s) {
    std::vector<Pass> passes;
    for (std::size_t k = 1; k < s.up.size(); ++k) {
        if (!s.up[k] || s.up[k - 1]) continue;
        std::size_t j = k;
        while (j < s.up.size() && s.up[j]) ++j;
        if (j == s.up.size()) break;
        passes.push_back({s.at(k), s.at(j)});
        k = j;
    }
    return passes;
}

// What a caller stepping through the span gets: next_pass from the start,
// then on from just after each set.
std::vector<Pass> searched_passes(orbit::Model m, const data::SatRecord& rec, double t0, double t1) {
    std::vector<Pass> passes;
    double t = t0;
    for (int searches = 0; t < t1; ++searches) {
        EXPECT_LT(searches, 2000) << "the searches do not move on";
        if (searches >= 2000) break;
        place(m, rec, t);
        double now = 0.0;
        orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
        std::int64_t aos_clock = 0, los_clock = 0;
        const int status = orbit::next_pass(m, rec, now, pass, aos_clock, los_clock, 0, orbit::SearchControl{});
        EXPECT_EQ(m.time, t);  // the model is given back at the caller's instant
        if (status != orbit::PassFound || pass.aos >= t1) break;
        passes.push_back({pass.aos, pass.los});
        t = std::max(pass.los, t) + 0.5 * Second;
    }
    return passes;
}

class EngineSearchAgainstScan : public ::testing::TestWithParam<SearchCase> {};

// The refinement pins a crossing to a millisecond of the engine's own; the
// scan places it within the second before its first sample on the far side.
constexpr double Pinned = 0.01 * Second;

TEST_P(EngineSearchAgainstScan, EveryScannedPassIsFoundAndNothingElse) {
    const SearchCase& c = GetParam();
    const data::SatRecord rec = record_of(c);
    const orbit::Model m = sgp4_model(c.site);
    // The scan runs on a day past the span, so that the last pass found
    // has its set in it.
    const Scan truth = scan(m, rec, Start, c.days + 1.0);
    const std::vector<Pass> scanned = scanned_passes(truth);
    const std::vector<Pass> found = searched_passes(m, rec, Start, Start + c.days);

    std::size_t matched = 0;
    for (const Pass& s : scanned) {
        if (s.aos >= Start + c.days) break;
        const auto hit = std::find_if(found.begin(), found.end(), [&](const Pass& f) {
            return f.aos > s.aos - Second - Pinned && f.aos < s.aos + Pinned;
        });
        if (hit == found.end()) {
            ADD_FAILURE() << "missed the pass scanned at " << s.aos << "-" << s.los;
            continue;
        }
        EXPECT_GT(hit->los, s.los - Second - Pinned) << "pass at " << s.aos;
        EXPECT_LT(hit->los, s.los + Pinned) << "pass at " << s.aos;
        ++matched;
    }
    // A pass found that the scan does not hold must be shorter than its
    // second (it may fall between two samples), and real.
    for (const Pass& f : found) {
        if (f.aos < Start + Second) continue;  // in progress at the start: its rise is before the scan
        const bool scanned_too = std::any_of(scanned.begin(), scanned.end(), [&](const Pass& s) {
            return f.aos > s.aos - Second - Pinned && f.aos < s.aos + Pinned;
        });
        if (scanned_too) continue;
        EXPECT_LT(f.los - f.aos, Second) << "invented the pass " << f.aos << "-" << f.los;
        orbit::Model probe = m;
        place(probe, rec, (f.aos + f.los) / 2.0);
        EXPECT_GT(probe.state.elevation, 0.0) << "invented the pass " << f.aos << "-" << f.los;
    }
    if (scanned.empty()) {
        EXPECT_TRUE(found.empty()) << "passes found where the scan has none";
    }
    std::printf("[ search  ] %-28s %3zu passes scanned, %3zu found\n", c.name, matched, found.size());
}

// From instants below the horizon, in both directions, the span the bound
// skips ends before the scan's nearest crossing: every five minutes, and
// every ten seconds in the half hour before each rise and after each set,
// where the bound is tightest.
TEST_P(EngineSearchAgainstScan, BelowHorizonBoundStopsShortOfTheNearestCrossing) {
    const SearchCase& c = GetParam();
    const data::SatRecord rec = record_of(c);
    orbit::Model m = sgp4_model(c.site);
    const Scan truth = scan(m, rec, Start, c.days);
    const std::size_t last = truth.up.size() - 1;
    constexpr std::size_t Every = 300;  // s

    constexpr std::size_t Near = 1800, NearEvery = 10;  // s
    std::vector<std::size_t> instants;
    for (std::size_t k = Every; k + Every <= last; k += Every) instants.push_back(k);
    for (std::size_t k = 1; k <= last; ++k) {
        if (truth.up[k] == truth.up[k - 1]) continue;
        for (std::size_t d = NearEvery; d <= Near; d += NearEvery) {
            if (truth.up[k] && k >= d) instants.push_back(k - d);          // before a rise
            if (!truth.up[k] && k + d <= last) instants.push_back(k + d);  // after a set
        }
    }
    double skipped = 0.0;
    int samples = 0;
    for (const std::size_t k : instants) {
        if (truth.up[k]) continue;
        place(m, rec, truth.at(k));
        if (m.state.elevation >= 0.0) continue;
        ++samples;
        // Ahead: up to the first second up again.
        const double ahead = orbit::seconds_below_horizon(m, 1);
        std::size_t rise = k;
        while (rise <= last && !truth.up[rise]) ++rise;
        if (rise <= last) {
            EXPECT_LE(ahead, static_cast<double>(rise - k)) << "ahead from " << truth.at(k);
        }
        // Back: to the last second up before.
        const double back = orbit::seconds_below_horizon(m, -1);
        std::size_t set = k;
        while (set > 0 && !truth.up[set]) --set;
        if (truth.up[set]) {
            EXPECT_LE(back, static_cast<double>(k - set)) << "back from " << truth.at(k);
        }
        skipped += ahead;
    }
    // None only where the satellite never sets.
    EXPECT_TRUE(samples > 0 || std::all_of(truth.up.begin(), truth.up.end(), [](char up) { return up != 0; }));
    if (samples == 0) return;
    std::printf("[ bound   ] %-28s %4d instants below, on average %6.0f s ahead proven below\n", c.name, samples,
                skipped / samples);
}

// A 46-second pass of a rocket body that only just clears the horizon: a
// search from five minutes before it steps over its top and lands within a
// metre above the plane just after its set.
TEST(EngineSearchGrazing, AStepOverTheTopOfAShortPassFindsItsRiseAndItsSet) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("SL-14 R/B\n"
               "1 14820U 84027B   18020.84673351  .00000078  00000-0  64765-5 0  9992\n"
               "2 14820  82.5443 142.0074 0020131  64.8990 295.4311 14.83585747807141\n",
               f);
    std::rewind(f);
    data::SatRecord rec{};
    ASSERT_EQ(data::read_nasa_set(f, rec), data::SetRead);
    std::fclose(f);
    data::OmmRecord omm;
    omm.noradCatId = 14820;
    omm.epoch = rec.epoch;
    omm.bstar = 0.64765e-5;
    const std::vector<data::OmmRecord> companion{omm};
    orbit::Model m(orbit::Station{51.4769, 0.0}, {orbit::Engine::Sgp4, &companion});
    orbit::set_observer(m, 51.4769, 0.0, 46.0, 2018.0);

    constexpr double From = 2458140.705;
    const std::vector<Pass> scanned = scanned_passes(scan(m, rec, From, 0.01));
    ASSERT_EQ(scanned.size(), 1u);
    place(m, rec, From);
    double now = 0.0;
    orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
    std::int64_t aos_clock = 0, los_clock = 0;
    ASSERT_EQ(orbit::next_pass(m, rec, now, pass, aos_clock, los_clock, 0, orbit::SearchControl{}), orbit::PassFound);
    EXPECT_GT(pass.aos, scanned[0].aos - Second - Pinned);
    EXPECT_LT(pass.aos, scanned[0].aos + Pinned);
    EXPECT_GT(pass.los, scanned[0].los - Second - Pinned);
    EXPECT_LT(pass.los, scanned[0].los + Pinned);
}

orbit_test::Elements low_inclination() {
    orbit_test::Elements e;
    e.epoch = 2458139.25;
    e.inclination = 20.0;
    e.eccentricity = 0.001;
    e.mean_motion = 14.3;  // about 800 km up: seen up to about 47 deg of latitude
    e.drag = 0.0;
    return e;
}

orbit_test::Elements eccentric_low() {
    orbit_test::Elements e;
    e.epoch = 2458139.25;
    e.inclination = 63.0;
    e.eccentricity = 0.09;  // near the most eccentric orbit stepped by predictions
    e.arg_perigee = 300.0;
    e.mean_motion = 12.8;
    e.drag = 0.0;
    return e;
}

INSTANTIATE_TEST_SUITE_P(
    AwkwardOrbits, EngineSearchAgainstScan,
    ::testing::Values(
        // Perigee over the southern sky: a set and the next rise 23 minutes
        // apart near perigee, and from further south a six-minute pass at
        // perigee.
        SearchCase{"MolniyaSetAndRiseNearPerigee", "MOLNIYA 1-91", {}, {-20.0, 100.0, 0.0}, 3.0},
        SearchCase{"MolniyaShortPassAtPerigee", "MOLNIYA 1-91", {}, {-40.0, 0.0, 0.0}, 3.0},
        SearchCase{"MolniyaApogeeAmsterdam", "MOLNIYA 1-91", {}, {52.37, -4.89, 0.0}, 3.0},
        // Geostationary over the Americas: up all the time from Quito.
        SearchCase{"GeostationaryThatStaysUp", "GOES 16", {}, {-0.18, 78.47, 2800.0}, 2.0},
        // Geostationary at the edge of its reach: it rises and sets by
        // fractions of a degree each day.
        SearchCase{"GeostationaryAtTheHorizon", "METEOSAT-10", {}, {81.3, 0.0, 0.0}, 3.0},
        // A low-inclination orbit from the latitude it barely reaches.
        SearchCase{"LowInclinationGrazing", nullptr, low_inclination(), {46.5, -10.0, 0.0}, 3.0},
        // ISS from where its passes just reach the horizon.
        SearchCase{"IssJustReachesTheHorizon", "ISS (ZARYA)", {}, {71.0, -25.0, 0.0}, 3.0},
        SearchCase{"EccentricLowOrbit", nullptr, eccentric_low(), {-40.0, 70.0, 0.0}, 2.0},
        SearchCase{"Fo29Amsterdam", "JAS-2 (FO-29)", {}, {52.37, -4.89, 0.0}, 2.0},
        SearchCase{"GpsFarSouth", "GPS BIIR-2", {}, {-70.0, -40.0, 0.0}, 3.0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
