// The rotator's route over a pass, planned before AOS from the pass's look
// angles: a pass that would cross the end of the rotator's azimuth range
// uses the overwind (azimuths beyond 360 or below 0) or, with a rotator
// whose elevation goes to 180 degrees, the flip (azimuth + 180, elevation
// 180 - el), so that no swing round remains in the middle of the pass.
#pragma once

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

enum class RouteKind { Plain, Overwind, Flip, Swing };

struct Route {
    RouteKind kind = RouteKind::Plain;
    bool flip = false;
    // The rotator's look angles for each of the pass's points, in order.
    std::vector<LookAngles> points;
};

// The route for a pass given as the sky's look angles in time order.
// Swing: no way through the range avoids a swing (the route then keeps the
// points within the range, turning where it must).
Route plan_route(const std::vector<LookAngles>& pass, const RotorRange& range);

// The rotator's look angles for the sky's look angles on this route: the
// flip applied, the azimuth turn nearest `previous_azimuth` (the last
// position sent) that lies within the range, the elevation held within it.
LookAngles route_position(const Route& route, const LookAngles& sky, double previous_azimuth,
                          const RotorRange& range);

const char* route_kind_name(RouteKind kind);

}  // namespace radio
