// Look angles, Doppler, sun and eclipse, sub-satellite point, transponder
// modes, squint, visual position and the city group's look angles.
#include "data/date_text.h"
#include "data/group_sites.h"
#include "orbit/look_angles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "orbit/sidereal.h"
#include "orbit/state.h"
#include "orbit_test_support.h"
#include "time/julian.h"

namespace {
using orbit::Vec3;
using orbit_test::angle_difference;

// Dividing a radian value by Deg gives degrees, and multiplying degrees by it gives radians.
constexpr double Deg = std::numbers::pi / 180.0;

// Each test gets a fresh Model built from a default Station, so no state carries over between
// tests.
class LookAnglesTest : public ::testing::Test {
   protected:
    // The home station's longitude plays a part only in the visual position.
    orbit::Model m{orbit::Station{}};
    // Puts the satellite at the observer's location plus an offset and runs
    // the topocentric step as propagation ends it.
    void place(const Vec3& offset) {
        // The observer's location is only valid after use_observer has run, so every test calls
        // use_observer before place.
        const double* loc = m.observer.location;
        // Because the satellite sits at the observer's location plus the offset, the range vector
        // the next call computes equals the offset in the earth-fixed frame.
        m.state.position = {loc[0] + offset.x, loc[1] + offset.y, loc[2] + offset.z};
        orbit::topocentric_range_vector(m);
        orbit::topocentric_look_angles(m);
    }
};

// Returns a*u + b*v; for example, combine(800, up, 0, up) is a point 800 km along the local
// vertical.
Vec3 combine(double a, const Vec3& u, double b, const Vec3& v) {
    return {a * u.x + b * v.x, a * u.y + b * v.y, a * u.z + b * v.z};
}

TEST_F(LookAnglesTest, StraightOverheadOnTheEquatorIsElevation90Azimuth0) {
    // At latitude 0 and west longitude 0 the observer is at (6378.166, 0, 0), so an offset along
    // +x points straight up.
    orbit_test::use_observer(m, 0.0, 0.0, 0.0, 2018.0);
    place({500.0, 0.0, 0.0});
    // asin(1) * 57.2957795131: 90 to the constant's 12 digits.
    EXPECT_NEAR(m.state.elevation, 90.0, 1e-9);
    // Exact zeros are expected because the offset has no y or z part, so the north and east
    // components are computed from zeros.
    EXPECT_EQ(m.state.north, 0.0);
    EXPECT_EQ(m.state.east, 0.0);
    EXPECT_EQ(m.state.azimuth, 0.0);  // atan2(0, 0)
    // The range is the length of the offset, 500 km.
    EXPECT_EQ(m.state.range, 500.0);
}

struct Site {
    // West longitudes run from 0 to 360, so 289.5 W is 70.5 E and 180 is the antimeridian.
    double latitude, west_longitude;
};
// The sites cover both hemispheres, both sides of Greenwich, the antimeridian and latitudes near
// 71 N and 78 S.
constexpr Site Sites[] = {{52.0, 1.0}, {-33.9, 289.5}, {0.0, 180.0}, {71.0, 156.8}, {-77.8, 193.3}, {35.0, 90.0}};

TEST_F(LookAnglesTest, AlongTheLocalVerticalIsElevation90) {
    for (const Site& s : Sites) {
        orbit_test::use_observer(m, s.latitude, s.west_longitude, 0.0, 2018.0);
        const orbit_test::LocalFrame f = orbit_test::local_frame(s.latitude, s.west_longitude);
        place(combine(800.0, f.up, 0.0, f.up));
        // asin near 1 turns a rounding of 1e-16 into 1e-6 deg.
        EXPECT_NEAR(m.state.elevation, 90.0, 1e-5) << s.latitude << " " << s.west_longitude;
        EXPECT_NEAR(m.state.north, 0.0, 1e-6);
        EXPECT_NEAR(m.state.east, 0.0, 1e-6);
        // horizon_product is positive for a satellite straight overhead.
        EXPECT_GT(m.state.horizon_product, 0.0);
    }
}

TEST_F(LookAnglesTest, NorthEastSouthWestGive0_90_180_270) {
    struct Direction {
        double north, east, azimuth;
    } directions[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {1, 1, 45}, {-1, -1, 225}};
    for (const Site& s : Sites) {
        orbit_test::use_observer(m, s.latitude, s.west_longitude, 0.0, 2018.0);
        const orbit_test::LocalFrame f = orbit_test::local_frame(s.latitude, s.west_longitude);
        for (const Direction& d : directions) {
            // Each direction is scaled to 1500 km horizontally and raised 300 km along up, so
            // north gives an elevation of atan2(300, 1500) = 11.31 deg and a diagonal gives
            // atan2(300, 2121.3) = 8.05 deg.
            const Vec3 horizontal = combine(d.north * 1500.0, f.north, d.east * 1500.0, f.east);
            place(combine(1.0, horizontal, 300.0, f.up));
            // angle_difference compares the azimuths so that 0 and 360 count as the same
            // direction.
            EXPECT_NEAR(angle_difference(m.state.azimuth, d.azimuth), 0.0, 1e-6)
                << s.latitude << " " << s.west_longitude << " az " << d.azimuth;
            EXPECT_GE(m.state.azimuth, 0.0);
            EXPECT_LT(m.state.azimuth, 360.0);
            const double horizontal_km = 1500.0 * std::hypot(d.north, d.east);
            EXPECT_NEAR(m.state.elevation, std::atan2(300.0, horizontal_km) / Deg, 1e-6);
        }
    }
}

TEST_F(LookAnglesTest, NorthFromTheWestSideStaysJustBelow360) {
    orbit_test::use_observer(m, 52.0, 1.0, 0.0, 2018.0);
    const orbit_test::LocalFrame f = orbit_test::local_frame(52.0, 1.0);
    // The tiny westward offset makes the raw atan2 about -1e-9 rad (-5.7e-8 deg), which must wrap
    // to about 359.99999994 rather than stay negative or round to 360.
    place(combine(1000.0, f.north, -1e-6, f.east));
    EXPECT_LT(m.state.azimuth, 360.0);
    EXPECT_GT(m.state.azimuth, 359.9999);
}

// A state whose range rate is known: sidereal angle 0, observer at rest.
void set_motion(orbit::Model& m, const Vec3& range_vector, const Vec3& velocity) {
    // With a sidereal angle of 0 the inertial and earth-fixed frames coincide, and with the
    // observer at rest the range rate is the velocity projected on the range direction.
    m.state.cos_sidereal = 1.0;
    m.state.sin_sidereal = 0.0;
    m.state.observer_velocity = {0.0, 0.0};
    m.state.range_vector = range_vector;
    m.state.range = std::hypot(range_vector.x, range_vector.y, range_vector.z);
    m.state.velocity = velocity;
}

TEST_F(LookAnglesTest, DopplerOfTheLetterInTheFrequencyText) {
    struct Case {
        const char* text;
        char letter;
        int mode;
        double expected;
    } cases[] = {
        {"A145.950B435.100", 'B', 1, 7256.7},               // approaching at 5 km/s: shifted up
        {"A145.950B435.100", 'B', 0, 435.1 + 0.0072567},    // received frequency, MHz
        {"A145.950B435.100", 'A', 1, 145.95 * 5 / 299792.458 * 1e6},
        {"A145.950B435.100", 'C', 1, 0.0},
        {"A145.950B435.100", 'C', 0, 0.0},
        {"A145.950E435.100", 'A', 1, 145.95 * 5 / 299792.458 * 1e6},  // "E435" is the next entry, not an exponent
        {"A145.950E435.100", 'E', 1, 7256.7},
        {"", 'A', 1, 0.0},
    };
    // With a range vector along +x and a velocity of -5 km/s along x, the satellite approaches at
    // 5 km/s, and the frequency shift is 435.1 MHz * 5 / 299792.458 * 1e6 = 7256.7 Hz.
    for (const Case& c : cases) {
        set_motion(m, {1000.0, 0.0, 0.0}, {-5.0, 0.0, 0.0});
        // doppler receives a writable 50-character copy of the frequency text.
        char text[50] = {};
        std::strcpy(text, c.text);
        const double got = orbit::doppler(m, c.mode, c.letter, text);
        // In mode 1 the result is a shift in Hz, checked to 0.05; in mode 0 it is a frequency in
        // MHz, checked to 1e-7.
        EXPECT_NEAR(got, c.expected, c.mode == 1 ? 0.05 : 1e-7) << c.text << " " << c.letter;
        // The range rate is stored on every call, even when the letter is absent or the text is
        // empty.
        EXPECT_EQ(m.state.range_rate, -5.0);
    }
}

TEST_F(LookAnglesTest, RangeRateCountsTheEarthsRotationAndTheSiderealFrame) {
    // Satellite 1000 km straight above the equator at Greenwich, at rest in
    // the inertial frame: the observer moves east under it, the range rate
    // is the component of the relative velocity along the line of sight (0).
    orbit_test::use_observer(m, 0.0, 0.0, 0.0, 2018.0);
    // This point is 1000 km above the observer at (6378.166, 0, 0).
    m.state.position = {7378.166, 0.0, 0.0};
    orbit::topocentric_range_vector(m);
    orbit::topocentric_look_angles(m);
    m.state.cos_sidereal = 1.0;
    m.state.sin_sidereal = 0.0;
    // The observer's eastward speed is the equatorial radius times the earth's rotation rate,
    // about 0.4651 km/s, which is perpendicular to the vertical line of sight, so the range rate
    // is 0.
    m.state.observer_velocity = {0.0, 6378.166 * 7.292115853e-05};
    m.state.velocity = {0.0, 0.0, 0.0};
    char text[50] = "A100";
    orbit::doppler(m, 1, 'A', text);
    EXPECT_NEAR(m.state.range_rate, 0.0, 1e-12);
    // Moving away along x at 2 km/s with the frame turned by 90 deg: the
    // inertial x axis is the earth-fixed -y axis, so a range vector along -y recedes.
    m.state.cos_sidereal = 0.0;
    m.state.sin_sidereal = 1.0;
    m.state.observer_velocity = {0.0, 0.0};
    // The range vector and range are set by hand here, because the topocentric steps are not rerun
    // for this case.
    m.state.range_vector = {0.0, -1000.0, 0.0};
    m.state.range = 1000.0;
    m.state.velocity = {2.0, 0.0, 0.0};
    orbit::doppler(m, 1, 'A', text);
    EXPECT_NEAR(m.state.range_rate, 2.0, 1e-12);
}

// Almanac instants (UTC) of the 2000 and 2024 equinoxes and solstices, and
// of the 2024 perihelion and aphelion: the sun's apparent right ascension
// and declination are then 0/90/180/270 deg and 0/+-obliquity, its distance
// 0.983307 and 1.016729 AU. The theory here leaves out nutation and
// aberration (< 0.01 deg), so 0.1 deg is a generous tolerance that a
// wrong-sign or wrong-frame error still fails by degrees.
struct SunCase {
    const char* when;
    double right_ascension, declination;
};
// The right ascensions 180 and 270 come back from atan2 as 180 and -90, which is why
// angle_difference compares them.
constexpr SunCase SunCases[] = {
    {"20MAR2000 073500", 0.0, 0.0},        {"21JUN2000 014800", 90.0, 23.4393},
    {"20MAR2024 030600", 0.0, 0.0},        {"20JUN2024 205100", 90.0, 23.4361},
    {"22SEP2024 124400", 180.0, 0.0},      {"21DEC2024 092100", 270.0, -23.4361},
};

// text_to_julian needs a writable buffer; the status is seeded non-zero so that only a call that
// reports success passes the check.
double julian(const char* text) {
    char buf[32];
    std::strcpy(buf, text);
    double jd = 0.0;
    std::int16_t status = 1;
    data::text_to_julian(buf, jd, status, 0);
    EXPECT_EQ(status, 0) << text;
    return jd;
}

TEST_F(LookAnglesTest, SunAtTheEquinoxesAndSolsticesMatchesTheAlmanac) {
    data::SatRecord rec{};
    for (const SunCase& c : SunCases) {
        m.time = julian(c.when);
        orbit::sun_position(m, rec);
        const Vec3& s = m.state.sun_vector;
        // The declination is asin(z / distance) and the right ascension is atan2(y, x) of the sun
        // vector.
        const double dec = std::asin(s.z / m.state.sun_distance) / Deg;
        const double ra = std::atan2(s.y, s.x) / Deg;
        EXPECT_NEAR(dec, c.declination, 0.1) << c.when;
        EXPECT_NEAR(angle_difference(ra, c.right_ascension), 0.0, 0.1) << c.when;
    }
}

TEST_F(LookAnglesTest, SunDistanceAtPerihelionAndAphelion) {
    // This is the astronomical unit in km; the tolerance of 0.0002 AU is about 30,000 km.
    constexpr double Au = 149597870.7;
    data::SatRecord rec{};
    m.time = julian("03JAN2024 003900");
    orbit::sun_position(m, rec);
    EXPECT_NEAR(m.state.sun_distance / Au, 0.983307, 0.0002);
    m.time = julian("05JUL2024 050600");
    orbit::sun_position(m, rec);
    EXPECT_NEAR(m.state.sun_distance / Au, 1.016729, 0.0002);
}

TEST_F(LookAnglesTest, NoonSunOnTheJuneSolsticeStandsSouthAt90MinusLatitudePlusObliquity) {
    // Greenwich, 52 N: local apparent noon on 20 June 2024 is 12:01:36 UTC
    // (equation of time -1.6 min). Elevation 90 - 52 + 23.436 = 61.436 deg,
    // no refraction in the model.
    orbit_test::use_observer(m, 52.0, 0.0, 0.0, 2024.0);
    m.time = julian("20JUN2024 120136");
    // sun_position reads cos_sidereal and sin_sidereal to turn the sun into local look angles, so
    // they are set for this instant before the call.
    const double theta = orbit::sidereal_angle_at(m.time, m.year_start,
                                                  m.year_start_angle);
    m.state.cos_sidereal = std::cos(theta);
    m.state.sin_sidereal = std::sin(theta);
    data::SatRecord rec{};
    orbit::sun_position(m, rec);
    EXPECT_NEAR(m.state.sun_elevation, 61.436, 0.1);
    EXPECT_NEAR(m.state.sun_azimuth, 180.0, 0.5);
    // Six hours later the sun is in the west-north-west, still up.
    m.time += 0.25;
    const double theta6 = orbit::sidereal_angle_at(m.time, m.year_start,
                                                   m.year_start_angle);
    m.state.cos_sidereal = std::cos(theta6);
    m.state.sin_sidereal = std::sin(theta6);
    orbit::sun_position(m, rec);
    EXPECT_GT(m.state.sun_azimuth, 270.0);
    EXPECT_LT(m.state.sun_azimuth, 300.0);
    EXPECT_GT(m.state.sun_elevation, 10.0);
}

TEST_F(LookAnglesTest, EclipseBehindTheEarthSunlitInFront) {
    data::SatRecord rec{};
    // rec is value-initialised, so the eccentricity is already 0; this assignment makes it
    // explicit.
    rec.eccentricity = 0.0;
    m.time = julian("20MAR2024 030600");
    orbit::sun_position(m, rec);
    const Vec3 sun = m.state.sun_vector;
    const double d = m.state.sun_distance;
    const Vec3 toward_sun = {sun.x / d, sun.y / d, sun.z / d};
    struct Case {
        double side;  // +1 between earth and sun, -1 behind the earth
        int eclipsed;
        double sse;
    } cases[] = {{-1.0, 1, 0.0}, {1.0, 0, 180.0}};
    for (const Case& c : cases) {
        m.state.cos_sidereal = 1.0;  // earth-fixed = inertial
        m.state.sin_sidereal = 0.0;
        m.state.radius = 7000.0;
        m.state.position = {c.side * 7000.0 * toward_sun.x, c.side * 7000.0 * toward_sun.y,
                             c.side * 7000.0 * toward_sun.z};
        m.state.eccentric_anomaly = 0.0;  // at perigee, the perigee along the position
        // p_vector points along the position, so an eccentric anomaly of 0 places the satellite on
        // it. q_vector, which is (-y, x, 0) of the sun direction, is perpendicular to it and close
        // to unit length at the equinox, when z is about 0.
        m.elements.p_vector = {c.side * toward_sun.x, c.side * toward_sun.y, c.side * toward_sun.z};
        m.elements.q_vector = {-toward_sun.y, toward_sun.x, 0.0};
        orbit::sun_and_eclipse(m, rec);
        EXPECT_EQ(m.state.eclipsed, c.eclipsed) << c.side;
        EXPECT_NEAR(m.state.sse_angle, c.sse, 1e-4);
        // The earth's angular radius from 7000 km is asin(6378.166 / 7000), about 65.66 deg.
        EXPECT_NEAR(m.state.earth_size, std::asin(6378.166 / 7000.0) / Deg, 1e-6);
        EXPECT_EQ(m.state.shadow_sign, c.side < 0 ? 1.0 : -1.0);
        EXPECT_EQ(m.state.weekday, 3);  // Wednesday
    }
}

TEST_F(LookAnglesTest, SubSatellitePointLongitudesAreWestInZeroTo360) {
    struct Case {
        double x, y, z, latitude, west;
    } cases[] = {
        {7000, 0, 0, 0, 360.0},  // Greenwich meridian: 360, not 0
        {7000, -0.0, 0, 0, 360.0},
        {0, 7000, 0, 0, 270.0},  // 90 E
        {0, -7000, 0, 0, 90.0},  // 90 W
        {-7000, 0, 0, 0, 180.0},
        {3500, 0, 3500 * std::sqrt(3.0), 60.0, 360.0},
        {0, 0, -7000, -90.0, 360.0},
    };
    for (const Case& c : cases) {
        double lat = 0, west = 0;
        // The radius is passed separately from the coordinates, computed here as their length.
        orbit::subsatellite_point(c.x, c.y, c.z, std::hypot(c.x, c.y, c.z), lat, west);
        EXPECT_NEAR(lat, c.latitude, 1e-8) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(west, c.west, 1e-8) << c.x << " " << c.y << " " << c.z;
        EXPECT_GT(west, 0.0);
        EXPECT_LE(west, 360.0);
    }
    // The earth-fixed frame's x axis is Greenwich exactly.
    double lat = 0, west = 0;
    orbit::subsatellite_point(7000, 0, 0, 7000, lat, west);
    EXPECT_EQ(west, 360.0);
}

// letter_in is the letter before the call, and letter and warning are the expected results.
struct ModeCase {
    const char* name;
    short mode_type;
    const char* text;
    int weekday;
    double phase;
    char letter_in;
    char letter;
    int warning;
};

class ModeLetter : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeLetter, FollowsTheSchedule) {
    const ModeCase& c = GetParam();
    // A parameterised test has no fixture, so it builds its own Model.
    orbit::Model m(orbit::Station{});
    data::SatRecord rec{};
    rec.modeType = c.mode_type;
    // strncpy is bounded by the field size, so a schedule that fills the field is left without a
    // terminator.
    std::strncpy(rec.modeText, c.text, sizeof rec.modeText);
    m.state.weekday = c.weekday;
    char letter = c.letter_in;
    // Warning starts at -1, so each case proves that mode_letter writes it.
    int warning = -1;
    orbit::mode_letter(m, c.phase, rec, letter, warning);
    EXPECT_EQ(letter, c.letter);
    EXPECT_EQ(warning, c.warning);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModeLetter,
    ::testing::Values(
        ModeCase{"Phase100", 0, "000A064B128J192B", 0, 100.0, ' ', 'B', 0},
        ModeCase{"Phase10", 0, "000A064B128J192B", 0, 10.0, ' ', 'A', 0},
        ModeCase{"OneUnitBeforeJ", 0, "000A064B128J192B", 0, 127.5, ' ', 'B', 2},
        ModeCase{"TwoUnitsBeforeJ", 0, "000A064B128J192B", 0, 126.5, ' ', 'B', 1},
        ModeCase{"AtJ", 0, "000A064B128J192B", 0, 128.0, ' ', 'B', 2},
        ModeCase{"AfterJ", 0, "000A064B128J192B", 0, 128.5, ' ', 'J', 0},
        ModeCase{"EndOfOrbitOneUnit", 0, "000A064B128J192B", 0, 255.5, ' ', 'B', 2},
        ModeCase{"EndOfOrbitTwoUnits", 0, "000A064B128J192B", 0, 254.5, ' ', 'B', 1},
        ModeCase{"BeforeTheFirstEntryKeepsTheLetter", 0, "010A128B", 0, 5.0, 'J', 'J', 0},
        ModeCase{"UninitialisedLetterReadsAsBlank", 0, "010A128B", 0, 5.0, '\0', ' ', 0},
        ModeCase{"NotAMultipleOf4", 0, "000A064", 0, 100.0, 'J', ' ', 0},
        ModeCase{"EmptySchedule", 0, "", 0, 255.5, 'J', 'J', 2},
        ModeCase{"WeekFriday", 1, "AAAAABB", 5, 0.0, ' ', 'B', 0},
        ModeCase{"WeekSaturday", 1, "AAAAABB", 6, 0.0, ' ', 'B', 0},
        ModeCase{"WeekSunday", 1, "AAAAABB", 0, 0.0, ' ', 'A', 0},
        ModeCase{"WeekWrongLength", 1, "AAAAAB", 5, 0.0, 'A', ' ', 0},
        ModeCase{"WeekdayOutOfRange", 1, "AAAAABB", 9, 0.0, 'A', ' ', 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(LookAnglesTest, ModeTextFillingItsWholeFieldIsReadWithinIt) {
    data::SatRecord rec{};
    // Ten entries fill exactly 40 bytes; phase 200 is past the last one, 090J, so J is found
    // without reading beyond them.
    std::memcpy(rec.modeText, "000A010B020C030D040E050F060G070H080I090J", 40);  // no terminator
    std::memcpy(rec.freqText, "X", 2);
    char letter = ' ';
    int warning = 0;
    orbit::mode_letter(m, 200.0, rec, letter, warning);
    EXPECT_EQ(letter, 'J');
}

TEST_F(LookAnglesTest, SquintIsZeroWhenTheAntennaPointsAtTheObserver) {
    orbit_test::use_observer(m, 0.0, 0.0, 0.0, 2018.0);
    // The satellite is 1000 km straight above the equatorial observer, so the observer lies
    // exactly at nadir.
    place({1000.0, 0.0, 0.0});
    m.state.radius = 7378.166;
    data::SatRecord rec{};
    rec.stabType = 1;  // nadir pointing: off-nadir angle of the observer
    EXPECT_NEAR(orbit::squint_angle(m, rec), 0.0, 1e-6);
    rec.stabType = 0;  // antenna axis toward the earth's centre
    // From a satellite on +x, the direction (-1, 0, 0) points at the earth's centre and so at the
    // observer below; both the fixed and the inertial attitude are set.
    m.state.attitude_fixed = {-1.0, 0.0};
    m.elements.attitude_inertial = {-1.0, 0.0, 0.0};
    EXPECT_NEAR(orbit::squint_angle(m, rec), 0.0, 1e-4);
    m.state.attitude_fixed = {0.0, 1.0};  // sideways: 90 deg
    m.elements.attitude_inertial = {0.0, 1.0, 0.0};
    EXPECT_NEAR(orbit::squint_angle(m, rec), 90.0, 1e-4);
}

TEST_F(LookAnglesTest, VisualPositionGivesBackTheDirectionsRightAscensionAndDeclination) {
    struct Case {
        double latitude, west, ra_hours, dec;
    } cases[] = {{52.0, 1.0, 3.5, 20.0}, {-33.9, 289.5, 13.25, -60.0}, {40.0, 105.0, 22.0, 75.0}};
    for (const Case& c : cases) {
        orbit_test::use_observer(m, c.latitude, c.west, 0.0, 2018.0);
        // The station longitude is set to match because only the visual position reads it.
        m.station.longitude = c.west;
        const double theta = 1.234;  // Greenwich sidereal angle (rad)
        m.state.sidereal_angle = theta;
        // Direction of (ra, dec) in the earth-fixed frame: hour angle from Greenwich.
        const double gha = theta - c.ra_hours * 15.0 * Deg;
        const Vec3 dir = {std::cos(c.dec * Deg) * std::cos(gha), -std::cos(c.dec * Deg) * std::sin(gha),
                          std::sin(c.dec * Deg)};
        // The offset is measured from the observer, so its 5000 km length does not affect the
        // recovered right ascension and declination.
        place({dir.x * 5000.0, dir.y * 5000.0, dir.z * 5000.0});
        double lst = 0, dec = 0, ra = 0;
        orbit::visual_position(m, lst, dec, ra);
        // The local sidereal time in hours is theta / 15 deg - west / 15; adding 48 keeps it
        // positive before fmod. For the second case, 4.7135 - 19.3 + 48 = 33.4135, which gives
        // 9.4135 h.
        double expected_lst = std::fmod(theta / (15.0 * Deg) - c.west / 15.0 + 48.0, 24.0);
        EXPECT_NEAR(lst, expected_lst, 1e-6);
        EXPECT_NEAR(dec, c.dec, 1e-5) << c.latitude;
        EXPECT_NEAR(ra, c.ra_hours, 1e-5) << c.latitude;
    }
}

TEST_F(LookAnglesTest, CityLookAnglesMatchTheCurrentObserversForTheSamePlace) {
    std::array<data::GroupSite, data::GroupSize> sites{};
    std::array<std::int16_t, data::GroupSize> list{};
    // -1 marks an unused slot in the list.
    list.fill(-1);
    const Site cities[] = {{52.0, 1.0}, {-33.9, 289.5}};
    for (int k = 0; k < 2; ++k) {
        list[k] = static_cast<std::int16_t>(k);
        data::set_field(sites[k].name, "CITY");
        sites[k].latitude = cities[k].latitude;
        sites[k].longitude = cities[k].west_longitude;
    }
    // sites[2] has no name, so it is skipped and its range stays at the value-initialised 0.
    list[2] = 2;  // used entry but empty name: skipped
    // prepare_city_sites fills each site's station geometry, so it must run before
    // city_look_angles.
    orbit::prepare_city_sites(sites, list);
    m.state.position = {3000.0, -2000.0, 6000.0};
    orbit::city_look_angles(m, sites, list);
    for (int k = 0; k < 2; ++k) {
        // use_observer replaces the single observer while the satellite position stays unchanged,
        // so each city's result is checked against the one-observer path.
        orbit_test::use_observer(m, cities[k].latitude, cities[k].west_longitude, 0.0, 2018.0);
        orbit::topocentric_range_vector(m);
        orbit::topocentric_look_angles(m);
        EXPECT_NEAR(sites[k].range, m.state.range, 1e-8);
        EXPECT_NEAR(sites[k].elevation, m.state.elevation, 1e-9);
        EXPECT_NEAR(sites[k].azimuth, m.state.azimuth, 1e-9);
    }
    EXPECT_EQ(sites[2].range, 0.0);
}

TEST_F(LookAnglesTest, DerivedValues) {
    data::SatRecord rec{};
    rec.orbitRev = 1000;
    m.state.whole_orbits = 25.0;
    m.state.mean_anomaly = std::numbers::pi;
    m.state.radius = 7178.166;
    // The orbit number is orbitRev + whole_orbits = 1000 + 25.
    EXPECT_EQ(orbit::orbit_number(m, rec), 1025.0);
    // A mean anomaly of pi is half an orbit, 128 of 256 phase units.
    EXPECT_NEAR(orbit::orbit_phase(m), 128.0, 1e-7);
    // The height is the radius minus 6378.166, that is 800 km.
    EXPECT_NEAR(orbit::height(m), 800.0, 1e-9);
    m.state.elevation = 10.0;
    m.state.sun_elevation = -8.0;
    m.state.eclipsed = 0;
    // The satellite counts as visible when it is above the horizon, sunlit, and the sun is low
    // enough: -8 deg passes, while eclipse or a sun at -6 deg fails.
    EXPECT_TRUE(orbit::visible(m));
    m.state.eclipsed = 1;
    EXPECT_FALSE(orbit::visible(m));
    m.state.eclipsed = 0;
    m.state.sun_elevation = -6.0;
    EXPECT_FALSE(orbit::visible(m));
}

}  // namespace
