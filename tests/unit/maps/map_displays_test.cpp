// The map displays E and G run in-process on the headless front-end; the
// picture they leave is checked against positions computed here, from a
// model of the test's own and the projections written out again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../shell/connected_session.h"
#include "../shell/headless_session.h"
#include "data/tables.h"
#include "mapgen/map_generator.h"
#include "maps/map_files.h"
#include "maps/multi_map.h"
#include "maps/single_map.h"
#include "maps/state.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "platform/graphics.h"
#include "platform/rotor_link.h"
#include "screen/default_model.h"
#include "screen/rotor.h"
#include "screen/report_frame.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "screen/selection_menu.h"

namespace {

constexpr double Deg = 57.29577951308232;
constexpr double Jan21 = 2458139.5;  // 2018-01-21 00:00 UTC, where the headless clock starts
constexpr double EarthMu = 398600.8;  // km^3/s^2, only to size the test orbits
constexpr double EarthRadius = 6378.166;

std::string MapDir;

// A circular orbit whose argument of latitude at the epoch is u (deg).
data::SatRecord circular(const char* name, double altitude, double inclination, double u) {
    data::SatRecord r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    const double a = EarthRadius + altitude;
    r.meanMotion = 86400.0 / (2.0 * M_PI * std::sqrt(a * a * a / EarthMu));
    r.epoch = Jan21;
    r.inclination = inclination;
    r.eccentricity = 0.0001;
    r.argPerigee = 0.0;
    r.meanAnomaly = u;
    r.stabType = 1;
    r.orbitRev = 1000;
    std::snprintf(r.groups, sizeof r.groups, "A");
    return r;
}

struct Ground {
    double latitude;   // deg, geocentric
    double west;       // deg west
    double earth_size; // deg
    double radius;     // km
};

// The satellite at an instant, from a model of the test's own.
Ground ground_at(const data::SatRecord& rec, double jd) {
    orbit::Model m = screen::home_model();
    orbit::set_observer(m, data::Qth.latitude, data::Qth.longitude, data::Qth.height, 2018.0);
    m.time = jd;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    orbit::satellite_subpoint(m);
    orbit::sun_and_eclipse(m, rec);
    return {m.state.subsat_latitude, m.state.subsat_longitude, m.state.earth_size, m.state.radius};
}

// Turns the orbit so that the satellite is over `west` at the instant.
void place_over(data::SatRecord& rec, double west, double jd) {
    const Ground g = ground_at(rec, jd);
    rec.raan = std::fmod(rec.raan + g.west - west + 720.0, 360.0);
}

// Destination on the sphere: from (lat, east lon) a distance d at azimuth az (deg).
void destination(double lat, double east, double d, double az, double& lat2, double& east2) {
    const double p = lat / Deg, dd = d / Deg, a = az / Deg;
    const double s = std::sin(p) * std::cos(dd) + std::cos(p) * std::sin(dd) * std::cos(a);
    lat2 = std::asin(s) * Deg;
    east2 = east + std::atan2(std::sin(a) * std::sin(dd) * std::cos(p), std::cos(dd) - std::sin(p) * s) * Deg;
}

// The sub-solar point by the low-precision almanac formulae (0.01 deg).
void sub_solar(double jd, double& lat, double& west) {
    const double n = jd - 2451545.0;
    const double L = 280.460 + 0.9856474 * n, g = (357.528 + 0.9856003 * n) / Deg;
    const double lambda = (L + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g)) / Deg;
    const double eps = (23.439 - 0.0000004 * n) / Deg;
    lat = std::asin(std::sin(eps) * std::sin(lambda)) * Deg;
    const double alpha = std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda)) * Deg;
    const double gmst = 280.46061837 + 360.98564736629 * n;
    west = std::fmod(std::fmod(gmst - alpha, 360.0) + 360.0, 360.0);
}

