/*
 * Turns a latitude and a west longitude in degrees into pixel positions on the CGA and EGA world
 * and zoom maps. Longitude becomes degrees east of 180 W, scaled per map. CGA rows use the
 * stretched latitude and are clamped, while EGA rows run linearly down from +90. trunc_int keeps
 * every conversion inside int.
 */
#include "maps/projection.h"

#include <algorithm>
#include <cmath>

namespace maps {

namespace {
constexpr double DegreesPerRadian = 57.29577951308232;

// Toward zero. A position read from a damaged file (not a number, or far
// out of range) lands far off every image instead of overflowing the int.
constexpr double FarOff = 1.0e6;
int trunc_int(double v) {
    // The negated test also catches NaN, which fails every comparison.
    if (!(v > -FarOff)) return -static_cast<int>(FarOff);
    if (v > FarOff) return static_cast<int>(FarOff);
    return static_cast<int>(v);
}
int cga_world_row(double latitude) {
    // Latitude 0 gives 180 × 0.4305 = 77.49, which is row 77.
    return trunc_int((180.0 - stretched_latitude(latitude)) * projection::CgaWorldRow);
}
int cga_zoom_row(double latitude) { return trunc_int(180.0 - stretched_latitude(latitude)); }
}  // namespace

double east_of_dateline(double west_longitude) {
    // West 0 gives 180, west 180 gives 360 and west 270 gives 270, so results lie in (0, 360].
    return west_longitude < 180.0 ? 180.0 - west_longitude : 540.0 - west_longitude;
}

double east_of_dateline_mod(double west_longitude) {
    double v = 540.0 - west_longitude;
    // Subtracting the floor folds any input, negative ones too, into [0, 360); west 180 gives 0
    // here.
    return v - 360.0 * std::floor(v / 360.0);
}

double stretched_latitude(double latitude) { return latitude * (std::fabs(latitude) + 116.0) / 100.0; }

MapPixel cga_world_site(double latitude, double west_longitude) {
    // East 180 gives 0.88888888888 × 180 = 159.99999999984, which truncates to column 159.
    return {trunc_int(east_of_dateline(west_longitude) * projection::CgaWorldColumn),
            std::clamp(cga_world_row(latitude), projection::CgaWorldRowMin, projection::CgaWorldRowMax)};
}

MapPixel cga_zoom_site(double latitude, double west_longitude) {
    return {trunc_int(east_of_dateline(west_longitude) * projection::CgaZoomColumn),
            std::clamp(cga_zoom_row(latitude), projection::CgaZoomRowMin, projection::CgaZoomRowMax)};
}

CgaSatellitePixel cga_world_satellite(double latitude, double west_longitude) {
    // The byte offset is this product truncated, and the pixel column is four times it, at four
    // pixels to a byte.
    float product = static_cast<float>(east_of_dateline(west_longitude)) * projection::CgaWorldByte;
    return {trunc_int(product), trunc_int(4.0f * product),
            std::clamp(cga_world_row(latitude) - 1, projection::CgaWorldRowMin, projection::CgaWorldRowMax)};
}

CgaSatellitePixel cga_zoom_satellite(double latitude, double west_longitude) {
    float product = static_cast<float>(east_of_dateline(west_longitude)) * projection::CgaZoomByte;
    return {trunc_int(product), trunc_int(4.0f * product),
            std::clamp(cga_zoom_row(latitude) - 1, projection::CgaZoomRowMin, projection::CgaZoomRowMax)};
}

MapPixel ega_world(double latitude, double west_longitude) {
    // Latitude +90 gives row 14, and -90 gives 307 + 14 = 321.
    return {trunc_int(east_of_dateline_mod(west_longitude) * projection::EgaWorldColumn),
            trunc_int((90.0 - latitude) * projection::EgaWorldRow) + projection::EgaWorldTop};
}

MapPixel ega_zoom(double latitude, double west_longitude) {
    return {trunc_int(east_of_dateline_mod(west_longitude) * projection::EgaZoomColumn),
            trunc_int((90.0 - latitude) * projection::EgaZoomRow)};
}

double city_geocentric_latitude(const data::GroupSite& site) {
    // The tangent of the latitude is scaled by the factor and turned back through atan into
    // degrees.
    return std::atan((site.sin_latitude / site.cos_latitude) * projection::GeocentricFactor) * DegreesPerRadian;
}

}  // namespace maps
