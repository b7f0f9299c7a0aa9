// How long a satellite below the horizon must stay there: a bound from the
// geometry of its orbit plane, so that a search can step over the part of
// each revolution that cannot rise in one propagation.
#pragma once

#include "orbit/state.h"

namespace orbit {

// The margins the bound allows for what the state at one instant does not
// tell: the drift of the orbit's size and shape within a step and its
// short-period and lunar-solar terms (fractions, km), and the wobble of its
// plane (rad).
struct RiseBoundMargins {
    double size = 0.005;         // of the semi-major axis, both ways
    double size_km = 20.0;       // km, both ways
    double eccentricity = 0.005;
    double plane = 0.5 * 0.017453292519943295;  // rad
    double rate = 0.03;          // of the orbital angular rate
};

// Seconds from the model's state (a propagation at m.time, the satellite
// below the observer's horizon plane) in time direction dir (+1, -1) during
// which the satellite cannot reach that plane; 0 where the state gives no
// bound (no elliptic orbit, or already close to the visible cone). `proven`:
// seconds from the same state for which it is known by other means to stay
// below (a satellite that has just set leaves the cone behind meanwhile).
//
// The satellite can be above the plane only within the cone of half-angle
// acos(d / r_max) about the observer's vertical (d: the plane's distance from
// the centre, r_max: the highest radius the orbit can reach). The satellite
// moves along its orbit plane at most at its perigee angular rate, the plane
// tilts from the one of this instant by at most a margin and the nodal
// precession, and the vertical turns with the earth: the angle between them
// cannot close before the satellite has gone round its plane to the cone's
// edge, or the earth has turned the observer into its reach.
double seconds_below_horizon(const Model& m, int dir, double proven = 0.0, const RiseBoundMargins& margins = {});

}  // namespace orbit
