/*
 * Draws the four map pictures from a land mask and packs them into the CGA two-bit and EGA
 * bit-plane file forms. Each picture goes through draw. A Layout turns file rows and columns into
 * latitude and longitude, and paint_land samples the mask several times per pixel and votes land
 * or sea. mark_coast then edges EGA land, and paint_grid lays the graticule over everything.
 * write_map_files renders, packs and writes the ten files in turn and stops at the first failed
 * write; read_land_mask fills the LandMask that LandMask::land samples, and the unpack functions
 * reverse the packing.
 */
#include "mapgen/map_generator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "data/atomic_save.h"
#include "maps/map_files.h"
#include "maps/projection.h"

namespace mapgen {

namespace {

namespace pj = maps::projection;
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double RadiansPerDegree = 1.0 / DegreesPerRadian;
constexpr double MaxStretched = 185.4;  // stretched latitude of a pole
constexpr double GridStep = 30.0;       // degrees between graticule lines
constexpr double LandShare = 0.45;      // part of a pixel that must be land

// Inverse of maps::stretched_latitude.
double from_stretched(double y) {
    double a = std::min(std::fabs(y), MaxStretched);
    // Non-negative root of phi² + 116·phi = 100·a. At the pole, a = 185.4 gives sqrt(13456 +
    // 74160) = 296, so phi = (296 − 116) / 2 = 90; clamping a first keeps the root at or below
    // that.
    double phi = (-116.0 + std::sqrt(116.0 * 116.0 + 400.0 * a)) / 2.0;
    return std::copysign(std::min(phi, 90.0), y);
}

// Turns a layout's latitude into the geodetic latitude that LandMask::land expects, by dividing
// its tangent by pj::GeocentricFactor. The poles return unchanged because their tangent is
// unbounded.
double geodetic_from_geocentric(double phi) {
    if (std::fabs(phi) >= 90.0) return phi;
    return std::atan(std::tan(phi * RadiansPerDegree) / pj::GeocentricFactor) * DegreesPerRadian;
}

// How one image maps pixels to the globe: a continuous column to degrees
// east of 180 W, a continuous projected row to geocentric latitude, and the
// projected row of a file row.
struct Layout {
    double column_scale;  // pixels per degree of longitude
    // Takes a continuous projected row, so fractional rows give latitudes inside a pixel;
    // paint_land calls it at sub-row centres.
    std::function<double(double)> latitude_of_row;
    std::function<double(double)> row_of_latitude;
    int row_shift;  // projected row = file row + row_shift
};

// Stretched-latitude rows at pj::CgaWorldRow per stretched degree, so row 0 lies at stretched
// latitude 180. A file row f is projected row f − 8.
Layout cga_world_layout() {
    return {pj::CgaWorldColumn, [](double r) { return from_stretched(180.0 - r / pj::CgaWorldRow); },
            [](double phi) { return (180.0 - maps::stretched_latitude(phi)) * pj::CgaWorldRow; },
            // CgaWorldImage row = projected row - 1 = file row - 9
            -8};
}
Layout cga_zoom_layout() {
    return {pj::CgaZoomColumn, [](double r) { return from_stretched(180.0 - r); },
            [](double phi) { return 180.0 - maps::stretched_latitude(phi); },
            // CgaZoomImage row = projected row - 1 = file row + 1
            2};
}
// Equirectangular rows at pj::EgaWorldRow per degree from 90 N. Rows beyond the image ends clamp
// to the poles rather than leave the valid range.
Layout ega_world_layout() {
    return {pj::EgaWorldColumn, [](double r) { return std::clamp(90.0 - r / pj::EgaWorldRow, -90.0, 90.0); },
            [](double phi) { return (90.0 - phi) * pj::EgaWorldRow; },
            // record k is shown on screen row k + 13
            -1};
}
Layout ega_zoom_layout() {
    return {pj::EgaZoomColumn, [](double r) { return std::clamp(90.0 - r / pj::EgaZoomRow, -90.0, 90.0); },
            [](double phi) { return (90.0 - phi) * pj::EgaZoomRow; }, 0};
}

// Samples per pixel along one axis: roughly one per mask cell covered plus one, kept between 2 and
// 12. A 1.125-degree pixel over 0.25-degree cells gives ceil(4.5) + 1 = 6.
int samples_for(double pixel_degrees, double cell_degrees) {
    return std::clamp(static_cast<int>(std::ceil(pixel_degrees / cell_degrees)) + 1, 2, 12);
}

// Land share of every pixel of file rows [first, last], painted land or sea.
void paint_land(Picture& p, const LandMask& mask, const Layout& l, int first, int last, std::uint8_t sea,
                std::uint8_t land) {
    // Every column spans the same longitude, so the column sample count is fixed for the image.
    // Rows are sampled by their own latitude span, which varies down a stretched layout.
    const int nx = samples_for(1.0 / l.column_scale, mask.step);
    for (int f = first; f <= last; ++f) {
        const double r0 = f + l.row_shift;
        const double lat_top = l.latitude_of_row(r0), lat_bottom = l.latitude_of_row(r0 + 1.0);
        const int ny = samples_for(std::fabs(lat_top - lat_bottom), mask.step);
        std::vector<double> lats(static_cast<std::size_t>(ny));
        for (int j = 0; j < ny; ++j) {
            // Sub-row centre latitudes are worked out once per row and reused for every column.
            // They are made geodetic because the mask is gridded in geodetic latitude.
            lats[static_cast<std::size_t>(j)] = geodetic_from_geocentric(l.latitude_of_row(r0 + (j + 0.5) / ny));
        }
        for (int x = 0; x < p.width; ++x) {
            int count = 0;
            for (int i = 0; i < nx; ++i) {
                const double east = (x + (i + 0.5) / nx) / l.column_scale - 180.0;
                for (double lat : lats) count += mask.land(lat, east) ? 1 : 0;
            }
            // Land when at least LandShare of the samples are land; with nx = ny = 4 that is 0.45
            // × 16 = 7.2, so 8 land samples are needed. Rows outside [first, last] are never
            // touched and keep colour 0.
            p.at(x, f) = count >= LandShare * nx * ny ? land : sea;
        }
    }
}

// Land pixels next to water become coast.
void mark_coast(Picture& p, int first, int last, std::uint8_t sea, std::uint8_t land, std::uint8_t coast) {
    // Neighbours are read from this copy, so pixels turned coast earlier in the scan do not sway
    // later ones.
    Picture before = p;
    for (int y = first; y <= last; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (before.at(x, y) != land) continue;
            // Left and right neighbours wrap, since the first and last columns meet at 180
            // degrees.
            const int xl = (x + p.width - 1) % p.width, xr = (x + 1) % p.width;
            bool by_sea = before.at(xl, y) == sea || before.at(xr, y) == sea || (y > first && before.at(x, y - 1) == sea) ||
                          (y < last && before.at(x, y + 1) == sea);
            if (by_sea) p.at(x, y) = coast;
        }
    }
}

// Dotted meridians and parallels every 30 degrees.
void paint_grid(Picture& p, const Layout& l, int first, int last, std::uint8_t grid) {
    // Meridians every 30 degrees from 180 W, set on even file rows only, which makes them dotted.
    // The grid is painted after land and coast, so it overwrites them.
    for (double d = 0.0; d < 360.0; d += GridStep) {
        const int x = static_cast<int>(d * l.column_scale);
        for (int y = first; y <= last; ++y) {
            if (y % 2 == 0) p.at(x, y) = grid;
        }
    }
    for (double phi = -90.0 + GridStep; phi < 90.0; phi += GridStep) {
        // row_of_latitude gives a projected row, and subtracting row_shift makes it a file row;
        // parallels outside the painted band are skipped. The loop runs from 60 S to 60 N, so the
        // poles get no line.
        const int y = static_cast<int>(l.row_of_latitude(phi)) - l.row_shift;
        if (y < first || y > last) continue;
        for (int x = 0; x < p.width; x += 2) p.at(x, y) = grid;
    }
}

// Fixed order: land first, then coast edges only for the EGA palette, because CgaSea differs from
// EgaSea, then the graticule on top.
Picture draw(const LandMask& mask, const Layout& l, int width, int height, int first, int last, std::uint8_t sea,
             std::uint8_t land, std::uint8_t grid) {
    Picture p(width, height);
    paint_land(p, mask, l, first, last, sea, land);
    if (sea == colors::EgaSea) mark_coast(p, first, last, sea, land, colors::EgaCoast);
    paint_grid(p, l, first, last, grid);
    return p;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::string reason;
    if (data::write_file_atomically(path.c_str(), bytes.data(), bytes.size(), reason) == 0) return true;
    error = path + ": " + reason;
    return false;
}

}  // namespace