// The projections, written out again.
double ega_column_of(double west) {
    const double v = 540.0 - west;
    return (v - 360.0 * std::floor(v / 360.0)) * 1.7777777777777777;
}
double ega_row_of(double lat) { return (90.0 - lat) * 1.71111111111 + 14.0; }

struct Pixel {
    int x, y;
};

// The centre of a plus whose arms reach `arm` pixels in the given colour,
// nearest to the expected pixel within `window`; pixels outside the rows
// [top, bottom] do not count. {-1, -1} when there is none.
Pixel find_plus(Pixel expected, int arm, int color, int top, int bottom, int window = 3) {
    Pixel best{-1, -1};
    int best_d = 1 << 30;
    for (int y = expected.y - window; y <= expected.y + window; ++y) {
        for (int x = expected.x - window; x <= expected.x + window; ++x) {
            bool ok = true;
            // The centre itself may differ: drawn twice, it can turn black.
            for (int i = -arm; i <= arm && ok; ++i) {
                if (i == 0) continue;
                if (y + i >= top && y + i <= bottom && platform::get_pixel(x, y + i) != color) ok = false;
                if (y >= top && y <= bottom && platform::get_pixel(x + i, y) != color && x + i >= 0 &&
                    x + i < platform::graphics_width())
                    ok = false;
            }
            const int d = std::abs(x - expected.x) + std::abs(y - expected.y);
            if (ok && d < best_d) {
                best = {x, y};
                best_d = d;
            }
        }
    }
    return best;
}

// A pixel of the colour within `tolerance` of the point.
bool colour_near(double x, double y, int color, int tolerance) {
    for (int dy = -tolerance; dy <= tolerance; ++dy)
        for (int dx = -tolerance; dx <= tolerance; ++dx)
            if (platform::get_pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy) == color) return true;
    return false;
}

class MapDisplays : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The build's own map files when they are there (the displays only
        // read them), else drawn afresh.
        const std::string run = std::string(KORMELIN_BINARY_DIR) + "/run";
        if (access((run + "/qzz3.map").c_str(), R_OK) == 0 && access((run + "/qzmap.map").c_str(), R_OK) == 0) {
            MapDir = run;
            return;
        }
        mapgen::LandMask mask;
        std::string error;
        ASSERT_TRUE(mapgen::read_land_mask(std::string(KORMELIN_SOURCE_DIR) + "/data/landmask.txt", mask, error))
            << error;
        std::string templ = ::testing::TempDir() + "kormelin_displays_XXXXXX";
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        MapDir = templ;
        ASSERT_EQ(mapgen::write_map_files(mask, MapDir, error), 0) << error;
    }
    void SetUp() override {
        if (old_dir_.empty()) {
            char cwd[4096];
            ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
            old_dir_ = cwd;
        }
        ASSERT_EQ(chdir(MapDir.c_str()), 0);
        maps::reset_map_state();
        platform::reset_graphics();
        data::reset_tables();
        data::CityGroupList.fill(-1);
        data::GroupSites = {};
        std::snprintf(data::Qth.call, sizeof data::Qth.call, "TEST");
        data::Qth.latitude = 51.5;
        data::Qth.longitude = 0.0;
        data::Qth.height = 0.0;
        std::snprintf(data::Qth.timeZone, sizeof data::Qth.timeZone, "UTC");
        std::snprintf(data::Qth.rotor, sizeof data::Qth.rotor, "N");
        // G runs the station set-up, serial ports included: this station has none.
        std::snprintf(data::Qth.comPort0, sizeof data::Qth.comPort0, "NONE");
        std::snprintf(data::Qth.comPort1, sizeof data::Qth.comPort1, "NONE");
        screen::reset_default_model();
        reports::reset_report_state();
        screen::RunState = 1;
        screen::ReportKeyHook = reports::read_report_key;
    }
    void TearDown() override {
        maps::reset_map_state();
        platform::reset_graphics();
        platform::set_frontend(nullptr);
        ASSERT_EQ(chdir(old_dir_.c_str()), 0);
    }
    static void use_adapter(bool ega) {
        std::snprintf(data::Qth.graphics, sizeof data::Qth.graphics, ega ? "EGA" : "CGA");
        maps::MapIsEga = ega ? 1 : 0;
        ASSERT_EQ(maps::allocate_map_buffers(ega), 0);
    }
    // E with the first satellite, the epoch as proposed (the clock), then keys.
    static void run_single(const std::string& keys) {
        screen::MenuCode = 4;
        testing_support::start_headless("1<Enter>{wait Edit date}<Enter>" + keys);
        maps::single_satellite_map();
    }
    static void run_multi(const std::string& keys) {
        screen::MenuCode = 6;
        data::SatGroup = 'A';
        testing_support::start_headless("{wait Edit date}<Enter>" + keys);
        maps::multi_satellite_map(testing_support::session());
    }

