// The closed outlines the single-satellite map draws around a point of the
// earth: the footprint (the circle seen from the satellite) and the
// terminator (the sun's horizon). 60 points every 6 degrees of azimuth,
// joined in order and closed; segments that cross the map's edge are split.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace maps {

constexpr int OutlinePoints = 60;

// cos and sin of (6k - 178) degrees, k = 0..59.
struct AzimuthTable {
    std::array<double, OutlinePoints> cos{};
    std::array<double, OutlinePoints> sin{};
};
AzimuthTable make_azimuth_table();

// Point k of the circle of angular radius eta (sin and cos given) around
// the latitude whose sine is sin_lat: its latitude (deg) and its longitude
// east of the centre (rad).
struct OutlinePoint {
    double latitude;
    double east_offset;
};
OutlinePoint outline_point(double sin_lat, double sin_eta, double cos_eta, double cos_az, double sin_az);

struct ScreenPoints {
    std::array<int, OutlinePoints> x{};
    std::array<int, OutlinePoints> y{};
};

// Brings x into 0..width-1 by adding or subtracting the width.
int wrap_column(int x, int width);

// Draws the closed outline on the screen; a segment wider than edge_span
// (0: never) is split at the picture's edges.
// The footprint: each segment in colour 14, or 0 where the pixel at its end
// already shows 14 or more; the first point's pixel gets its colour back
// before the closing segment.
void draw_footprint_outline(const ScreenPoints& p, int edge_span, int width);
// The terminator: every segment in one colour.
void draw_plain_outline(const ScreenPoints& p, int edge_span, int width, int color);

// The bytes of an image that a drawing changed, with their earlier values,
// so that the image can be put back.
struct UndoEntry {
    std::uint8_t before;
    std::uint32_t offset;
};
using UndoList = std::vector<UndoEntry>;

// Puts back every recorded byte (latest first) and empties the list.
void undo_image(std::vector<std::uint8_t>& image, UndoList& undo);

// Draws the closed outline into a CGA image (80 bytes per row, colour 0:
// both bits of each pixel cleared), one pixel at a time along the longer
// axis, recording every changed byte; segments wider than edge_span are
// split at the edges (width 320).
void draw_outline_into_cga_image(std::vector<std::uint8_t>& image, const ScreenPoints& p, int edge_span,
                                 UndoList& undo);

}  // namespace maps