// Rows count down from 90 N and are clamped, so latitudes at or past a pole use the edge row.
// Columns wrap both ways: on a 360-wide, 1-degree mask, 180 E gives column 360, which becomes 0,
// and 181 W gives −1, which becomes 359.
bool LandMask::land(double geodetic_latitude, double east_longitude) const {
    int row = static_cast<int>(std::floor((90.0 - geodetic_latitude) / step));
    row = std::clamp(row, 0, height - 1);
    int column = static_cast<int>(std::floor((east_longitude + 180.0) / step));
    column = ((column % width) + width) % width;
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] != 0;
}

// Parses the header "landmask WIDTH HEIGHT STEP", then one line per row of run lengths that
// alternate water and land, starting with water. A row that starts with land begins with a run of
// 0. On failure the reason goes to error, and mask may be left partly filled.
bool read_land_mask(const std::string& path, LandMask& mask, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string magic;
    in >> magic >> mask.width >> mask.height >> mask.step;
    if (!in || magic != "landmask" || mask.width <= 0 || mask.height <= 0 || mask.width > 100000 ||
        mask.height > 100000 || !(mask.step > 0.0)) {
        error = path + ": not a land mask";
        return false;
    }
    mask.cells.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
    std::string line;
    std::getline(in, line);
    for (int row = 0; row < mask.height; ++row) {
        if (!std::getline(in, line)) {
            error = path + ": rows missing";
            return false;
        }
        std::istringstream runs(line);
        long run = 0;
        int column = 0;
        std::uint8_t value = 0;
        while (runs >> run) {
            // A run may not pass the row's end. Runs of 0 are allowed, and each one still flips
            // the value.
            if (run < 0 || column + run > mask.width) {
                error = path + ": bad run in row " + std::to_string(row + 1);
                return false;
            }
            std::fill_n(mask.cells.begin() + static_cast<long>(row) * mask.width + column, run, value);
            column += static_cast<int>(run);
            value ^= 1;
        }
        if (column != mask.width) {
            error = path + ": row " + std::to_string(row + 1) + " is not " + std::to_string(mask.width) + " cells";
            return false;
        }
    }
    return true;
}

