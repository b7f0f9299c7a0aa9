// The rotator's route over a pass, planned before AOS from the pass's look
// angles: a pass that would cross the end of the rotator's azimuth range
// uses the overwind (azimuths beyond 360 or below 0) or, with a rotator
// whose elevation goes to 180 degrees, the flip (azimuth + 180, elevation
// 180 - el), so that no swing round remains in the middle of the pass.
// Where no way through the range follows the satellite all the pass, the
// antenna waits at the end stop while the satellite stays within half the
// beam; otherwise the route swings round where it loses the least.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace radio {

struct RotorRange {
    double azimuth_min = 0.0, azimuth_max = 360.0;   // degrees
    double elevation_min = 0.0, elevation_max = 90.0;
};

// "low:high" in degrees (low < high). False when it is not such a text.
bool read_range(const std::string& text, double& low, double& high);

struct LookAngles {
    double azimuth = 0.0;    // degrees; the sky's 0-360, or the rotator's
    double elevation = 0.0;  // degrees
};

// What the planner weighs when the range cannot follow the satellite.
struct RouteLimits {
    double beam = 30.0;         // the antenna's beam width, degrees
    double step_seconds = 5.0;  // between two of the pass's points
    // A common azimuth rotator turns round (360 degrees) in about a minute.
    double turn_rate = 6.0;  // degrees per second
};

// Hold: the antenna waits at an end stop while the satellite goes on a
// little beyond it. Swing: it turns round once within the pass.
enum class RouteKind { Plain, Overwind, Flip, Hold, Swing };

struct Route {
    RouteKind kind = RouteKind::Plain;
    bool flip = false;
    // The rotator's look angles for each of the pass's points, in order.
    std::vector<LookAngles> points;
    // The time the satellite is outside half the beam (a swing, or held too
    // far beyond a stop), and its highest elevation meanwhile.
    double lost_seconds = 0.0, lost_elevation = 0.0;
    // The time the antenna waits at a stop, and the farthest the satellite
    // is from it then (degrees across the sky).
    double held_seconds = 0.0, held_degrees = 0.0;
    // Swing: the first point after the turn round (0 without one) and its
    // size in degrees of azimuth.
    std::size_t swing_at = 0;
    double swing_degrees = 0.0;
};

// The route for a pass given as the sky's look angles in time order, one
// every limits.step_seconds. Among the ways through the range: the one that
// loses the least time, then the one that loses it at the lowest elevation,
// then the one that follows the satellite best; plain before overwind
// before flip.
Route plan_route(const std::vector<LookAngles>& pass, const RotorRange& range, const RouteLimits& limits);

// The rotator's look angles for the sky's look angles on this route: the
// flip applied, the azimuth turn nearest `planned_azimuth` (the route's
// point at this instant), held within the range.
LookAngles route_position(const Route& route, const LookAngles& sky, double planned_azimuth, const RotorRange& range);

const char* route_kind_name(RouteKind kind);

// The angle across the sky between two directions (rotator coordinates:
// an elevation above 90 looks over the top), degrees.
double angle_between(const LookAngles& a, const LookAngles& b);

}  // namespace radio
