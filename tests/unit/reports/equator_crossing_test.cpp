// Equator crossing and apogee lines checked against the orbit model: the
// node found by a fine scan of the sub-satellite latitude, the apogee as the
// largest radius, the choice of line by eccentricity and the first line
// around the epoch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/date_text.h"
#include "data/tables.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "platform/clock.h"
#include "reports/batch_windows.h"
#include "reports/equator_crossing.h"
#include "screen/default_model.h"
#include "screen/run_state.h"
#include "../../support/fixture_sets.h"

namespace {

constexpr std::int64_t NowSeconds = 1516536000;  // 2018-01-21 12:00 UTC
constexpr double Epoch = 2458140.0;
constexpr double Second = 1.0 / 86400.0;
constexpr double TwoPi = 6.28318530718;

void use_tables(const data::SatRecord& rec) {
    platform::clock_use_virtual(NowSeconds);
    screen::reset_run_state();
    data::SatTable = {};
    data::SatTable[0] = rec;
    data::Qth = {};
    data::set_field(data::Qth.call, "G0KRM");
    data::Qth.latitude = 51.4769;
    data::Qth.height = 46.0;
    data::Qth.linesPerPage = 60;
}

std::vector<std::string> run_eqx(double epoch, long lines) {
    reports::WindowRequest request;
    request.report = reports::WindowReport::Equator;
    request.sat_index = 0;
    request.epoch = epoch;
    request.lines = lines;
    std::FILE* out = std::tmpfile();
    std::string error;
    EXPECT_EQ(reports::run_window_report(request, out, error), 0) << error;
    std::rewind(out);
    std::vector<std::string> result;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out) != nullptr) {
        std::string s(buf);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        result.push_back(s);
    }
    std::fclose(out);
    return result;
}

double line_time(const std::string& s) {
    char text[32];
    std::snprintf(text, sizeof text, "%s20%s %s", s.substr(0, 5).c_str(), s.substr(5, 2).c_str(),
                  s.substr(8, 6).c_str());
    double jd = 0.0;
    std::int16_t st = 1;
    data::text_to_julian(text, jd, st, 0);
    EXPECT_EQ(st, 0) << text;
    return jd;
}

orbit::Model model_at(const data::SatRecord& rec, double t) {
    orbit::Model m = screen::home_model();
    orbit::set_observer(m, 51.4769, 0.0, 46.0, 2018.0);
    m.time = t;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    orbit::satellite_subpoint(m);
    return m;
}

data::SatRecord satellite(const char* name) {
    data::SatRecord rec = testing_support::fixture_satellite(name);
    EXPECT_NE(rec.name[0], 0) << name;
    return rec;
}

TEST(EquatorCrossing, NodeMeanAnomalyOfACircularOrbitIsTheTrueAnomaly) {
    for (double arg_perigee : {10.0, 90.0, 179.0, 181.0, 270.0, 359.0}) {
        const double nu = TwoPi - arg_perigee * 0.01745329252;
        EXPECT_NEAR(reports::node_mean_anomaly(arg_perigee, 0.0), nu, 1e-9) << arg_perigee;
    }
    // e = 0.5, node 90 degrees past perigee: E = pi/3, M = pi/3 - 0.5 sin(pi/3).
    EXPECT_NEAR(reports::node_mean_anomaly(270.0, 0.5), M_PI / 3.0 - 0.5 * std::sin(M_PI / 3.0), 1e-9);
}

TEST(EquatorCrossing, EccentricityAboveOneTenthGivesApogeeLines) {
    struct Case {
        double eccentricity;
        char kind;
    };
    for (const Case c : {Case{0.0, 'E'}, Case{0.1, 'E'}, Case{0.1001, 'A'}, Case{0.7, 'A'}}) {
        data::SatRecord rec = satellite("MOLNIYA 2-13");
        rec.eccentricity = c.eccentricity;
        use_tables(rec);
        const std::vector<std::string> lines = run_eqx(Epoch, 3);
        ASSERT_EQ(lines.size(), 3u) << c.eccentricity;
        for (const std::string& s : lines) EXPECT_EQ(s[19], c.kind) << s;
    }
}

