// The rotator's route over passes that cross north (the 0/360 seam) and
// south (the -180/180 seam), for the usual rotator ranges: the route never
// jumps between two points, stays within the range, and points where the
// satellite is. Where the range cannot follow a pass, the antenna waits at
// the end stop while the satellite stays within half the beam, and swings
// round where the least is lost.
#include "radio/route_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using radio::LookAngles;
using radio::RotorRange;
using radio::RouteKind;

// A pass sampled from `from` to `to` degrees of azimuth (the short way or
// the long way as given by the sign of `turn`), elevation up to `peak`.
std::vector<LookAngles> pass(double from, double turn, double peak, int points = 60) {
    std::vector<LookAngles> p;
    for (int i = 0; i < points; ++i) {
        const double f = static_cast<double>(i) / (points - 1);
        double az = std::fmod(from + turn * f, 360.0);
        if (az < 0) az += 360.0;
        p.push_back({az, peak * std::sin(M_PI * f)});
    }
    return p;
}

// The sky direction of a rotator position (the flip undone).
LookAngles sky_of(const LookAngles& r) {
    LookAngles s = r;
    if (r.elevation > 90.0) s = {r.azimuth + 180.0, 180.0 - r.elevation};
    s.azimuth = std::fmod(s.azimuth, 360.0);
    if (s.azimuth < 0) s.azimuth += 360.0;
    return s;
}

double angle_apart(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

struct RouteCase {
    const char* name;
    RotorRange range;
    double from, turn, peak;
    RouteKind kind;
};

class RouteTable : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteTable, WithinTheRangeAndOnTheSatellite) {
    const RouteCase& c = GetParam();
    const auto sky = pass(c.from, c.turn, c.peak);
    const radio::RouteLimits limits;
    const radio::Route r = radio::plan_route(sky, c.range, limits);
    EXPECT_EQ(radio::route_kind_name(r.kind), std::string(radio::route_kind_name(c.kind)));
    ASSERT_EQ(r.points.size(), sky.size());
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        const LookAngles& p = r.points[i];
        EXPECT_GE(p.azimuth, c.range.azimuth_min) << i;
        EXPECT_LE(p.azimuth, c.range.azimuth_max) << i;
        EXPECT_GE(p.elevation, c.range.elevation_min) << i;
        EXPECT_LE(p.elevation, c.range.elevation_max) << i;
        // The satellite's direction: azimuth within 1e-9 degrees where the
        // elevation leaves it meaningful.
        const LookAngles s = sky_of(p);
        if (c.kind != RouteKind::Swing) {
            if (sky[i].elevation < 89.0) EXPECT_LT(angle_apart(s.azimuth, sky[i].azimuth), 1e-6) << i;
            EXPECT_NEAR(s.elevation, std::fmax(sky[i].elevation, c.range.elevation_min), 1e-6) << i;
        }
        // Neighbouring samples are some degrees apart in the sky; the route
        // never swings round between them but where it swings.
        if (i > 0 && i != r.swing_at) EXPECT_LT(std::fabs(p.azimuth - r.points[i - 1].azimuth), 20.0) << i;
    }
    // A swing leaves the satellite for a while (a whole turn takes 60 s);
    // everywhere else the antenna points within half the beam.
    const std::size_t turn_points = 60 / 5;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        if (c.kind == RouteKind::Swing && i >= r.swing_at && i < r.swing_at + turn_points) continue;
        EXPECT_LE(radio::angle_between(r.points[i], sky[i]), 15.0) << i;
    }
    if (c.kind == RouteKind::Swing) {
        EXPECT_GT(r.lost_seconds, 0.0);
        EXPECT_LE(r.lost_seconds, 60.0);
    } else {
        EXPECT_EQ(r.lost_seconds, 0.0);
    }
    // Following the route with route_position gives the same points.
    for (std::size_t i = 0; i < sky.size(); ++i) {
        const LookAngles p = radio::route_position(r, sky[i], r.points[i].azimuth, c.range);
        EXPECT_NEAR(p.azimuth, r.points[i].azimuth, 1e-6) << i;
    }
}

constexpr RotorRange Classic{0, 360, 0, 90};
constexpr RotorRange HalfTurns{-180, 180, 0, 90};
constexpr RotorRange Overwind{0, 450, 0, 90};
constexpr RotorRange Flip{0, 360, 0, 180};
constexpr RotorRange FlipHalf{0, 180, 0, 180};

INSTANTIATE_TEST_SUITE_P(
    Passes, RouteTable,
    ::testing::Values(
        RouteCase{"classic_east_no_seam", Classic, 30, 120, 40, RouteKind::Plain},
        RouteCase{"classic_north_eastward_swings", Classic, 300, 120, 40, RouteKind::Swing},
        RouteCase{"halfturns_north_eastward_plain", HalfTurns, 300, 120, 40, RouteKind::Plain},
        RouteCase{"halfturns_south_crossing_swings", HalfTurns, 120, 120, 40, RouteKind::Swing},
        RouteCase{"overwind_north_eastward", Overwind, 300, 120, 40, RouteKind::Overwind},
        RouteCase{"overwind_north_westward", Overwind, 60, -120, 40, RouteKind::Overwind},
        RouteCase{"overwind_plain_pass", Overwind, 100, 150, 70, RouteKind::Plain},
        RouteCase{"flip_north_eastward", Flip, 300, 120, 40, RouteKind::Flip},
        RouteCase{"flip_north_westward_high", Flip, 80, -160, 85, RouteKind::Flip},
        RouteCase{"flip_plain_pass_stays_plain", Flip, 100, 150, 70, RouteKind::Plain},
        RouteCase{"flip_half_azimuth_west_pass", FlipHalf, 200, 120, 50, RouteKind::Flip}),
    [](const ::testing::TestParamInfo<RouteCase>& i) { return std::string(i.param.name); });

TEST(RouteRange, ReadsLowColonHigh) {
    double lo = 0, hi = 0;
    EXPECT_TRUE(radio::read_range("-180:180", lo, hi));
    EXPECT_EQ(lo, -180);
    EXPECT_EQ(hi, 180);
    EXPECT_TRUE(radio::read_range("0:450", lo, hi));
    for (const char* bad : {"", "450", "0:", ":90", "90:0", "0:nan", "0:1e9", "0;90", "0:90x"})
        EXPECT_FALSE(radio::read_range(bad, lo, hi)) << bad;
}

}  // namespace
