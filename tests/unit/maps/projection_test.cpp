#include "maps/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

struct LongitudeCase {
    double west;
    double xd, xm;
    int cga_world_x, cga_zoom_x;
    int world_offset, world_pixel, zoom_offset, zoom_pixel;
    int ega_world_x, ega_zoom_x;
};

TEST(Projection, Longitudes) {
    const LongitudeCase cases[] = {
        // 0 W is the middle; the single precision products give byte 40, not 39
        {0.0, 180.0, 180.0, 159, 319, 40, 160, 80, 320, 320, 640},
        {359.0, 181.0, 181.0, 160, 321, 40, 160, 80, 321, 321, 643},
        // 180 W is the right edge of the CGA images and the left of the EGA ones
        {180.0, 360.0, 0.0, 319, 639, 80, 320, 160, 640, 0, 0},
        {90.0, 90.0, 90.0, 79, 159, 20, 80, 40, 160, 160, 320},
    };
    for (const LongitudeCase& c : cases) {
        SCOPED_TRACE(c.west);
        EXPECT_DOUBLE_EQ(maps::east_of_dateline(c.west), c.xd);
        EXPECT_DOUBLE_EQ(maps::east_of_dateline_mod(c.west), c.xm);
        EXPECT_EQ(maps::cga_world_site(0.0, c.west).x, c.cga_world_x);
        EXPECT_EQ(maps::cga_zoom_site(0.0, c.west).x, c.cga_zoom_x);
        EXPECT_EQ(maps::cga_world_satellite(0.0, c.west).offset, c.world_offset);
        EXPECT_EQ(maps::cga_world_satellite(0.0, c.west).x, c.world_pixel);
        EXPECT_EQ(maps::cga_zoom_satellite(0.0, c.west).offset, c.zoom_offset);
        EXPECT_EQ(maps::cga_zoom_satellite(0.0, c.west).x, c.zoom_pixel);
        EXPECT_EQ(maps::ega_world(0.0, c.west).x, c.ega_world_x);
        EXPECT_EQ(maps::ega_zoom(0.0, c.west).x, c.ega_zoom_x);
    }
}

struct LatitudeCase {
    double latitude;
    int cga_world_row, cga_zoom_row, world_satellite_row, zoom_satellite_row, ega_world_row, ega_zoom_row;
};

TEST(Projection, LatitudesWithTheirClamps) {
    const LatitudeCase cases[] = {
        {90.0, 1, 1, 1, 1, 14, 0},         // a pole station sits on row 1 of the CGA images
        {-90.0, 154, 359, 154, 359, 321, 699},
        {0.0, 77, 180, 76, 179, 167, 349},
        {45.0, 46, 107, 45, 106, 90, 174},
        {-45.0, 108, 252, 107, 251, 244, 524},
    };
    for (const LatitudeCase& c : cases) {
        SCOPED_TRACE(c.latitude);
        EXPECT_EQ(maps::cga_world_site(c.latitude, 0.0).y, c.cga_world_row);
        EXPECT_EQ(maps::cga_zoom_site(c.latitude, 0.0).y, c.cga_zoom_row);
        EXPECT_EQ(maps::cga_world_satellite(c.latitude, 0.0).y, c.world_satellite_row);
        EXPECT_EQ(maps::cga_zoom_satellite(c.latitude, 0.0).y, c.zoom_satellite_row);
        EXPECT_EQ(maps::ega_world(c.latitude, 0.0).y, c.ega_world_row);
        EXPECT_EQ(maps::ega_zoom(c.latitude, 0.0).y, c.ega_zoom_row);
    }
    EXPECT_NEAR(maps::stretched_latitude(90.0), 185.4, 1e-12);
    EXPECT_NEAR(maps::stretched_latitude(-90.0), -185.4, 1e-12);
}

TEST(Projection, CityLatitudeIsGeocentric) {
    data::GroupSite site;
    site.sin_latitude = 0.7071067811865476;
    site.cos_latitude = 0.7071067811865476;
    // atan(0.9933054580840931) in degrees
    EXPECT_NEAR(maps::city_geocentric_latitude(site), 44.807572114, 1e-8);
}

// Positions from a damaged file (not a number, infinite, far out of range)
// stay within a range the pixel arithmetic that follows cannot overflow
// (marks reach a few pixels to each side); the non-finite ones land far off
// every image.
TEST(Projection, DamagedPositionsStayInARange) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double values[] = {nan, inf, -inf, 1e300, -1e300, 1e12};
    for (double bad : values) {
        SCOPED_TRACE(bad);
        const bool finite = std::isfinite(bad);
        auto check = [&](int v, bool can_be_on_image) {
            EXPECT_LE(std::abs(v), 1000014);
            if (!finite && !can_be_on_image) {
                EXPECT_GE(std::abs(v), 5000);
            }
        };
        for (double latitude : {0.0, bad}) {
            const double west = latitude == 0.0 ? bad : 0.0;
            const bool bad_longitude = latitude == 0.0;
            const maps::CgaSatellitePixel world = maps::cga_world_satellite(latitude, west);
            const maps::CgaSatellitePixel zoom = maps::cga_zoom_satellite(latitude, west);
            for (int v : {maps::cga_world_site(latitude, west).x, maps::cga_zoom_site(latitude, west).x, world.offset,
                          world.x, zoom.offset, zoom.x, maps::ega_world(latitude, west).x,
                          maps::ega_zoom(latitude, west).x})
                check(v, !bad_longitude);
            for (int v : {maps::ega_world(latitude, west).y, maps::ega_zoom(latitude, west).y}) check(v, bad_longitude);
            // The CGA rows keep their clamps.
            EXPECT_GE(maps::cga_world_site(latitude, west).y, 1);
            EXPECT_LE(maps::cga_world_site(latitude, west).y, 154);
            EXPECT_GE(zoom.y, 1);
            EXPECT_LE(zoom.y, 359);
        }
    }
}

}  // namespace
