// The track report's city windows: when each group city's window opened and
// closed during a pass, with the reopening mark and the -0.5 degree edge.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "orbit/observer.h"
#include "data/group_sites.h"
#include "orbit/state.h"
#include "screen/default_model.h"
#include "screen/report_state.h"
#include "reports/track.h"
#include "data/tables.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double EarthRadius = 6378.166;  // km, equatorial
constexpr double Orbit = EarthRadius + 800.0;

// Earth-central angle (deg) between an equatorial site and an equatorial
// satellite at radius Orbit that stands at elevation e (deg) over it.
double central_angle(double e) {
    const double er = e * Pi / 180.0;
    return 90.0 - e - std::asin(EarthRadius * std::cos(er) / Orbit) * 180.0 / Pi;
}

// Elevation (deg) of that satellite seen from an equatorial site gamma deg away.
double elevation(double gamma) {
    const double g = gamma * Pi / 180.0;
    return std::atan2(Orbit * std::cos(g) - EarthRadius, Orbit * std::sin(g)) * 180.0 / Pi;
}

// Satellite over the equator at east longitude theta (deg), earth-fixed.
void place_satellite(double theta) {
    const double t = theta * Pi / 180.0;
    screen::DefaultModel.state.position = {Orbit * std::cos(t), Orbit * std::sin(t), 0.0};
}

struct Step {
    const char* time;   // hhmmss of the line
    double theta;       // deg east
    const char* aow_a;  // city A at 0 deg, city B at 20 deg west
    const char* low_a;
    const char* aow_b;
    const char* low_b;
};

TEST(CityWindows, TwoGroupCitiesOpenCloseAndReopen) {
    data::CityGroupList.fill(-1);
    data::GroupSites = {};
    const double west[3] = {0.0, 20.0, 40.0};
    for (int k = 0; k < 3; ++k) {
        data::GroupSite& s = data::GroupSites[static_cast<std::size_t>(k)];
        s.name[0] = static_cast<char>('A' + k);
        s.longitude = west[k];
        data::CityGroupList[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
    }
    orbit::prepare_city_sites(data::GroupSites, data::CityGroupList);
    data::CityGroupList[2] = -1;  // a prepared site that has left the group
    reports::reset_city_windows("NIV");

    const double a_at_m04 = central_angle(-0.4), a_at_m06 = central_angle(-0.6);
    const Step steps[] = {
        {"100000", 60.0, "NIV", "NIV", "NIV", "NIV"},
        // A sees it at -0.4 degree: that counts as open.
        {"100100", a_at_m04, "100100", " SIV", "NIV", "NIV"},
        {"100200", 0.0, "100100", " SIV", "100200", " SIV"},
        {"100300", -30.0, "100100", "100300", "100200", " SIV"},
        // B at -0.6 degree: closed.
        {"100400", -20.0 - a_at_m06, "100100", "100300", "100200", "100400"},
        // Both open again: marked, the closing times stay.
        {"100500", -a_at_m04, "100100*", "100300", "100200*", "100400"},
        {"100600", -60.0, "100100*", "100600", "100200*", "100600"},
        // A third opening keeps the single mark.
        {"100700", -10.0, "100100*", "100600", "100200*", "100600"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.time);
        place_satellite(s.theta);
        const std::string date = std::string("21JAN18 ") + s.time;
        reports::update_city_windows(date.c_str(), reports::ScreenRun.windows.open, reports::ScreenRun.windows.closed);
        EXPECT_NEAR(data::GroupSites[0].elevation, elevation(std::fabs(s.theta)), 1e-3);
        EXPECT_NEAR(data::GroupSites[1].elevation, elevation(std::fabs(s.theta + 20.0)), 1e-3);
        EXPECT_STREQ(reports::ScreenRun.windows.aow[0], s.aow_a);
        EXPECT_STREQ(reports::ScreenRun.windows.low[0], s.low_a);
        EXPECT_STREQ(reports::ScreenRun.windows.aow[1], s.aow_b);
        EXPECT_STREQ(reports::ScreenRun.windows.low[1], s.low_b);
        EXPECT_STREQ(reports::ScreenRun.windows.aow[2], "NIV");
        EXPECT_STREQ(reports::ScreenRun.windows.low[2], "NIV");
    }

    // A new pass starts over.
    reports::reset_city_windows("NIV");
    place_satellite(0.0);
    reports::update_city_windows("21JAN18 120000", reports::ScreenRun.windows.open, reports::ScreenRun.windows.closed);
    EXPECT_STREQ(reports::ScreenRun.windows.aow[0], "120000");
    EXPECT_STREQ(reports::ScreenRun.windows.low[0], " SIV");
    data::CityGroupList.fill(-1);
    data::GroupSites = {};
}

}  // namespace
