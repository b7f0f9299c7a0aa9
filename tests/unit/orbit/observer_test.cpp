// Observer sites: earth-fixed geometry, the horizon distance, the clock's
// sidereal reference and the city group's sites.
#include "data/group_sites.h"
#include "orbit/observer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "orbit/state.h"
#include "orbit_test_support.h"

namespace {

class ObserverTest : public ::testing::Test {
   protected:
    orbit::Model m{orbit::Station{}};
    // The observer with the sidereal reference of 2018.
    double observe(double latitude, double west_longitude, double height) {
        return orbit::set_observer(m, latitude, west_longitude, height, 2018.0);
    }
};

TEST_F(ObserverTest, EquatorOnTheGreenwichMeridian) {
    EXPECT_EQ(observe(0.0, 0.0, 0.0), 0.0);
    EXPECT_EQ(m.observer.location[0], 6378.166);
    EXPECT_EQ(m.observer.location[1], 0.0);
    EXPECT_EQ(m.observer.location[2], 0.0);
    EXPECT_EQ(m.observer.horizon_distance, 6378.166);
}

TEST_F(ObserverTest, PolesLieOnTheAxisAtThePolarRadius) {
    struct Case {
        double latitude, z;
    } cases[] = {{90.0, 6378.166 * (1.0 - 0.0033528919)}, {-90.0, -6378.166 * (1.0 - 0.0033528919)}};
    for (const Case& c : cases) {
        const double geocentric = observe(c.latitude, 30.0, 0.0);
        EXPECT_EQ(geocentric, std::copysign(std::numbers::pi / 2, c.latitude));
        EXPECT_NEAR(m.observer.location[0], 0.0, 1e-9);
        EXPECT_NEAR(m.observer.location[1], 0.0, 1e-9);
        EXPECT_NEAR(m.observer.location[2], c.z, 1e-6);
        EXPECT_NEAR(std::fabs(c.z), 6356.78, 0.005);
    }
}

TEST_F(ObserverTest, WestLongitudesLieOnTheNegativeYSide) {
    observe(45.0, 90.0, 0.0);
    // 90 * 0.01745329252 is a hair past pi/2: x is -2e-8 km, not 0.
    EXPECT_NEAR(m.observer.location[0], 0.0, 1e-6);
    EXPECT_LT(m.observer.location[1], -4000.0);
    observe(45.0, 270.0, 0.0);  // 90 east
    EXPECT_GT(m.observer.location[1], 4000.0);
    observe(45.0, -90.0, 0.0);  // the same, written as a negative west longitude
    EXPECT_GT(m.observer.location[1], 4000.0);
}

TEST_F(ObserverTest, HeightRaisesRadiusAndHorizonByItsKilometres) {
    observe(52.0, 1.0, 0.0);
    const orbit::ObserverSite low = m.observer;
    observe(52.0, 1.0, 1000.0);
    const double r0 = std::hypot(low.location[0], low.location[1], low.location[2]);
    const double r1 = std::hypot(m.observer.location[0], m.observer.location[1], m.observer.location[2]);
    EXPECT_NEAR(r1 - r0, 1.0, 1e-9);
    EXPECT_NEAR(m.observer.horizon_distance - low.horizon_distance, 1.0, 1e-9);
}

TEST_F(ObserverTest, LocationAgreesWithTheExactEllipsoid) {
    // The site's radius a(1 - f sin^2 lat) is a first-order expansion: against
    // the exact ellipsoid point it is off by f^2 a, under 0.1 km.
    constexpr double a = 6378.166;
    constexpr double f = 0.0033528919;
    const double e2 = 2 * f - f * f;
    for (double lat = -85.0; lat <= 85.0; lat += 8.5) {
        for (double west : {0.0, 1.0, 75.5, 180.0, 290.0}) {
            observe(lat, west, 0.0);
            const double phi = lat * std::numbers::pi / 180.0;
            const double lam = -west * std::numbers::pi / 180.0;
            const double n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
            EXPECT_NEAR(m.observer.location[0], n * std::cos(phi) * std::cos(lam), 0.1) << lat << " " << west;
            EXPECT_NEAR(m.observer.location[1], n * std::cos(phi) * std::sin(lam), 0.1) << lat << " " << west;
            EXPECT_NEAR(m.observer.location[2], n * (1 - e2) * std::sin(phi), 0.1) << lat << " " << west;
        }
    }
}

TEST_F(ObserverTest, CitySitesGetTheStationGeometryForTheirOwnPositions) {
    std::array<data::GroupSite, data::GroupSize> sites{};
    std::array<std::int16_t, data::GroupSize> list{};
    list.fill(-1);
    struct City {
        double latitude, longitude, height;
    } cities[] = {{52.0, 1.0, 100.0}, {-33.9, 241.5, 20.0}, {90.0, 0.0, 0.0}};
    for (int k = 0; k < 3; ++k) {
        list[k] = static_cast<std::int16_t>(k);
        sites[k].latitude = cities[k].latitude;
        sites[k].longitude = cities[k].longitude;
        sites[k].height = cities[k].height;
    }
    sites[5].latitude = 10.0;  // a free slot keeps what it holds
    orbit::prepare_city_sites(sites, list);
    for (int k = 0; k < 3; ++k) {
        observe(cities[k].latitude, cities[k].longitude, cities[k].height);
        const data::GroupSite& s = sites[k];
        // f/2 and (1 - f)^2 are computed here, written out for the station:
        // the two agree to the last few bits.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.location[i], m.observer.location[i], 1e-9) << k;
        EXPECT_EQ(s.sin_latitude, m.observer.sin_latitude);
        EXPECT_EQ(s.neg_sin_longitude, m.observer.neg_sin_longitude);
    }
    EXPECT_EQ(sites[5].sin_latitude, 0.0);
}

}  // namespace