private:
    std::string old_dir_;
};

struct Placement {
    const char* name;
    double altitude, inclination, u, west;
};
// Over the date line from both sides, and near the north and south poles.
constexpr Placement Placements[] = {
    {"west of 180", 800.0, 51.6, 20.0, 179.7},
    {"east of 180", 800.0, 51.6, 20.0, 180.4},
    {"north pole", 800.0, 89.0, 87.0, 30.0},
    {"south pole", 800.0, 89.0, -87.0, 200.0},
};

// ------------------------------------------------------------------ E

TEST_F(MapDisplays, SingleMapCrossIsAtTheSubSatellitePointOnEga) {
    for (const Placement& p : Placements) {
        SCOPED_TRACE(p.name);
        SetUp();
        use_adapter(true);
        data::SatRecord rec = circular("TESTSAT", p.altitude, p.inclination, p.u);
        place_over(rec, p.west, Jan21 + 2.0 / 86400.0);
        data::SatTable[0] = rec;
        // r twice: the last update redraws the whole view at the instant it shows.
        run_single("{sleep 2}rrq");
        const Ground g = ground_at(rec, screen::DefaultModel.time);
        const int column = static_cast<int>(ega_column_of(g.west));
        const int offset = (column >> 3) - 40;
        const Pixel expected{column - 8 * offset, static_cast<int>(ega_row_of(g.latitude))};
        const Pixel found = find_plus(expected, 7, 15, 14, 321);
        if (found.x < 0) platform::write_png((::testing::TempDir() + "ega_cross_" + std::to_string(p.west) + ".png").c_str());
        ASSERT_GE(found.x, 0) << "no cross near " << expected.x << "," << expected.y;
        EXPECT_LE(std::abs(found.x - expected.x), 1);
        EXPECT_LE(std::abs(found.y - expected.y), 1);
        TearDown();
    }
}

// Where E's cross is on the CGA world map.
Pixel cga_world_cross(const Ground& g) {
    const double xd = g.west < 180.0 ? 180.0 - g.west : 540.0 - g.west;
    const float product = static_cast<float>(xd) * 0.22222222f;
    const int offset = static_cast<int>(product), x = static_cast<int>(4.0f * product);
    const double stretched = g.latitude * (std::fabs(g.latitude) + 116.0) / 100.0;
    const int row = std::clamp(static_cast<int>((180.0 - stretched) * 0.4305) - 1, 1, 154);
    return {(((40 - offset) * 4 + x) % 320 + 320) % 320, row + 10};
}

TEST_F(MapDisplays, SingleMapCrossIsAtTheSubSatellitePointOnCga) {
    for (const Placement& p : Placements) {
        SCOPED_TRACE(p.name);
        SetUp();
        use_adapter(false);
        data::SatRecord rec = circular("TESTSAT", p.altitude, p.inclination, p.u);
        place_over(rec, p.west, Jan21 + 2.0 / 86400.0);
        data::SatTable[0] = rec;
        run_single("{sleep 2}rrq");
        const Pixel expected = cga_world_cross(ground_at(rec, screen::DefaultModel.time));
        // The cross takes the colour the footprint left: white (3).
        const Pixel found = find_plus(expected, 3, 3, 10, 165);
        ASSERT_GE(found.x, 0) << "no cross near " << expected.x << "," << expected.y;
        EXPECT_LE(std::abs(found.x - expected.x), 1);
        EXPECT_LE(std::abs(found.y - expected.y), 1);
        TearDown();
    }
}

