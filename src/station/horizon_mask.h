// The station's skyline: the elevation a satellite must clear at each
// azimuth, from a text file of azimuth and elevation pairs (degrees, one
// pair a line, '#' starts a comment), interpolated linearly in azimuth and
// round through north. It is the skyline for prediction only; the rotator
// still follows from its pre-position.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace station {

class HorizonMask {
public:
    HorizonMask() = default;
    // Pairs in any order; an empty mask is the flat horizon (0 everywhere).
    explicit HorizonMask(std::vector<std::pair<double, double>> points);
    double elevation_at(double azimuth) const;
    bool empty() const { return points_.empty(); }

private:
    std::vector<std::pair<double, double>> points_;  // sorted by azimuth, in [0, 360)
};

// Reads a mask file: 0, or -1 with "FILE:LINE: reason" in error.
int read_horizon_mask(const std::string& path, HorizonMask& mask, std::string& error);
int parse_horizon_mask(const std::string& text, const std::string& path, HorizonMask& mask, std::string& error);

}  // namespace station