TEST(EquatorCrossing, NodesAreWhereTheSubpointCrossesTheEquatorNorthward) {
    const data::SatRecord rec = satellite("ISS (ZARYA)");
    use_tables(rec);
    const std::vector<std::string> lines = run_eqx(Epoch, 16);
    ASSERT_EQ(lines.size(), 16u);
    double previous = 0.0;
    for (const std::string& s : lines) {
        SCOPED_TRACE(s);
        const double t = line_time(s);
        EXPECT_GT(t, previous);
        previous = t;
        // The ascending crossing within two minutes, by bisection.
        double lo = t - 120.0 * Second, hi = t + 120.0 * Second;
        ASSERT_LT(model_at(rec, lo).state.subsat_latitude, 0.0);
        ASSERT_GT(model_at(rec, hi).state.subsat_latitude, 0.0);
        while (hi - lo > 0.05 * Second) {
            const double mid = (lo + hi) / 2.0;
            (model_at(rec, mid).state.subsat_latitude < 0.0 ? lo : hi) = mid;
        }
        // The report takes the node from the argument of perigee at the
        // revolution's start; the perigee moves by J2 up to a few degrees
        // per day, 0.3 degree over a revolution of ISS, which is 5 s of its
        // motion; the printed second truncates 1 s more.
        EXPECT_NEAR(t, lo, 6.0 * Second);
        const double period = 1440.0 / model_at(rec, t).elements.mean_motion;
        EXPECT_NEAR(std::stod(s.substr(73)), period, 0.006);
    }
}

TEST(EquatorCrossing, ApogeesAreAtTheLargestRadius) {
    const data::SatRecord rec = satellite("MOLNIYA 1-91");
    use_tables(rec);
    const std::vector<std::string> lines = run_eqx(Epoch, 6);
    ASSERT_EQ(lines.size(), 6u);
    for (const std::string& s : lines) {
        SCOPED_TRACE(s);
        const double t = line_time(s);
        double best = 0.0, best_t = t;
        for (double u = t - 600.0 * Second; u <= t + 600.0 * Second; u += 1.0 * Second) {
            const double r = model_at(rec, u).state.radius;
            if (r > best) best = r, best_t = u;
        }
        // At apogee the radius changes slowly: a 1-second scan finds its
        // top within a few seconds; the printed second truncates 1 s more.
        EXPECT_NEAR(t, best_t, 5.0 * Second);
        const orbit::Model m = model_at(rec, t);
        EXPECT_NEAR(std::stod(s.substr(34, 5)), m.state.subsat_latitude, 0.06);
    }
}

TEST(EquatorCrossing, TheFirstNodeFollowsThePerigeeBeforeTheEpoch) {
    const data::SatRecord rec = satellite("ISS (ZARYA)");
    use_tables(rec);
    const orbit::Model m = model_at(rec, Epoch);
    const double n = m.elements.mean_motion * TwoPi;  // rad/day
    const double perigee = Epoch - m.state.mean_anomaly / n;
    const double node_m = reports::node_mean_anomaly(m.elements.current_arg_perigee, rec.eccentricity);
    const double node = perigee + node_m / n;
    // Between the perigee and the node: the first line is after the epoch.
    const double before_node = perigee + 0.5 * node_m / n;
    const std::vector<std::string> a = run_eqx(before_node, 1);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_GT(line_time(a[0]), before_node);
    EXPECT_NEAR(line_time(a[0]), node, 6.0 * Second);
    // Between the node and the next perigee: the first line is before it.
    const double after_node = perigee + (node_m + 0.5 * (TwoPi - node_m)) / n;
    const std::vector<std::string> b = run_eqx(after_node, 1);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_LT(line_time(b[0]), after_node);
    EXPECT_NEAR(line_time(b[0]), node, 6.0 * Second);
}

}  // namespace