// Only file rows 10 to 163 carry the map. The two frame rules at rows 8 and 166 are added over the
// picture, and every other row stays colour 0.
Picture cga_world_file(const LandMask& mask) {
    Picture p = draw(mask, cga_world_layout(), 320, 200, 10, 163, colors::CgaSea, colors::CgaLand, colors::CgaGrid);
    // The legend's frame: a rule under the title line and one above the
    // four lines of figures.
    for (int x = 0; x < p.width; ++x) {
        p.at(x, 8) = colors::CgaFrame;
        p.at(x, 166) = colors::CgaFrame;
    }
    return p;
}

Picture cga_zoom_file(const LandMask& mask) {
    return draw(mask, cga_zoom_layout(), 640, 360, 0, 359, colors::CgaSea, colors::CgaLand, colors::CgaGrid);
}

Picture ega_world_file(const LandMask& mask) {
    return draw(mask, ega_world_layout(), 640, maps::EgaWorldRecords, 0, maps::EgaWorldRecords - 1, colors::EgaSea,
                colors::EgaLand, colors::EgaGrid);
}

Picture ega_zoom_file(const LandMask& mask) {
    return draw(mask, ega_zoom_layout(), 1280, EgaZoomRows, 0, EgaZoomRows - 1, colors::EgaSea, colors::EgaLand,
                colors::EgaGrid);
}

// Four pixels per byte, the leftmost in bits 7–6: pixel x = 5 goes into byte 1 of its row, shifted
// left by 6 − 2 = 4. Widths not divisible by 4 round each row up to a whole byte.
std::vector<std::uint8_t> pack_cga(const Picture& p) {
    const int row_bytes = (p.width + 3) / 4;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(p.height), 0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            out[static_cast<std::size_t>(y * row_bytes + x / 4)] |= static_cast<std::uint8_t>((p.at(x, y) & 3) << (6 - 2 * (x % 4)));
        }
    }
    return out;
}

// One bit of each colour index per pixel, the leftmost pixel in bit 7. Colour 10 (binary 1010)
// sets a bit in planes 1 and 3 and none in planes 0 and 2.
std::vector<std::uint8_t> pack_plane(const Picture& p, int plane) {
    const int row_bytes = (p.width + 7) / 8;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(p.height), 0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if ((p.at(x, y) >> plane) & 1) out[static_cast<std::size_t>(y * row_bytes + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return out;
}

Picture unpack_cga(const std::uint8_t* bytes, int width, int height) {
    Picture p(width, height);
    const int row_bytes = (width + 3) / 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) p.at(x, y) = (bytes[y * row_bytes + x / 4] >> (6 - 2 * (x % 4))) & 3;
    }
    return p;
}

// Plane k supplies bit k of each colour index. Every pointer must reach ((width + 7) / 8) × height
// bytes.
Picture unpack_planes(const std::array<const std::uint8_t*, 4>& planes, int width, int height) {
    Picture p(width, height);
    const int row_bytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int v = 0;
            for (int k = 0; k < 4; ++k) v |= ((planes[static_cast<std::size_t>(k)][y * row_bytes + x / 8] >> (7 - x % 8)) & 1) << k;
            p.at(x, y) = static_cast<std::uint8_t>(v);
        }
    }
    return p;
}

// Writes qzmap.map and qzzoom.map, then each plane of the EGA world and zoom pictures in turn. The
// first failed write returns −1, and the files written before it stay. An empty directory means
// the current one.
int write_map_files(const LandMask& mask, const std::string& directory, std::string& error) {
    const std::string dir = directory.empty() ? "." : directory;
    if (!write_file(dir + "/qzmap.map", pack_cga(cga_world_file(mask)), error)) return -1;
    if (!write_file(dir + "/qzzoom.map", pack_cga(cga_zoom_file(mask)), error)) return -1;
    const Picture world = ega_world_file(mask), zoom = ega_zoom_file(mask);
    for (int plane = 0; plane < 4; ++plane) {
        const std::string n = std::to_string(plane);
        if (!write_file(dir + "/qz" + n + ".map", pack_plane(world, plane), error)) return -1;
        if (!write_file(dir + "/qzz" + n + ".map", pack_plane(zoom, plane), error)) return -1;
    }
    return 0;
}

}  // namespace mapgen
