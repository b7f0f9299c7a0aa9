/*
 * Draws footprint outlines of OutlinePoints points, either on screen or into a CGA image buffer,
 * joining the last point back to the first. segment_pieces splits a segment whose ends are more
 * than edge_span columns apart into two pieces, one ending at each side edge. In the image,
 * clear_image_pixel records each changed byte in an UndoList, and undo_image puts those bytes
 * back. outline_point and make_azimuth_table supply the spherical geometry for the points.
 */
#include "maps/outline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics.h"

namespace maps {
namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr int OutlineColor = 14;
constexpr int CgaWidth = 320, CgaRowBytes = 80;

struct Piece {
    int x0, y0, x1, y1;
};

// One segment, or two when it crosses the edge: from the first end to the
// edge at the mean of the two rows, and from the opposite edge to the second.
int segment_pieces(int x0, int y0, int x1, int y1, int edge_span, int width, Piece (&out)[2]) {
    if (edge_span <= 0 || std::abs(x1 - x0) <= edge_span) {
        out[0] = {x0, y0, x1, y1};
        return 1;
    }
    // Both pieces meet the edges at the mean row: 310,50 to 5,60 at width 320 becomes 310,50 to
    // 319,55 and 0,55 to 5,60.
    const int ym = (y0 + y1) / 2;
    const int near_edge = x0 > x1 ? width - 1 : 0;
    const int far_edge = width - 1 - near_edge;
    out[0] = {x0, y0, near_edge, ym};
    out[1] = {far_edge, ym, x1, y1};
    return 2;
}

void draw_segment(int x0, int y0, int x1, int y1, int edge_span, int width, int color) {
    // A negative colour picks contrast against what is already at the segment's end: 0 over
    // colours 14 and above, 14 otherwise.
    if (color < 0) color = platform::get_pixel(x1, y1) >= OutlineColor ? 0 : OutlineColor;
    platform::set_color(color);
    Piece pieces[2];
    const int n = segment_pieces(x0, y0, x1, y1, edge_span, width, pieces);
    for (int i = 0; i < n; ++i) platform::draw_line(pieces[i].x0, pieces[i].y0, pieces[i].x1, pieces[i].y1);
}

void clear_image_pixel(std::vector<std::uint8_t>& image, int x, int y, UndoList& undo) {
    if (x < 0 || x >= CgaWidth || y < 0) return;
    // Four pixels per byte, two bits each, the leftmost in the high bits: x 5 is byte 1 with mask
    // 0x30.
    const std::size_t at = static_cast<std::size_t>(y) * CgaRowBytes + static_cast<std::size_t>(x >> 2);
    if (at >= image.size()) return;
    const std::uint8_t before = image[at];
    const auto after = static_cast<std::uint8_t>(before & ~(0xC0 >> (2 * (x & 3))));
    if (after == before) return;
    // Only bytes that actually change are recorded, with their earlier value.
    undo.push_back({before, static_cast<std::uint32_t>(at)});
    image[at] = after;
}

void image_line(std::vector<std::uint8_t>& image, const Piece& p, UndoList& undo) {
    const int dx = p.x1 - p.x0, dy = p.y1 - p.y0;
    // Steps max(|dx|, |dy|) times, rounding both coordinates, so each step moves at most one pixel
    // along either axis.
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) {
        clear_image_pixel(image, p.x0, p.y0, undo);
        return;
    }
    for (int i = 0; i <= n; ++i) {
        const int x = p.x0 + static_cast<int>(std::lround(static_cast<double>(dx) * i / n));
        const int y = p.y0 + static_cast<int>(std::lround(static_cast<double>(dy) * i / n));
        clear_image_pixel(image, x, y, undo);
    }
}

void draw_open_part(const ScreenPoints& p, int edge_span, int width, int color) {
    for (int k = 0; k + 1 < OutlinePoints; ++k)
        draw_segment(p.x[static_cast<std::size_t>(k)], p.y[static_cast<std::size_t>(k)],
                     p.x[static_cast<std::size_t>(k + 1)], p.y[static_cast<std::size_t>(k + 1)], edge_span, width,
                     color);
}

void draw_closing_segment(const ScreenPoints& p, int edge_span, int width, int color) {
    draw_segment(p.x[OutlinePoints - 1], p.y[OutlinePoints - 1], p.x[0], p.y[0], edge_span, width, color);
}

}  // namespace

void draw_footprint_outline(const ScreenPoints& p, int edge_span, int width) {
    // The closing segment ends at the first point and picks its colour from the pixel there; the
    // first segment has already drawn over it, so that pixel is put back first.
    const int before = platform::get_pixel(p.x[0], p.y[0]);
    draw_open_part(p, edge_span, width, -1);
    if (before >= 0) {
        // The colour that set_color returns is set again after the single pixel.
        const int color = platform::set_color(before);
        platform::set_pixel(p.x[0], p.y[0]);
        platform::set_color(color);
    }
    draw_closing_segment(p, edge_span, width, -1);
}

void draw_plain_outline(const ScreenPoints& p, int edge_span, int width, int color) {
    draw_open_part(p, edge_span, width, color);
    draw_closing_segment(p, edge_span, width, color);
}

AzimuthTable make_azimuth_table() {
    AzimuthTable t;
    for (int k = 0; k < OutlinePoints; ++k) {
        // Angles start at -178 degrees and advance 6 degrees per point.
        const double a = (6.0 * k - 178.0) / DegreesPerRadian;
        t.cos[static_cast<std::size_t>(k)] = std::cos(a);
        t.sin[static_cast<std::size_t>(k)] = std::sin(a);
    }
    return t;
}

OutlinePoint outline_point(double sin_lat, double sin_eta, double cos_eta, double cos_az, double sin_az) {
    const double cos_lat = std::sqrt(std::max(0.0, 1.0 - sin_lat * sin_lat));
    const double s = std::clamp(sin_lat * sin_eta - cos_lat * cos_eta * cos_az, -1.0, 1.0);
    // The first value is converted to degrees; the atan2 result is returned in radians.
    return {std::asin(s) * DegreesPerRadian,
            std::atan2(cos_eta * sin_az, cos_eta * cos_az * sin_lat + sin_eta * cos_lat)};
}

int wrap_column(int x, int width) {
    // The remainder keeps the sign of x, so -5 becomes -5 and then 315 for width 320.
    x %= width;
    return x < 0 ? x + width : x;
}

void undo_image(std::vector<std::uint8_t>& image, UndoList& undo) {
    // Restored newest first, so a byte changed twice ends with the value it had before the first
    // change.
    for (auto it = undo.rbegin(); it != undo.rend(); ++it)
        if (it->offset < image.size()) image[it->offset] = it->before;
    undo.clear();
}

void draw_outline_into_cga_image(std::vector<std::uint8_t>& image, const ScreenPoints& p, int edge_span,
                                 UndoList& undo) {
    for (int k = 0; k < OutlinePoints; ++k) {
        // The modulo joins the last point back to the first.
        const auto a = static_cast<std::size_t>(k), b = static_cast<std::size_t>((k + 1) % OutlinePoints);
        Piece pieces[2];
        const int n = segment_pieces(p.x[a], p.y[a], p.x[b], p.y[b], edge_span, CgaWidth, pieces);
        for (int i = 0; i < n; ++i) image_line(image, pieces[i], undo);
    }
}

}  // namespace maps
