// Element sets straight from a file can hold anything: every operation must
// still end, stay in bounds and leave a defined state.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data/date_text.h"
#include "data/group_sites.h"
#include "data/omm.h"
#include "orbit/constants.h"
#include "orbit/element_check.h"
#include "orbit/elements.h"
#include "orbit/pass_search.h"
#include "orbit/look_angles.h"
#include "orbit/propagation.h"
#include "orbit/search_rules.h"
#include "orbit/sgp4_model.h"
#include "orbit_test_support.h"
#include "time/julian.h"

namespace {
using orbit_test::Elements;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct HostileCase {
    const char* name;
    void (*spoil)(data::SatRecord&);
    bool finite_position;  // what the model then gives
};

// Runs everything a report or display calls for one instant.
void run_everything(orbit::Model& m, const data::SatRecord& rec) {
    std::array<data::GroupSite, data::GroupSize> sites{};
    std::array<std::int16_t, data::GroupSize> list{};
    list.fill(-1);
    orbit::set_attitude_vector(m, rec);
    orbit::prepare_elements(m, rec);
    (void)orbit::is_decayed(m);
    orbit::propagate(m, orbit::Full, rec);
    m.step = 0.001;
    orbit::propagate(m, orbit::Fast, rec);
    m.step = 0.0;
    orbit::propagate(m, orbit::LookAnglesOnly, rec);
    orbit::sun_and_eclipse(m, rec);
    orbit::satellite_subpoint(m);
    double lat = 0, lon = 0;
    orbit::subsatellite_point(m.state.sun_vector.x, m.state.sun_vector.y, m.state.sun_vector.z,
                              m.state.sun_distance, lat, lon);
    char letter = 0;
    int warning = 0;
    orbit::mode_letter(m, orbit::orbit_phase(m), rec, letter, warning);
    EXPECT_GE(letter, ' ');
    (void)orbit::doppler(m, 1, 'B', rec.freqText);
    (void)orbit::squint_angle(m, rec);
    double lst = 0, dec = 0, ra = 0;
    orbit::visual_position(m, lst, dec, ra);
    orbit::city_look_angles(m, sites, list);
    char text[17];
    std::int16_t status = 1;
    timecal::julian_to_text(m.time, text, status, 1);
    EXPECT_LE(std::strlen(text), 16u);
}

class HostileElements : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileElements, EveryOperationEnds) {
    orbit::Model m(orbit::Station{52.0, 1.0});
    orbit_test::use_observer(m, 52.0, 1.0, 0.0, 2018.0);
    Elements e;
    e.stab_type = 0;
    data::SatRecord rec = orbit_test::make_record(e);
    std::strcpy(rec.freqText, "A145.950B435.100");
    std::strcpy(rec.modeText, "000A064B128J192B");
    GetParam().spoil(rec);
    m.time = 2458140.0;
    run_everything(m, rec);
    EXPECT_LE(m.state.kepler_iterations, orbit::constants::KeplerIterationCap);
    const bool finite = std::isfinite(m.state.position.x) && std::isfinite(m.state.position.y) &&
                        std::isfinite(m.state.position.z);
    EXPECT_EQ(finite, GetParam().finite_position);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileElements,
    ::testing::Values(
        HostileCase{"Sane", [](data::SatRecord&) {}, true},
        HostileCase{"NaNEpoch", [](data::SatRecord& r) { r.epoch = NaN; }, false},
        HostileCase{"NaNEccentricity", [](data::SatRecord& r) { r.eccentricity = NaN; }, false},
        HostileCase{"NaNMeanMotion", [](data::SatRecord& r) { r.meanMotion = NaN; }, false},
        HostileCase{"NaNInclination", [](data::SatRecord& r) { r.inclination = NaN; }, false},
        HostileCase{"NaNAttitude", [](data::SatRecord& r) { r.bahnLat = NaN; }, true},
        // Beyond the ellipse Kepler's equation still has a root; positions
        // are finite but no orbit (1 - e^2 < 0 makes the plane's y axis NaN).
        HostileCase{"EccentricityOneAndAHalf", [](data::SatRecord& r) { r.eccentricity = 1.5; }, false},
        // e = 1 divides the J2 rate by zero: node and perigee are not numbers.
        HostileCase{"EccentricityOne", [](data::SatRecord& r) { r.eccentricity = 1.0; }, false},
        HostileCase{"NegativeEccentricity", [](data::SatRecord& r) { r.eccentricity = -0.5; }, true},
        // Zero mean motion: infinite period and semi-major axis.
        HostileCase{"MeanMotionZero", [](data::SatRecord& r) { r.meanMotion = 0.0; r.drag = 0.0; }, false},
        HostileCase{"MeanMotionNegative", [](data::SatRecord& r) { r.meanMotion = -14.0; }, true},
        HostileCase{"HugeDrag", [](data::SatRecord& r) { r.drag = 1e30; }, true},
        HostileCase{"InfiniteDrag", [](data::SatRecord& r) { r.drag = Inf; }, false},
        HostileCase{"HugeAngles", [](data::SatRecord& r) { r.raan = 1e300; r.argPerigee = -1e300; r.meanAnomaly = 1e300; }, true},
        HostileCase{"UnterminatedTexts",
                    [](data::SatRecord& r) {
                        std::memset(r.modeText, 'E', sizeof r.modeText);
                        std::memset(r.freqText, '9', sizeof r.freqText);
                        r.freqText[0] = 'B';
                    },
                    true},
        HostileCase{"WeekScheduleWithStrangeType", [](data::SatRecord& r) { r.modeType = -7; std::strcpy(r.modeText, "ABCDEFG"); }, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HostileInstants, SunAndTextsEndForAnInstantThatIsNoNumber) {
    orbit::Model m(orbit::Station{});
    data::SatRecord rec = orbit_test::make_record(Elements{});
    for (double t : {NaN, Inf, -Inf, 1e300}) {
        m.time = t;
        orbit::prepare_elements(m, rec);
        orbit::propagate(m, orbit::Full, rec);
        orbit::sun_and_eclipse(m, rec);
        EXPECT_GE(m.state.weekday, 0);
        EXPECT_LE(m.state.weekday, 6);
        char text[17];
        std::int16_t status = 1;
        timecal::julian_to_text(t, text, status, 0);
        EXPECT_EQ(status, 0);
        EXPECT_LE(std::strlen(text), 16u);
    }
}

// The pass clock times of elements that give no numbers: a NaN instant was
// cast to a 64-bit integer (undefined; the sanitizer build stops there).
TEST(HostileInstants, PassClocksOfElementsThatAreNoNumbers) {
    const std::int64_t clock_now = 1516536000;  // 21 Jan 2018 12:00 UTC
    for (auto spoil : {+[](data::SatRecord& r) { r.epoch = NaN; }, +[](data::SatRecord& r) { r.meanMotion = NaN; },
                       +[](data::SatRecord& r) { r.eccentricity = NaN; }, +[](data::SatRecord& r) { r.drag = Inf; }}) {
        orbit::Model m(orbit::Station{52.0, 0.0});
        orbit_test::use_observer(m, 52.0, 1.0, 0.0, 2018.0);
        data::SatRecord rec = orbit_test::make_record(Elements{});
        spoil(rec);
        m.time = 2458140.0;
        orbit::prepare_elements(m, rec);
        orbit::propagate(m, orbit::Full, rec);
        timecal::JulianDay now = 0.0;
        orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
        std::int64_t aos = 0, los = 0;
        orbit::next_pass(m, rec, now, pass, aos, los, clock_now, orbit::SearchControl{});
        // Either a time within the clock's reach or "never".
        for (std::int64_t c : {aos, los})
            EXPECT_TRUE(c == std::numeric_limits<std::int64_t>::max() ||
                        (c > clock_now - 2000000000000LL && c < clock_now + 2000000000000LL));
    }
}

// Which sets the model can compute with.
TEST(ElementFault, FirstFaultNamed) {
    struct Case {
        void (*spoil)(data::SatRecord&);
        int fault;
        int import_fault;
    } cases[] = {
        {[](data::SatRecord&) {}, orbit::ElementsUsable, orbit::ElementsUsable},
        {[](data::SatRecord& r) { r.meanMotion = 0.375; }, orbit::ElementsUsable, orbit::ElementsUsable},
        {[](data::SatRecord& r) { r.meanMotion = 17.6; }, orbit::ElementsUsable, orbit::MeanMotionFault},
        {[](data::SatRecord& r) { r.meanMotion = 0.0; }, orbit::MeanMotionFault, orbit::MeanMotionFault},
        {[](data::SatRecord& r) { r.meanMotion = -15.0; }, orbit::MeanMotionFault, orbit::MeanMotionFault},
        {[](data::SatRecord& r) { r.eccentricity = 1.0; }, orbit::EccentricityFault, orbit::EccentricityFault},
        {[](data::SatRecord& r) { r.eccentricity = -1e-9; }, orbit::EccentricityFault, orbit::EccentricityFault},
        {[](data::SatRecord& r) { r.inclination = 360.0; }, orbit::ElementsUsable, orbit::InclinationFault},
        {[](data::SatRecord& r) { r.inclination = -0.1; }, orbit::ElementsUsable, orbit::InclinationFault},
        {[](data::SatRecord& r) { r.inclination = Inf; }, orbit::InclinationFault, orbit::InclinationFault},
        {[](data::SatRecord& r) { r.raan = NaN; }, orbit::RaanFault, orbit::RaanFault},
        {[](data::SatRecord& r) { r.argPerigee = NaN; }, orbit::ArgPerigeeFault, orbit::ArgPerigeeFault},
        {[](data::SatRecord& r) { r.meanAnomaly = -Inf; }, orbit::MeanAnomalyFault, orbit::MeanAnomalyFault},
        {[](data::SatRecord& r) { r.drag = NaN; }, orbit::DragFault, orbit::DragFault},
        {[](data::SatRecord& r) { r.epoch = 0.0; }, orbit::EpochFault, orbit::EpochFault},
        {[](data::SatRecord& r) { r.epoch = orbit::FirstModelDay - 1e-6; }, orbit::EpochFault, orbit::EpochFault},
        {[](data::SatRecord& r) { r.epoch = orbit::FirstModelDay; }, orbit::ElementsUsable, orbit::ElementsUsable},
        {[](data::SatRecord& r) { r.epoch = orbit::EndModelDay; }, orbit::EpochFault, orbit::EpochFault},
    };
    for (const Case& c : cases) {
        data::SatRecord rec = orbit_test::make_record(Elements{});
        c.spoil(rec);
        EXPECT_EQ(orbit::element_fault(rec), c.fault);
        EXPECT_EQ(orbit::import_element_fault(rec), c.import_fault);
    }
    // The model years: 1 January 1900 and 1 January 2100, 00:00.
    for (auto [text, day] : {std::pair{"01JAN1900 000000", orbit::FirstModelDay},
                             std::pair{"01JAN2100 000000", orbit::EndModelDay}}) {
        char work[32];
        std::snprintf(work, sizeof work, "%s", text);
        double jd = 0.0;
        std::int16_t status = 1;
        data::text_to_julian(work, jd, status, 0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(jd, day) << text;
    }
}

}  // namespace

// A mean motion near zero puts the search's time bound (10 / n days) out of
// reach: the search ends at its bound on work instead. (Found by fuzzing the
// batch reports: a schedule of half a day ran for minutes.)
TEST(HostileSearch, AMeanMotionNearZeroEndsAtTheWorkBound) {
    orbit::Model m(orbit::Station{51.4769, 0.0});
    orbit::set_observer(m, 51.4769, 0.0, 46.0, 2018.0);
    data::SatRecord rec = orbit_test::make_record(Elements{});
    rec.inclination = 97.6694;
    rec.eccentricity = 3.5776555606332605e-91;
    rec.argPerigee = -4.00164343841422e+304;
    rec.meanAnomaly = 4.021529366771897e-87;
    rec.meanMotion = 8.167125430884631e-308;
    rec.drag = 4.475938159536138e-91;
    m.time = 2458140.0;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    m.search.direction = 1;
    m.search.start = m.time;
    const int status = orbit::find_crossing(m, rec, orbit::SearchControl{});
    EXPECT_TRUE(status == orbit::SearchLimitReached || status == orbit::CrossingFound) << status;
    // The bound, plus the propagations of the last step and of the ending.
    EXPECT_LE(m.search.propagations, orbit::SearchPropagationLimit + 10);
}

// The SGP4 engine's searches on sets no real satellite has end within their
// own work bound (far below the classic one): a B* that takes the orbit
// through the earth within hours (its positions then come and go), one that
// blows it up, and orbits so slow that ten revolutions are out of reach.
namespace {

// The set under catalogue number `number`, and its companion row with B*,
// as the SGP4 engine takes them.
data::SatRecord numbered(const Elements& e, int number) {
    data::SatRecord rec = orbit_test::make_record(e);
    data::set_field(rec.satId, (std::to_string(number) + " El.#  999").c_str());
    return rec;
}
data::OmmRecord companion_row(const data::SatRecord& rec, int number, double bstar) {
    data::OmmRecord row;
    row.noradCatId = number;
    row.epoch = rec.epoch;
    row.bstar = bstar;
    return row;
}

// SGP4 models at the Greenwich station of these tests.
orbit::Model sgp4_model(const std::vector<data::OmmRecord>& companion) {
    return orbit_test::model_at(51.4769, 0.0, 46.0, {orbit::Engine::Sgp4, &companion});
}

}  // namespace

struct HostileSgp4Case {
    const char* name;
    double bstar;
    double mean_motion;
    double eccentricity;
};

class HostileSgp4Search : public ::testing::TestWithParam<HostileSgp4Case> {};

TEST_P(HostileSgp4Search, SearchesEndWithinTheirWorkBound) {
    const HostileSgp4Case& c = GetParam();
    Elements e{};
    e.mean_motion = c.mean_motion;
    e.eccentricity = c.eccentricity;
    const data::SatRecord rec = numbered(e, 99999);
    const std::vector<data::OmmRecord> companion{companion_row(rec, 99999, c.bstar)};
    // The refinement after the last step of a march (a crossing and a
    // turning point, at most 60 propagations each) and the ending.
    constexpr std::uint64_t Refinement = 2 * 60 + 10;
    for (int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        orbit::Model m = sgp4_model(companion);
        orbit_test::place(m, rec, 2458140.0);
        m.search.direction = direction;
        m.search.start = m.time;
        const int status = orbit::find_crossing(m, rec, orbit::SearchControl{});
        EXPECT_TRUE(status == orbit::CrossingFound || status == orbit::SearchLimitReached ||
                    status == orbit::NeverRises)
            << status;
        EXPECT_LE(m.search.propagations, orbit::search::RefinedSearchPropagationLimit + Refinement);
    }
    orbit::Model m = sgp4_model(companion);
    orbit_test::place(m, rec, 2458140.0);
    timecal::JulianDay now = 0.0;
    orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
    std::int64_t aos = 0, los = 0;
    const int status = orbit::next_pass(m, rec, now, pass, aos, los, 1516536000, orbit::SearchControl{});
    EXPECT_TRUE(status == orbit::PassFound || status == orbit::PassBeyondLimit || status == orbit::PassNeverRises)
        << status;
    // The rise's march and the set's march.
    EXPECT_LE(m.search.propagations, 2 * (orbit::search::RefinedSearchPropagationLimit + Refinement));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSgp4Search,
    ::testing::Values(
        // The batch reports' fuzzer's set: through the earth within the day.
        HostileSgp4Case{"HugeBstar", 31.63357648001147, 14.82974769, 0.0008022},
        HostileSgp4Case{"HugeNegativeBstar", -31.63357648001147, 14.82974769, 0.0008022},
        HostileSgp4Case{"DecaysWithinDays", 0.05, 14.82974769, 0.0008022},
        HostileSgp4Case{"HundredDayOrbit", 0.0, 0.01, 0.1},
        HostileSgp4Case{"ThousandDayOrbit", 0.0, 0.001, 0.0},
        HostileSgp4Case{"NearlyParabolic", 1e-4, 1.0, 0.999}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Once SGP4's drag has taken a set down it stays down. Its perigee goes
// through the earth first (decayed there, positions still at the apogee for
// a few minutes); past the instant where the drag polynomial shrinks the
// orbit to a point, its square grows again and the engine gave positions of
// an orbit reborn, over 600 minutes of them on the next day (B* 18.9, from
// the batch reports' fuzzer). From the next day on, none.
TEST(HostileSgp4Decay, ASetThatDecayedStaysDecayed) {
    const data::SatRecord rec = numbered(Elements{}, 99999);
    const std::vector<data::OmmRecord> companion{companion_row(rec, 99999, 18.88431168638253)};
    orbit::Model m = sgp4_model(companion);
    bool decayed_on_the_first_day = false;
    for (int minute = 0; minute <= 30 * 1440; ++minute) {
        orbit_test::place(m, rec, rec.epoch + minute / 1440.0);
        if (minute < 1440) {
            decayed_on_the_first_day = decayed_on_the_first_day || orbit::is_decayed(m);
        } else {
            ASSERT_NE(m.sgp4.status, orbit::sgp4::Ok) << "back at minute " << minute;
            ASSERT_TRUE(orbit::is_decayed(m)) << minute;
        }
    }
    EXPECT_TRUE(decayed_on_the_first_day);
}

// On a low eccentric orbit SGP4's drag takes the mean eccentricity below
// the model's floor before the radius reaches the earth's, and the model
// gives its eccentricity fault. After the epoch with a positive B*, that is
// the set's decay: the reports say so instead of an error in the set's
// eccentricity, which is sound.
TEST(HostileSgp4Decay, DrainedEccentricityIsDecay) {
    Elements e{};
    e.mean_motion = 16.0;
    e.eccentricity = 0.01;
    const data::SatRecord rec = numbered(e, 99999);
    const std::vector<data::OmmRecord> companion{companion_row(rec, 99999, 0.01)};
    orbit::Model m = sgp4_model(companion);
    const auto at = [&](double days) {
        m.time = rec.epoch + days;
        m.step = 0.0;
        orbit::prepare_elements(m, rec);
    };
    at(1.0);
    EXPECT_EQ(m.sgp4.status, orbit::sgp4::Ok);
    EXPECT_FALSE(orbit::is_decayed(m));
    at(4.0);
    orbit::sgp4::TemeState s;
    ASSERT_EQ(orbit::sgp4::propagate(m.sgp4.satellite, 4.0 * 1440.0, s), orbit::sgp4::MeanEccentricityFault);
    EXPECT_TRUE(orbit::is_decayed(m));
    EXPECT_EQ(orbit::sgp4_fault(m), orbit::ElementsUsable);
}

// A model shared by several satellites (the status panel's and the real-time
// displays') shows at the place of a set the engine cannot compute nothing
// of the satellite propagated before it: that set has no position.
TEST(HostileSgp4Decay, ALostSetShowsNoOtherSatellitesPosition) {
    const data::SatRecord sound = numbered(Elements{}, 99998);
    Elements e{};
    e.mean_motion = 16.0;
    e.eccentricity = 0.01;
    const data::SatRecord lost = numbered(e, 99999);
    const std::vector<data::OmmRecord> companion{companion_row(sound, 99998, 0.0), companion_row(lost, 99999, 0.01)};
    orbit::Model m = sgp4_model(companion);
    for (const data::SatRecord* rec : {&sound, &lost}) orbit_test::place(m, *rec, sound.epoch + 4.0);
    ASSERT_TRUE(orbit::is_decayed(m));
    EXPECT_LT(m.state.radius, 1.0);
    EXPECT_LT(m.state.elevation, 0.0);
}
