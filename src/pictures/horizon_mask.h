// A horizon mask: the lowest elevation the station sees at each azimuth
// (trees, roofs, hills), as "azimuth elevation" pairs in degrees, one pair
// a line, linear in azimuth between them and round past north. Blank lines
// and lines from '#' on are skipped.
#pragma once

#include <string>
#include <vector>

namespace pictures {

struct MaskPoint {
    double azimuth = 0.0, elevation = 0.0;
};

struct HorizonMask {
    std::vector<MaskPoint> points;  // by azimuth, 0 <= azimuth < 360
    bool empty() const { return points.empty(); }
    // The mask's elevation at an azimuth (0 without points).
    double elevation_at(double azimuth) const;
};

// False with the reason (and the line) when the text is no mask.
bool parse_mask(const std::string& text, HorizonMask& mask, std::string& error);
bool read_mask_file(const std::string& path, HorizonMask& mask, std::string& error);

}  // namespace pictures
