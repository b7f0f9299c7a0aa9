// Draws the map files from the land/water raster in data/: land filled,
// water plain, a graticule every 30 degrees, each image in the projection
// the program reads it with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mapgen {

// Land and water on a regular grid of geodetic latitude and east longitude;
// row 0 is the northernmost, column 0 starts at 180 W.
struct LandMask {
    int width = 0;
    int height = 0;
    double step = 0.0;  // degrees per cell
    std::vector<std::uint8_t> cells;
    bool land(double geodetic_latitude, double east_longitude) const;
};

// Reads the run-length text form (see data/extract_landmask.sh).
bool read_land_mask(const std::string& path, LandMask& mask, std::string& error);

// A picture of colour indices.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    Picture() = default;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Colours: CGA palette 1 (0 black, 1 cyan, 2 magenta, 3 white, the last
// kept for the station and city marks); EGA's sixteen.
namespace colors {
constexpr std::uint8_t CgaSea = 0, CgaLand = 1, CgaGrid = 2, CgaFrame = 2;
constexpr std::uint8_t EgaSea = 1, EgaLand = 2, EgaCoast = 10, EgaGrid = 9;
}  // namespace colors

constexpr int EgaZoomRows = 702;  // one more than the deepest row a zoomed view reads

// The four pictures, file row by file row.
Picture cga_world_file(const LandMask& mask);  // 320 x 200 with the fixed background
Picture cga_zoom_file(const LandMask& mask);   // 640 x 360
Picture ega_world_file(const LandMask& mask);  // 640 x 310
Picture ega_zoom_file(const LandMask& mask);   // 1280 x EgaZoomRows

// File forms: CGA two bits per pixel, leftmost pixel in the high bits; EGA
// one bit plane, leftmost pixel in bit 7.
std::vector<std::uint8_t> pack_cga(const Picture& picture);
std::vector<std::uint8_t> pack_plane(const Picture& picture, int plane);
Picture unpack_cga(const std::uint8_t* bytes, int width, int height);
Picture unpack_planes(const std::array<const std::uint8_t*, 4>& planes, int width, int height);

// Writes all ten map files into `directory`. 0 on success, -1 with a reason.
int write_map_files(const LandMask& mask, const std::string& directory, std::string& error);

}  // namespace mapgen
