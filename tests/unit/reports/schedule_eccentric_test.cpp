// Schedule lines of Molniya satellites checked against the orbit model: the
// apogee instant found here as the largest radius, the horizon crossings,
// the distance figures and the line layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "data/date_text.h"
#include "data/element_readers.h"
#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "reports/batch.h"
#include "screen/default_model.h"
#include "screen/run_state.h"
#include "data/tables.h"
#include "time/julian.h"
#include "../../support/fixture_sets.h"

namespace {

constexpr std::int64_t NowSeconds = 1516536000;  // 2018-01-21 12:00 UTC
constexpr double Epoch = 2458140.0;              // the same instant
constexpr double Second = 1.0 / 86400.0;
constexpr double Radius = 6378.166;
constexpr double Deg = 0.01745329252;

data::SatRecord satellite(const char* name) {
    data::SatRecord rec = testing_support::fixture_satellite(name);
    EXPECT_NE(rec.name[0], 0) << name;
    return rec;
}

struct Site {
    const char* name;
    double latitude, longitude, height;  // deg north, deg west, m
};

// The model's state at t for the current observer.
orbit::SatStateRecord state_at(const data::SatRecord& rec, double t) {
    screen::DefaultModel.time = t;
    screen::DefaultModel.step = 0.0;
    orbit::prepare_elements(screen::DefaultModel, rec);
    orbit::propagate(screen::DefaultModel, orbit::Full, rec);
    return screen::DefaultModel.state;
}

// Instant of the largest radius within half a period of t.
double apogee_near(const data::SatRecord& rec, double t) {
    const double period = 1.0 / rec.meanMotion;
    double best = t - period / 2.0, best_r = -1.0;
    for (double u = t - period / 2.0; u <= t + period / 2.0; u += 60.0 * Second) {
        const double r = state_at(rec, u).radius;
        if (r > best_r) best_r = r, best = u;
    }
    double lo = best - 60.0 * Second, hi = best + 60.0 * Second;
    while (hi - lo > 0.01 * Second) {
        const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
        if (state_at(rec, a).radius < state_at(rec, b).radius) lo = a;
        else hi = b;
    }
    return (lo + hi) / 2.0;
}

double jd_of(const std::string& date7, const std::string& time6) {
    // DDMMMYY hhmmss -> DDMMMYYYY hhmmss (20xx)
    char text[32];
    std::snprintf(text, sizeof text, "%s20%s %s", date7.substr(0, 5).c_str(), date7.substr(5, 2).c_str(),
                  time6.c_str());
    double jd = 0.0;
    std::int16_t st = 1;
    data::text_to_julian(text, jd, st, 0);
    EXPECT_EQ(st, 0) << text;
    return jd;
}

// A printed value lies within tolerance of f somewhere in the printed second
// [t, t + 1 s); printed times are truncated to whole seconds.
template <typename F>
void expect_in_second(const char* what, double printed, double t, F f, double tolerance) {
    double lo = 1e300, hi = -1e300;
    for (int k = 0; k <= 4; ++k) {
        const double v = f(t + k * 0.25 * Second);
        lo = std::min(lo, v), hi = std::max(hi, v);
    }
    EXPECT_GE(printed, lo - tolerance) << what;
    EXPECT_LE(printed, hi + tolerance) << what;
}

struct Line {
    double aos, max, los, figure, azimuth, orbit;
    std::string marker, aos_time, max_time, los_time;
};

Line parse(const std::string& s) {
    Line l;
    l.aos_time = s.substr(9, 6);
    l.max_time = s.substr(19, 6);
    l.los_time = s.substr(30, 6);
    l.aos = jd_of(s.substr(1, 7), l.aos_time);
    l.los = jd_of(s.substr(37, 7), l.los_time);
    l.max = jd_of(s.substr(1, 7), l.max_time);
    if (l.max < l.aos - Second) l.max += 1.0;
    l.figure = std::stod(s.substr(47, 6));
    l.marker = s.substr(53, 3);
    l.azimuth = std::stod(s.substr(58, 6));
    l.orbit = std::stod(s.substr(68, 5));
    return l;
}

struct Case {
    const char* sat;
    Site site;
    bool station;       // the station rather than a city
    int apogee_lines;   // lines with the apogee inside the pass
    int at_aos, at_los; // lines taking the farther end of the pass
};

TEST(ScheduleEccentric, ApogeeInsideOrFartherEndAgainstTheOrbitModel) {
    const Case cases[] = {
        {"MOLNIYA 1-91", {"G0KRM", 51.4769, 0.0, 46.0}, true, 6, 0, 0},
        {"MOLNIYA 1-91", {"Johannesburg", -26.2041, 331.9527, 1753.0}, false, 0, 3, 3},
        {"MOLNIYA 3-41", {"Nairobi", -1.2921, 323.1781, 1795.0}, false, 4, 1, 1},
        {"MOLNIYA 2-13", {"Cape Town", -33.9249, 341.5759, 25.0}, false, 0, 3, 3},
    };
    const std::regex layout(
        R"(^ \d\d[A-Z]{3}\d\d \d{6}    \d{6}     \d{6} \d\d[A-Z]{3}\d\d   [ \d]{5}\d( EL| \* |   )  [ \d]{5}\d    [ \d]{4}\d$)");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sat) + " from " + c.site.name);
        platform::clock_use_virtual(NowSeconds);
        screen::reset_run_state();
        const data::SatRecord rec = satellite(c.sat);
        data::SatTable[0] = rec;
        data::Qth = {};
        data::set_field(data::Qth.call, "G0KRM");
        data::Qth.latitude = 51.4769;
        data::Qth.longitude = 0.0;
        data::Qth.height = 46.0;
        data::Qth.linesPerPage = 60;
        data::CityTable[0] = {};
        data::set_field(data::CityTable[0].name, c.site.name);
        data::CityTable[0].latitude = c.site.latitude;
        data::CityTable[0].longitude = c.site.longitude;
        data::CityTable[0].height = c.site.height;

        reports::BatchRequest request;
        request.report = reports::BatchReport::Schedule;
        request.sat_index = 0;
        request.city_index = c.station ? -1 : 0;
        request.epoch = Epoch;
        request.lines = 6;
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        std::string error;
        ASSERT_EQ(reports::run_batch_report(request, out, error), 0) << error;
        std::rewind(out);
        std::vector<std::string> lines;
        char buf[256];
        while (std::fgets(buf, sizeof buf, out) != nullptr) {
            std::string s(buf);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            lines.push_back(s);
        }
        std::fclose(out);
        ASSERT_EQ(lines.size(), 6u);

        // The model from here on, seen from the same place.
        orbit::set_observer(screen::DefaultModel, c.site.latitude, c.site.longitude, c.site.height, 2018.0);
        int apogee_lines = 0, at_aos = 0, at_los = 0;
        double previous_los = 0.0;
        for (const std::string& s : lines) {
            SCOPED_TRACE(s);
            ASSERT_EQ(s.size(), 73u);
            ASSERT_TRUE(std::regex_match(s, layout));
            const Line l = parse(s);
            EXPECT_GT(l.los, previous_los);
            previous_los = l.los;
            EXPECT_LT(l.aos, l.los);

            // The ends are horizon crossings: up in between, near 0 degrees
            // there. The search stops within 0.25 degree; it keeps elements
            // prepared up to a revolution earlier, which moves a Molniya by
            // up to 0.1 degree against elements prepared at the instant.
            const auto elevation = [&](double t) { return state_at(rec, t).elevation; };
            expect_in_second("AOS elevation", 0.0, l.aos, elevation, 0.35);
            expect_in_second("LOS elevation", 0.0, l.los, elevation, 0.35);
            EXPECT_GT(state_at(rec, (l.aos + l.los) / 2.0).elevation, 0.0);

            const double apogee = apogee_near(rec, l.los);
            double max_time;
            if (apogee >= l.aos + Second && apogee <= l.los) {
                ++apogee_lines;
                EXPECT_EQ(l.marker, "   ");
                EXPECT_NEAR(l.max, apogee, 2.0 * Second);
                max_time = apogee;
                const auto at = state_at(rec, apogee);
                // Observer to satellite's ground point plus the coverage radius.
                const double figure = Radius * (std::cos(at.elevation * Deg) * std::asin(at.range / at.radius) +
                                                std::acos(Radius / at.radius));
                EXPECT_NEAR(l.figure, figure, 2.0);
            } else {
                ASSERT_FALSE(apogee > l.aos - 5.0 * Second && apogee < l.los + 5.0 * Second)
                    << "apogee too close to a pass end for a firm answer";
                EXPECT_EQ(l.marker, " * ");
                const double range_aos = state_at(rec, l.aos).range, range_los = state_at(rec, l.los).range;
                ASSERT_GT(std::fabs(range_aos - range_los), 50.0);
                const bool los_farther = range_los > range_aos;
                (los_farther ? at_los : at_aos)++;
                EXPECT_EQ(l.max_time, los_farther ? l.los_time : l.aos_time);
                max_time = los_farther ? l.los : l.aos;
                // Diameter of the coverage circle along the ground.
                expect_in_second("coverage", l.figure, max_time,
                                 [&](double t) { return std::acos(Radius / state_at(rec, t).radius) * 12756.332; },
                                 0.5);
            }
            expect_in_second("azimuth", l.azimuth, max_time, [&](double t) { return state_at(rec, t).azimuth; },
                             1.0);
            const double orbit = state_at(rec, max_time + 0.5 * Second).whole_orbits + rec.orbitRev;
            EXPECT_EQ(l.orbit, orbit);
        }
        EXPECT_EQ(apogee_lines, c.apogee_lines);
        EXPECT_EQ(at_aos, c.at_aos);
        EXPECT_EQ(at_los, c.at_los);
    }
    screen::reset_run_state();
}

}  // namespace
