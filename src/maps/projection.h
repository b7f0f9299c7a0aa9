// From geocentric latitude and west longitude (degrees) to the pixels of the
// map images. The map files are drawn with the same functions, so marks
// placed with them land on the right coast.
#pragma once

#include "data/group_sites.h"
#include "orbit/observer_site.h"

namespace maps {

namespace projection {
constexpr double CgaWorldColumn = 0.88888888888;
constexpr double CgaWorldRow = 0.4305;
constexpr float CgaWorldByte = 0.22222222f;  // single precision, as the satellite mark is placed
constexpr double CgaZoomColumn = 1.77777777776;
constexpr float CgaZoomByte = 0.44444444f;
constexpr double EgaWorldColumn = 1.7777777777777777;
constexpr double EgaWorldRow = 1.71111111111;
constexpr int EgaWorldTop = 14;  // screen row of latitude +90
constexpr double EgaZoomColumn = 3.5555555555555554;
constexpr double EgaZoomRow = 3.8888;
constexpr double GeocentricFactor = 0.9933054580840931;  // (1 - flattening)^2
constexpr int CgaWorldRowMin = 1, CgaWorldRowMax = 154;
constexpr int CgaZoomRowMin = 1, CgaZoomRowMax = 359;
}  // namespace projection

struct MapPixel {
    int x;
    int y;
};

// A satellite on a CGA image: byte offset and pixel column of its row.
struct CgaSatellitePixel {
    int offset;
    int x;
    int y;
};

// Degrees eastward from 180 W: 180 - lambda below 180, else 540 - lambda.
double east_of_dateline(double west_longitude);
// The same folded into 0 <= xm < 360.
double east_of_dateline_mod(double west_longitude);
// Stretched latitude: phi (|phi| + 116) / 100.
double stretched_latitude(double latitude);

// Station and cities (the row already clamped; the image row is y - 1).
MapPixel cga_world_site(double latitude, double west_longitude);
MapPixel cga_zoom_site(double latitude, double west_longitude);
// Satellite (rows clamped as for sites).
CgaSatellitePixel cga_world_satellite(double latitude, double west_longitude);
CgaSatellitePixel cga_zoom_satellite(double latitude, double west_longitude);
// EGA: screen position on the world map, image position on the zoom map.
MapPixel ega_world(double latitude, double west_longitude);
MapPixel ega_zoom(double latitude, double west_longitude);

// Geocentric latitude (degrees) of a prepared group city.
double city_geocentric_latitude(const data::GroupSite& site);

}  // namespace maps