// Zoom off redraws the world map at once, although the satellite has not
// moved a pixel on it since.
TEST_F(MapDisplays, SingleMapZoomOffRedrawsTheWorld) {
    use_adapter(false);
    data::SatRecord rec = circular("TESTSAT", 35786.0, 10.0, 30.0);  // slow: hardly moves
    place_over(rec, 100.0, Jan21);
    data::SatTable[0] = rec;
    run_single("{sleep 2}z{sleep 2}zq");
    const Pixel expected = cga_world_cross(ground_at(rec, screen::DefaultModel.time));
    EXPECT_GE(find_plus(expected, 3, 3, 10, 165).x, 0) << "the world map with its cross is back";
}

// The footprint lies 90 degrees less the earth's angular size from the
// sub-satellite point, at every azimuth.
TEST_F(MapDisplays, SingleMapFootprintRadiusOnEga) {
    struct Case {
        double altitude, latitude_u;
    } cases[] = {{800.0, 30.0}, {35786.0, 5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        SetUp();
        use_adapter(true);
        data::SatRecord rec = circular("TESTSAT", c.altitude, 40.0, c.latitude_u);
        place_over(rec, 300.0, Jan21);
        data::SatTable[0] = rec;
        // d: terminator off, so that only the footprint is drawn in yellow.
        run_single("{sleep 2}dq");
        const Ground g = ground_at(rec, screen::DefaultModel.time);
        const double radius = 90.0 - g.earth_size;
        EXPECT_NEAR(radius, std::acos(EarthRadius / g.radius) * Deg, 0.05) << "earth size from the radius";
        const int column = static_cast<int>(ega_column_of(g.west));
        const int offset = (column >> 3) - 40;
        const int sat_x = column - 8 * offset;
        int checked = 0;
        // The outline's corners lie at azimuths 2, 8, 14, ... degrees.
        for (double az = 2.0; az < 360.0; az += 30.0) {
            double lat2, east2;
            destination(g.latitude, -g.west, radius, az, lat2, east2);
            const double dx = std::remainder(east2 + g.west, 360.0) * 1.7777777777777777;
            const double x = std::fmod(sat_x + dx + 1280.0, 640.0), y = ega_row_of(lat2);
            if (y < 15 || y > 320) continue;
            EXPECT_TRUE(colour_near(x, y, 14, 1)) << "azimuth " << az << " at " << x << "," << y;
            ++checked;
        }
        EXPECT_GE(checked, 8);
        TearDown();
    }
}

// A footprint around the pole crosses the map's edges: its segments there are
// split, so that it stays closed all the way round and no line runs across
// the map.
TEST_F(MapDisplays, SingleMapFootprintAroundThePoleIsSplitAtTheEdges) {
    for (const bool ega : {true, false}) {
        SCOPED_TRACE(ega ? "EGA" : "CGA");
        SetUp();
        use_adapter(ega);
        data::SatRecord rec = circular("TESTSAT", 800.0, 89.0, 85.0);
        place_over(rec, 10.0, Jan21);
        data::SatTable[0] = rec;
        run_single("{sleep 2}dq");
        const int width = ega ? 640 : 320, color = ega ? 14 : 3;
        // Rows of latitudes 75 and 50 with the footprint's projection.
        const int top = ega ? 39 : 24, bottom = ega ? 83 : 51;
        int longest = 0;
        for (int y = top; y <= bottom; ++y) {
            int run = 0;
            for (int x = 0; x < width; ++x) {
                run = platform::get_pixel(x, y) == color ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        EXPECT_LT(longest, width / 2) << "a segment runs across the map";
        int open_columns = 0;
        for (int x = 0; x < width; ++x) {
            bool found = false;
            for (int y = top; y <= bottom && !found; ++y) found = platform::get_pixel(x, y) == color;
            if (!found) ++open_columns;
        }
        EXPECT_EQ(open_columns, 0) << "the outline is open";
        TearDown();
    }
}

// The terminator runs through the points where the sun is on the horizon.
TEST_F(MapDisplays, SingleMapTerminatorOnEga) {
    use_adapter(true);
    data::SatRecord rec = circular("TESTSAT", 800.0, 51.6, 10.0);
    place_over(rec, 100.0, Jan21);
    data::SatTable[0] = rec;
    run_single("{sleep 2}rq");  // r: footprint off, the terminator alone
    const Ground g = ground_at(rec, screen::DefaultModel.time);
    const int column = static_cast<int>(ega_column_of(g.west));
    const int offset = (column >> 3) - 40;
    double sun_lat, sun_west;
    sub_solar(screen::DefaultModel.time, sun_lat, sun_west);
    int checked = 0;
    for (double az = 2.0; az < 360.0; az += 24.0) {
        double lat2, east2;
        destination(sun_lat, -sun_west, 90.0, az, lat2, east2);
        const double x = std::fmod(ega_column_of(-east2) - 8.0 * offset + 1280.0, 640.0), y = ega_row_of(lat2);
        if (y < 16 || y > 319) continue;
        EXPECT_TRUE(colour_near(x, y, 0, 2)) << "azimuth " << az << " at " << x << "," << y;
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

// Arrows change the satellite while the terminator is burnt into the CGA
// world image; the image is whole again afterwards.
TEST_F(MapDisplays, SingleMapCgaTerminatorLeavesNothingBehind) {
    use_adapter(false);
    data::SatTable[0] = circular("FIRST", 800.0, 51.6, 10.0);
    data::SatTable[5] = circular("SECOND", 1200.0, 98.0, 60.0);
    orbit::prepare_city_sites(data::GroupSites, data::CityGroupList);
    ASSERT_EQ(maps::load_map_images(), 0);
    maps::show_map_screen();
    const std::vector<std::uint8_t> before = maps::CgaWorldImage;
    run_single("{sleep 2}<Right>{sleep 2}<Right>{sleep 2}<Left>{sleep 2}zz{sleep 2}dd{sleep 2}q");
    EXPECT_EQ(screen::SatIndex, 5);
    EXPECT_TRUE(maps::CgaWorldImage == before);
}

TEST_F(MapDisplays, SpeedStepsInTheirOrder) {
    const int up[][2] = {{0, 1}, {1, 10}, {10, 60}, {60, 600}, {600, 3600}, {3600, 3600}};
    for (const auto& c : up) EXPECT_EQ(maps::faster_speed_step(c[0]), c[1]) << c[0];
    const int down[][2] = {{3600, 600}, {600, 60}, {60, 10}, {10, 1}, {1, 0}, {0, 0}};
    for (const auto& c : down) EXPECT_EQ(maps::slower_speed_step(c[0]), c[1]) << c[0];
}

// Five times faster reaches 3600 s an update; o goes back to the clock.
TEST_F(MapDisplays, SingleMapSpeedAndBackToTheStartOffset) {
    use_adapter(true);
    data::SatTable[0] = circular("TESTSAT", 800.0, 51.6, 10.0);
    run_single("{sleep 1}fffff{sleep 1}q");
    const double ahead = (screen::DefaultModel.time - screen::julian_day_now()) * 24.0;
    EXPECT_GT(ahead, 5.0) << "hours ahead of the clock";
    TearDown();
    SetUp();
    use_adapter(true);
    data::SatTable[0] = circular("TESTSAT", 800.0, 51.6, 10.0);
    run_single("{sleep 1}fffff{sleep 1}o{sleep 1}q");
    EXPECT_NEAR((screen::DefaultModel.time - screen::julian_day_now()) * 86400.0, 0.0, 2.0);
}

// Records the rotor link's calls instead of talking to rotctld.
class FakeRotor : public platform::RotorLink {
public:
    int connect(std::string&) override { return 0; }
    bool connected() const override { return true; }
    int point(int az, int el, std::string&) override {
        sent.push_back({az, el});
        return 0;
    }
    int clear_table(std::string&) override { return 0; }
    int add_entry(const std::uint8_t*, std::string&) override { return 0; }
    void disconnect() override {}
    std::vector<std::pair<int, int>> sent;
};

// a: rotor tracking points the antenna at the satellite while it is up,
// through the rotor link; f switches it off.
TEST_F(MapDisplays, SingleMapRotorTracking) {
    FakeRotor fake;
    platform::set_rotor_link(&fake);
    std::snprintf(data::Qth.rotor, sizeof data::Qth.rotor, "Y 97");
    use_adapter(true);
    data::SatRecord rec = circular("TESTSAT", 800.0, 60.0, 50.0);
    place_over(rec, 5.0, Jan21);
    data::SatTable[0] = rec;
    run_single("{sleep 1}a{sleep 12}f{sleep 12}q");
    platform::set_rotor_link(nullptr);
    ASSERT_GE(fake.sent.size(), 2u) << "pointed while tracking";
    EXPECT_LE(fake.sent.size(), 12u) << "only changes of more than a degree, and nothing after f";
    // The last position sent is where the satellite was when tracking ended.
    orbit::Model m = screen::home_model();
    orbit::set_observer(m, data::Qth.latitude, data::Qth.longitude, data::Qth.height, 2018.0);
    const double stopped = Jan21 + (1.0 + 12.0) / 86400.0;
    m.time = stopped;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    EXPECT_NEAR(fake.sent.back().first, m.state.azimuth, 3.0);
    EXPECT_NEAR(fake.sent.back().second, m.state.elevation, 3.0);
    EXPECT_EQ(reports::RotorInterrupt, 97);
}

// ------------------------------------------------------------------ G

// The screen picture where no cross is drawn: the map as held.
int map_pixel(int x, int y) {
    if (maps::MapIsEga) {
        int v = 0;
        for (int p = 0; p < 4; ++p)
            v |= ((maps::EgaPlanes[static_cast<std::size_t>(p)][static_cast<std::size_t>((y - 13) * 80 + x / 8)] >>
                   (7 - x % 8)) &
                  1)
                 << p;
        return v;
    }
    return (maps::CgaWorldImage[static_cast<std::size_t>((y - 9) * 80 + x / 4)] >> (6 - 2 * (x % 4))) & 3;
}

// Pixels of the map rows that differ from the map: the crosses.
std::vector<Pixel> changed_pixels() {
    const bool ega = maps::MapIsEga != 0;
    const int top = ega ? 14 : 10, bottom = ega ? 321 : 164, width = ega ? 640 : 320;
    std::vector<Pixel> out;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < width; ++x)
            if (platform::get_pixel(x, y) != map_pixel(x, y)) out.push_back({x, y});
    return out;
}

// The centre of a single cross: the column and the row with most changes.
Pixel cross_centre(const std::vector<Pixel>& pixels) {
    std::array<int, 640> columns{};
    std::array<int, 350> rows{};
    for (const Pixel& p : pixels) {
        ++columns[static_cast<std::size_t>(p.x)];
        ++rows[static_cast<std::size_t>(p.y)];
    }
    return {static_cast<int>(std::max_element(columns.begin(), columns.end()) - columns.begin()),
            static_cast<int>(std::max_element(rows.begin(), rows.end()) - rows.begin())};
}

Pixel group_expected(const Ground& g, bool ega) {
    if (ega) return {static_cast<int>(ega_column_of(g.west)), static_cast<int>((90.0 - g.latitude) * 1.71111111111) + 14};
    const double xd = g.west < 180.0 ? 180.0 - g.west : 540.0 - g.west;
    const double stretched = g.latitude * (std::fabs(g.latitude) + 110.0) / 100.0;
    return {static_cast<int>(xd * 0.88888888), static_cast<int>((180.0 - stretched) * 0.4194444) + 10};
}

TEST_F(MapDisplays, MultiMapCrossOfAGroupOfOne) {
    for (const bool ega : {true, false}) {
        for (const Placement& p : Placements) {
            SCOPED_TRACE(std::string(p.name) + (ega ? " EGA" : " CGA"));
            SetUp();
            use_adapter(ega);
            data::SatRecord rec = circular("TESTSAT", p.altitude, p.inclination, p.u);
            place_over(rec, p.west, Jan21 + 4.0 / 86400.0);
            data::SatTable[3] = rec;
            // Two visits: the second moves the cross, then q.
            run_multi("{sleep 4}q");
            const Ground g = ground_at(rec, screen::DefaultModel.time);
            const std::vector<Pixel> changed = changed_pixels();
            ASSERT_FALSE(changed.empty());
            const Pixel expected = group_expected(g, ega), found = cross_centre(changed);
            EXPECT_LE(std::abs(found.x - expected.x), 1) << found.x << " vs " << expected.x;
            if (expected.y >= (ega ? 14 : 10) && expected.y <= (ega ? 321 : 160)) {
                EXPECT_LE(std::abs(found.y - expected.y), 1) << found.y << " vs " << expected.y;
            }
            // One cross only: the first visit's was taken away.
            EXPECT_LE(changed.size(), ega ? 29u : 13u);
            EXPECT_EQ(screen::SatIndex, 1) << "stopped before position 1";
            TearDown();
        }
    }
}

TEST_F(MapDisplays, MultiMapCgaColumn319AtTheDateLine) {
    maps::MapIsEga = 0;
    EXPECT_EQ(maps::group_cross_position(0.0, 180.0).column, 319);
    EXPECT_EQ(maps::group_cross_position(0.0, 0.0).column, 159);
}

// Two satellites over the same point: the crosses cancel each other.
TEST_F(MapDisplays, MultiMapOverlappingCrossesCancel) {
    use_adapter(true);
    data::SatRecord geo = circular("GEO A", 35786.0, 0.0, 0.0);
    place_over(geo, 350.0, Jan21);
    data::SatTable[0] = geo;
    std::snprintf(geo.name, sizeof geo.name, "GEO B");
    data::SatTable[1] = geo;
    run_multi("{sleep 4}q");
    EXPECT_TRUE(changed_pixels().empty());
    EXPECT_EQ(screen::SatIndex, 2);
}

// Space pauses; the q that ends the pause is not acted on, the next one is.
TEST_F(MapDisplays, MultiMapPauseSwallowsItsKey) {
    use_adapter(true);
    data::SatTable[0] = circular("TESTSAT", 800.0, 51.6, 10.0);
    run_multi("{sleep 1} {sleep 2}q{sleep 6}q");
    // Quitting at the first q would leave the last visit at the start.
    EXPECT_GT((screen::DefaultModel.time - Jan21) * 86400.0, 4.0) << "went on after the first q";
}

// A group without satellites shows the empty map, and any key returns.
TEST_F(MapDisplays, MultiMapEmptyGroup) {
    use_adapter(false);
    data::SatTable[0] = circular("TESTSAT", 800.0, 51.6, 10.0);
    std::snprintf(data::SatTable[0].groups, sizeof data::SatTable[0].groups, "B");
    run_multi("{sleep 1}x");
    EXPECT_EQ(screen::SatIndex, 14);
    EXPECT_TRUE(changed_pixels().empty());
}

// ------------------------------------------------------------------ texts

// The cells of a text in graphics mode match what writing it afresh gives.
bool graphics_text_shown(int row, int column, const char* text, bool cga_field) {
    const int h = platform::glyph_height();
    const int n = static_cast<int>(std::strlen(text));
    auto cells = [&] {
        std::vector<int> v;
        for (int y = (row - 1) * h; y < row * h; ++y)
            for (int x = (column - 1) * 8; x < (column - 1 + n) * 8; ++x) v.push_back(platform::get_pixel(x, y));
        return v;
    };
    const std::vector<int> shown = cells();
    const int mode = platform::video_mode();
    platform::set_video_mode(mode);
    if (mode == platform::video::Cga) platform::select_palette(1);
    if (cga_field) {
        maps::OldText empty{};
        maps::cga_write_field(text, empty.data(), n, row, column);
    } else {
        platform::set_graphics_text_color(15);
        platform::set_graphics_text_position(row, column);
        platform::output_graphics_text(text);
    }
    return cells() == shown;
}

TEST_F(MapDisplays, SingleMapGeostationaryTexts) {
    for (const bool ega : {true, false}) {
        SCOPED_TRACE(ega ? "EGA" : "CGA");
        SetUp();
        use_adapter(ega);
        data::SatTable[0] = circular("GEO", 35786.0, 0.0, 0.0);
        run_single("{sleep 2}q");
        if (ega) EXPECT_TRUE(graphics_text_shown(1, 40, "---GEO---    ", false));
        else EXPECT_TRUE(graphics_text_shown(25, 29, "--- GEO ---", true));
        TearDown();
    }
}

// An orbit inside the earth (not decayed) never crosses the horizon: its
// search ends at the bound, and the pass text says NO PASS as the status
// panel does, instead of counting down to the bound ("AOS: **:**:**").
TEST_F(MapDisplays, SingleMapNoPassTexts) {
    for (const bool ega : {true, false}) {
        SCOPED_TRACE(ega ? "EGA" : "CGA");
        SetUp();
        use_adapter(ega);
        data::SatTable[0] = circular("INSIDE", -300.0, 51.6, 10.0);
        run_single("{sleep 2}q");
        if (ega) EXPECT_TRUE(graphics_text_shown(1, 40, "- NO PASS -  ", false));
        else EXPECT_TRUE(graphics_text_shown(25, 29, "- NO PASS -", true));
        TearDown();
    }
}

}  // namespace

namespace {

// The displays keep their instant in 64 bits: across 2038-01-19 03:14:08 UTC
// (2^31 s) E and G show the date of the clock, not one of 1901-1904, and G's
// dwell still ends.
TEST_F(MapDisplays, DisplayedInstantPasses2038) {
    constexpr std::int64_t Before2038Wrap = 2147483640;  // 2038-01-19 03:14:00 UTC
    constexpr double Jan19Of2038 = 2465442.5;
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "G" : "E");
        SetUp();
        use_adapter(true);
        data::SatTable[0] = circular("TESTSAT", 800.0, 51.6, 10.0);
        data::SatTable[0].epoch = Jan19Of2038;
        if (multi) {
            screen::MenuCode = 6;
            data::SatGroup = 'A';
            testing_support::start_headless("{wait Edit date}<Enter>{sleep 40}q");
            platform::clock_use_virtual(Before2038Wrap);
            maps::multi_satellite_map(testing_support::session());
        } else {
            screen::MenuCode = 4;
            testing_support::start_headless("1<Enter>{wait Edit date}<Enter>{sleep 20}q");
            platform::clock_use_virtual(Before2038Wrap);
            maps::single_satellite_map();
        }
        EXPECT_GT(platform::clock_seconds(), Before2038Wrap + 8);
        // Wrapped, it read "Fri Dec 13 20:4" (1901). One look only: the check
        // redraws the picture.
        EXPECT_TRUE(graphics_text_shown(1, 56, "Tue Jan 19 03:1", false));
        TearDown();
    }
}

}  // namespace
