// Where a direction in the sky lies on a polar plot: the zenith at the
// centre, the horizon on the circle, north up and azimuth clockwise (east
// to the right, as an operator facing the sky from below would lay it on a
// table). Elevation falls off linearly towards the rim; below the horizon
// a point lies outside the circle.
#pragma once

#include <cmath>

namespace pictures {

// Elevation rings every this many degrees.
constexpr double RingStep = 15.0;

struct PlotFrame {
    double cx = 0.0, cy = 0.0;  // the zenith
    double radius = 1.0;        // the horizon
    double aspect = 1.0;        // vertical over horizontal scale (pixels that are not square)
};

struct PlotPoint {
    double x = 0.0, y = 0.0;  // y grows downwards, as on a screen
};

// Inline: the terminal's plot uses it without the drawing library.
inline PlotPoint project(const PlotFrame& frame, double azimuth, double elevation) {
    constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;
    const double r = frame.radius * (90.0 - elevation) / 90.0;
    const double a = azimuth * DegreesToRadians;
    return {frame.cx + r * std::sin(a), frame.cy - r * std::cos(a) * frame.aspect};
}

// The sky's direction of a rotator's pointing: an elevation above 90 looks
// over the top (the azimuth turned half round), any azimuth turn folds
// into 0-360.
inline void sky_of_rotator(double rotator_azimuth, double rotator_elevation, double& azimuth, double& elevation) {
    azimuth = rotator_azimuth;
    elevation = rotator_elevation;
    if (elevation > 90.0) {
        azimuth += 180.0;
        elevation = 180.0 - elevation;
    }
    azimuth = std::fmod(azimuth, 360.0);
    if (azimuth < 0.0) azimuth += 360.0;
}

}  // namespace pictures
