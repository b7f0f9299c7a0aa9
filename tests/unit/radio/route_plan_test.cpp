// The rotator's route over passes that cross north (the 0/360 seam) and
// south (the -180/180 seam), for the usual rotator ranges: the route never
// jumps between two points, stays within the range, and points where the
// satellite is. Where the range cannot follow a pass, the antenna waits at
// the end stop while the satellite stays within half the beam, and swings
// round where the least is lost.
#include "radio/route_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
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
            if (sky[i].elevation < 89.0) {
                EXPECT_LT(angle_apart(s.azimuth, sky[i].azimuth), 1e-6) << i;
            }
            EXPECT_NEAR(s.elevation, std::fmax(sky[i].elevation, c.range.elevation_min), 1e-6) << i;
        }
        // Neighbouring samples are some degrees apart in the sky; the route
        // never swings round between them but where it swings.
        if (i > 0 && i != r.swing_at) {
            EXPECT_LT(std::fabs(p.azimuth - r.points[i - 1].azimuth), 20.0) << i;
        }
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

// What a rotator following a route loses: the seconds its antenna is more
// than half the beam from the satellite, their worth (a second overhead
// weighs twice one on the horizon) and the highest elevation among them.
struct Off {
    int seconds = 0;
    double worth = 0.0;
    double elevation = -90.0;
};

// The rotator follows the route's points (one every 5 s) at 6 degrees a
// second in azimuth and in elevation, second by second.
Off seconds_off(const std::vector<LookAngles>& route, const std::vector<LookAngles>& sky, double beam) {
    LookAngles antenna = route.front();
    Off off;
    for (std::size_t t = 0; t < route.size() * 5; ++t) {
        const LookAngles& target = route[t / 5];
        antenna.azimuth += std::clamp(target.azimuth - antenna.azimuth, -6.0, 6.0);
        antenna.elevation += std::clamp(target.elevation - antenna.elevation, -6.0, 6.0);
        // The satellite between its two samples.
        const LookAngles& a = sky[t / 5];
        const LookAngles& b = sky[std::min(t / 5 + 1, sky.size() - 1)];
        double turn = std::fmod(b.azimuth - a.azimuth + 540.0, 360.0) - 180.0;
        const double f = static_cast<double>(t % 5) / 5.0;
        const LookAngles here{a.azimuth + turn * f, a.elevation + (b.elevation - a.elevation) * f};
        if (radio::angle_between(antenna, here) <= beam / 2.0) continue;
        ++off.seconds;
        off.worth += 1.0 + std::clamp(here.elevation, 0.0, 90.0) / 90.0;
        off.elevation = std::max(off.elevation, here.elevation);
    }
    return off;
}

// The route that keeps each point on the turn within the range nearest the
// last one: it swings round where the pass leaves the range.
std::vector<LookAngles> swing_at_the_stop(const std::vector<LookAngles>& sky, const RotorRange& range) {
    std::vector<LookAngles> route;
    double previous = sky.front().azimuth;
    for (const LookAngles& s : sky) {
        double chosen = std::clamp(s.azimuth, range.azimuth_min, range.azimuth_max);
        bool any = false;
        for (int turns = -3; turns <= 3; ++turns) {
            const double a = s.azimuth + 360.0 * turns;
            if (a < range.azimuth_min || a > range.azimuth_max) continue;
            if (!any || std::fabs(a - previous) < std::fabs(chosen - previous)) chosen = a;
            any = true;
        }
        route.push_back({chosen, std::max(s.elevation, range.elevation_min)});
        previous = chosen;
    }
    return route;
}

struct ChoiceCase {
    const char* name;
    RotorRange range;
    double from, turn, peak, beam;
    RouteKind kind;
    int most_seconds_off;  // for the antenna following the route
    double highest_lost;   // the satellite's highest elevation while off
};

class RouteChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Passes no way through the range follows: the route holds at the stop
// while the satellite stays within half the beam, else it swings where the
// antenna is off the satellite for the least time, never longer than when
// it swings where the pass leaves the range. The time it reports lost is
// what a rotator following it loses.
TEST_P(RouteChoice, HoldsWithinTheBeamOrSwingsWhereLeastIsLost) {
    const ChoiceCase& c = GetParam();
    const auto sky = pass(c.from, c.turn, c.peak, 120);
    radio::RouteLimits limits;
    limits.beam = c.beam;
    const radio::Route r = radio::plan_route(sky, c.range, limits);
    EXPECT_EQ(radio::route_kind_name(r.kind), std::string(radio::route_kind_name(c.kind)));
    ASSERT_EQ(r.points.size(), sky.size());
    for (const LookAngles& p : r.points) {
        EXPECT_GE(p.azimuth, c.range.azimuth_min);
        EXPECT_LE(p.azimuth, c.range.azimuth_max);
    }
    const Off off = seconds_off(r.points, sky, c.beam);
    const Off at_the_stop = seconds_off(swing_at_the_stop(sky, c.range), sky, c.beam);
    EXPECT_LE(off.seconds, c.most_seconds_off);
    if (off.seconds > 0) {
        EXPECT_LE(off.elevation, c.highest_lost);
    }
    // Never worse than swinging where the pass leaves the range (the plan
    // reckons in steps of 5 s, the follower here in seconds), nor higher.
    EXPECT_LE(off.worth, at_the_stop.worth + 2.0);
    if (off.seconds > 0) {
        EXPECT_LE(off.elevation, at_the_stop.elevation + 1.0);
    }
    // The plan's reckoning is the follower's within two steps.
    EXPECT_NEAR(r.lost_seconds, off.seconds, 10.0);
    if (c.kind == RouteKind::Hold) {
        EXPECT_GT(r.held_seconds, 0.0);
        if (c.most_seconds_off == 0) {
            EXPECT_LE(r.held_degrees, c.beam / 2.0);
        }
        for (std::size_t i = 1; i < r.points.size(); ++i)
            EXPECT_LT(std::fabs(r.points[i].azimuth - r.points[i - 1].azimuth), 20.0) << i;
    }
    if (c.kind == RouteKind::Swing) {
        ASSERT_GT(r.swing_at, 0u);
        EXPECT_GT(std::fabs(r.points[r.swing_at].azimuth - r.points[r.swing_at - 1].azimuth), 180.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, RouteChoice,
    ::testing::Values(
        // 288 to 94 through north on 0:450: the last 4 degrees beyond the stop.
        ChoiceCase{"past_the_stop_by_4_holds", Overwind, 288, 166, 60, 30, RouteKind::Hold, 0, 0},
        ChoiceCase{"westward_short_of_the_stop_holds", Overwind, 95, -190, 50, 30, RouteKind::Hold, 0, 0},
        ChoiceCase{"classic_10_past_north_holds", Classic, 200, 170, 40, 30, RouteKind::Hold, 0, 0},
        // The same pass with a 6-degree beam: its last seconds are lost (on
        // the horizon), not a minute's turn round.
        ChoiceCase{"past_the_stop_by_4_narrow_beam", Overwind, 288, 166, 60, 6, RouteKind::Hold, 10, 1},
        // Beyond any hold. Near overhead: the swing at the top, where the
        // turn round keeps the antenna within the beam.
        ChoiceCase{"overhead_swings_at_the_top", Overwind, 200, 320, 85, 30, RouteKind::Swing, 0, 0},
        ChoiceCase{"classic_overhead_swings_at_the_top", Classic, 270, 180, 88, 30, RouteKind::Swing, 0, 0},
        // Lower: the swing where the satellite is low; westward the pass
        // leaves the range at its highest.
        ChoiceCase{"eastward_swings_low", Overwind, 200, 320, 45, 30, RouteKind::Swing, 60, 30},
        ChoiceCase{"westward_swings_low", Overwind, 160, -320, 45, 30, RouteKind::Swing, 60, 25},
        ChoiceCase{"classic_north_swings", Classic, 300, 120, 20, 30, RouteKind::Swing, 60, 20}),
    [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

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
