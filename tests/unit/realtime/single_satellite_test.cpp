// The real-time single-satellite display run on the headless front-end: its
// numbers against the orbit model called directly for the displayed
// instant, the layout, and the edge cases of its keys and epochs.
#include "realtime/single_satellite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display_session.h"
#include "orbit/look_angles.h"
#include "platform/clock.h"
#include "realtime/state.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"

namespace {

using namespace testing_support;

// The menu code set for the single-satellite display.
constexpr int MenuD = 3;
// Page key 1 picks satellite number 1, then the script waits for the date prompt. Callers append
// the epoch entry.
const std::string Select = "{wait page key}1<Enter>{wait Edit date}";

class SingleSatellite : public ::testing::Test {
   protected:
    void SetUp() override { load_sample_tables(); }
    const data::SatRecord& iss() { return data::SatTable[static_cast<std::size_t>(satellite_slot("ISS (ZARYA)"))]; }
};

// snprintf cuts the result at 199 characters.
std::string format(const char* f, auto... args) {
    char text[200];
    std::snprintf(text, sizeof text, f, args...);
    return text;
}

// Every changing number of rows 3, 9, 10 and 22, to the last printed digit,
// during a pass (so that the look angles are shown in yellow).
TEST_F(SingleSatellite, NumbersAreTheModelsAtTheDisplayedInstant) {
    run_display(realtime::single_satellite, MenuD,
                Select + "<Home>21JAN2018 190500<Enter>{wait Subfunctions}{sleep 3}q");
    // This display shows its instant at row 1, column 1.
    const std::int64_t t = instant_at(1, 1);
    EXPECT_GE(t, Jan21At1900 + 5 * 60 + 2) << "the display ran on with the clock";
    // The epoch entered is the start instant plus 300 s, and the script sleeps 3 s, so the shown
    // instant is 302 to 304 s after the start.
    EXPECT_LE(t, Jan21At1900 + 5 * 60 + 4);
    const data::SatRecord& rec = iss();
    orbit::Model m = station_model(rec, t);
    orbit::satellite_subpoint(m);
    orbit::sun_and_eclipse(m, rec);
    char letter = ' ';
    int warning = 0;
    orbit::mode_letter(m, orbit::orbit_phase(m), rec, letter, warning);
    const double squint = orbit::squint_angle(m, rec);
    const double beacon = orbit::doppler(m, 0, letter, rec.freqText);
    const orbit::SatStateRecord& s = m.state;
    // The expected phase is the orbit phase minus 0.5, floored at zero, then printed with %3.0lf.
    // This makes the shown phase the truncated value: 37.8 gives 37.3, which prints as 37, and 0.3
    // gives 0.
    const double phase = orbit::orbit_phase(m) - 0.5 > 0.0 ? orbit::orbit_phase(m) - 0.5 : 0.0;
    const std::string row3 =
        format("%7.3lf   %7.3lf   %9.3lf   %7.3lf  %7.3lf     %c   %3.0lf %3.0lf", s.subsat_latitude,
               s.subsat_longitude, s.radius - 6378.166, s.earth_size, s.sse_angle, letter, phase, squint);
    EXPECT_EQ(screen_text_at(3, 12, static_cast<int>(row3.size())), row3);
    const std::string row9 = format("%7.3lf   %7.3lf %c%9.3lf  %9.5lf", s.azimuth, s.elevation,
                                    orbit::visible(m) ? 'V' : ' ', s.range, s.range_rate);
    EXPECT_EQ(screen_text_at(9, 13, static_cast<int>(row9.size())), row9);
    EXPECT_GT(s.elevation, 0.0);
    EXPECT_EQ(foreground_at(9, 13), 14) << "above the horizon";
    const std::string row10 = format("%7.3lf   %7.3lf", s.sun_azimuth, s.sun_elevation);
    EXPECT_EQ(screen_text_at(10, 13, static_cast<int>(row10.size())), row10);
    // The beacon column takes doppler with 0 as its second argument; the group line passes 1.
    EXPECT_EQ(screen_text_at(22, 45, 9), format("%9.4lf", beacon));
}

TEST_F(SingleSatellite, FixedLayout) {
    run_display(realtime::single_satellite, MenuD, Select + "<Enter>{wait Subfunctions}q");
    // Texts that do not change with time: labels, names, the station's coordinates on row 4 and
    // the key list on row 25.
    struct Case {
        int row, col;
        const char* text;
    } cases[] = {
        {1, 61, "Time step: 1"},
        {2, 12, "Latitude Longitude  Altitude     Esize    SSE ang   Mode  Ph  PA"},
        {3, 1, "ISS (ZARYA)"},
        {4, 1, "G0KRM"},
        {4, 12, " 51.477     0.000      0.046"},
        {8, 13, "Azimuth Elevation      Range   Velocity"},
        {9, 1, "ISS (ZARYA):"},
        {10, 1, "sun:"},
        {22, 37, "Beacon:"},
        {25, 31, "Subfunctions(a,G,c,r,s,d,i,S,q,->,<-)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen_text_at(c.row, c.col, static_cast<int>(std::strlen(c.text))), c.text) << c.row << "," << c.col;
}

// The displayed clock: an Enter after a few seconds runs that far behind the
// clock; an epoch a day ahead runs a day ahead.
TEST_F(SingleSatellite, TimeOffsetFollowsTheEnteredEpoch) {
    // The offset is the displayed time minus the clock. Pressing Enter 4 s late keeps the prompt's
    // epoch, so the display runs 4 s behind (-4). The typed epochs give +86400 and -3600.
    struct Case {
        const char* name;
        std::string entry;
        std::int32_t offset;
    } cases[] = {
        {"slow Return", "{sleep 4}<Enter>", -4},
        {"one day ahead", "<Home>22JAN2018 190000<Enter>", 86400},
        {"one hour back", "<Home>21JAN2018 180000<Enter>", -3600},
    };
    for (const Case& c : cases) {
        load_sample_tables();
        run_display(realtime::single_satellite, MenuD, Select + c.entry + "{wait Subfunctions}{sleep 2}q");
        EXPECT_EQ(session().realtime.TimeOffset, c.offset) << c.name;
        // Every shown instant is the virtual clock plus the stored offset.
        EXPECT_EQ(instant_at(1, 1), platform::clock_seconds() + c.offset) << c.name;
    }
}

TEST_F(SingleSatellite, TimeStepEntry) {
    struct Case {
        const char* typed;
        const char* shown;
        std::int32_t step;
    } cases[] = {{"-5", "-5", -5},
                 {"60", "60", 60},
                 {"abc", "0", 0},
                 {"70000", "4464", 4464},
                 {"15", "15", 15},
                 {"000000000000000000000000000000000000030", "30", 30}};
    for (const Case& c : cases) {
        load_sample_tables();
        run_display(realtime::single_satellite, MenuD,
                    Select + "<Enter>{wait Subfunctions}d{wait Input time step}" + c.typed + "<Enter>{sleep 1}q");
        EXPECT_EQ(session().realtime.TimeStep, c.step) << c.typed;
        // The step is shown after two spaces, left-aligned in 8 columns.
        EXPECT_EQ(screen_text_at(1, 70, 10), format("  %-8s", c.shown)) << c.typed;
        // After the entry, row 24 must be blank, with no prompt or typed text left on it.
        EXPECT_EQ(screen_text_at(24, 1, 80), std::string(80, ' ')) << "prompt or typed text left on row 24";
    }
}

// A negative time step updates continuously: the displayed second follows
// the clock within one refresh.
TEST_F(SingleSatellite, NegativeTimeStepUpdatesContinuously) {
    run_display(realtime::single_satellite, MenuD,
                Select + "<Enter>{wait Subfunctions}d{wait Input time step}-5<Enter>{sleep 7}q");
    // Column 72 is where the step starts, after the two spaces at 70 and 71.
    EXPECT_EQ(screen_text_at(1, 72, 2), "-5");
    EXPECT_LE(platform::clock_seconds() - instant_at(1, 1), 1);
}

TEST_F(SingleSatellite, LongTimeStepStillAnswersKeysAtOnce) {
    run_display(realtime::single_satellite, MenuD,
                Select + "<Enter>{wait Subfunctions}d{wait Input time step}60<Enter>{sleep 5}q");
    const std::int64_t quit_at = platform::clock_seconds();
    // The display quit: run state is back to 0.
    EXPECT_EQ(screen::RunState, 0);
    // The script's sleep ended about 5 s after the entry; the q came at once.
    EXPECT_LT(quit_at - Jan21At1900, 10);
}

TEST_F(SingleSatellite, GmtZoneShowsNoLocalTime) {
    struct Case {
        const char* zone;
        const char* tail;
    } cases[] = {{"GMT", "    "}, {"GMT0", "    "}, {"UTC", "   S"}, {"CET", "   S"}};
    for (const Case& c : cases) {
        load_sample_tables();
        data::set_field(data::Qth.timeZone, c.zone);
        run_display(realtime::single_satellite, MenuD, Select + "<Enter>{wait Subfunctions}q");
        EXPECT_EQ(screen_text_at(1, 25, 8), std::string(" UTC") + c.tail) << c.zone;
    }
}

// Warning level 2 (the next mode begins within one phase unit) shows the
// letter in light red at (3, 65).
TEST_F(SingleSatellite, ModeWarningLevelTwo) {
    data::SatRecord& rec = data::SatTable[static_cast<std::size_t>(satellite_slot("ISS (ZARYA)"))];
    const std::int64_t at = Jan21At1900 + 300;
    const orbit::Model m = station_model(rec, at);
    // The phase is truncated to an integer. For example, 120 gives the mode text "000A121B": mode
    // A from 0 and mode B from 121, one unit ahead, which is the level-2 case. The 254 bound keeps
    // phase + 1 within three digits below 255.
    const int phase = static_cast<int>(orbit::orbit_phase(m));
    ASSERT_LT(phase, 254) << "the instant leaves room for a next entry";
    data::set_field(rec.modeText, format("000A%03dB", phase + 1).c_str());
    rec.modeType = 0;
    run_display(realtime::single_satellite, MenuD, Select + "<Home>21JAN2018 190500<Enter>{wait Subfunctions}q");
    // The q follows the entry at once, so the shown instant is still the epoch typed.
    EXPECT_EQ(instant_at(1, 1), at);
    EXPECT_EQ(screen_text_at(3, 65, 1), "A");
    EXPECT_EQ(foreground_at(3, 65), 12);
}

TEST_F(SingleSatellite, NextAndPreviousSatelliteWrap) {
    // The first and last occupied slots, found by scanning every slot.
    int first = -1, last = -1;
    for (int i = 0; i < data::SatSlots; ++i)
        if (!data::is_empty(data::SatTable[static_cast<std::size_t>(i)])) {
            if (first < 0) first = i;
            last = i;
        }
    // Compares the 11 characters the name field shows on row 3.
    const auto name_of = [](int i) { return std::string(data::SatTable[static_cast<std::size_t>(i)].name, 11); };
    // Page numbers are slot plus one.
    const std::string last_number = std::to_string(last + 1);
    run_display(realtime::single_satellite, MenuD,
                "{wait page key}" + last_number + "<Enter>{wait Edit date}<Enter>{wait Subfunctions}<Right>{sleep 1}q");
    EXPECT_EQ(screen::SatIndex, first);
    EXPECT_EQ(screen_text_at(3, 1, 11), name_of(first));
    load_sample_tables();
    // Select picks page 1, so Left from it wraps to the last occupied slot.
    run_display(realtime::single_satellite, MenuD, Select + "<Enter>{wait Subfunctions}<Left>{sleep 1}q");
    EXPECT_EQ(screen::SatIndex, last);
}

TEST_F(SingleSatellite, OneSatelliteTableReloadsTheSame) {
    const data::SatRecord keep = iss();
    // Only slot 5 (page 6) is occupied, so Right wraps back to the same satellite.
    data::SatTable = {};
    data::SatTable[5] = keep;
    run_display(realtime::single_satellite, MenuD,
                "{wait page key}6<Enter>{wait Edit date}<Enter>{wait Subfunctions}s{wait AOS:}<Right>{sleep 1}q");
    EXPECT_EQ(screen::SatIndex, 5);
    EXPECT_EQ(screen_text_at(3, 1, 11), "ISS (ZARYA)");
    // The s switch turned on before the wrap is still on after the reload: row 11 still shows the
    // pass search.
    EXPECT_EQ(screen_text_at(11, 1, 12), "Next pass at") << "switches other than rotor and log stay";
}

TEST_F(SingleSatellite, GeostationaryAndUnsearchedSatellites) {
    struct Case {
        const char* name;
        double mean_motion;
        const char* row12;
    } cases[] = {
        {"GOES 16", 0.0, "--- GEO ---"},
        {"GOES 16", 1.05, "- NO SEARCH -"},
        {"GOES 16", 0.5, "- NO SEARCH -"},
        {"LAPAN-A2 (IO-86", 0.0, "- NO PASS -"},
    };
    for (const Case& c : cases) {
        load_sample_tables();
        const int slot = satellite_slot(c.name);
        ASSERT_GE(slot, 0);
        // A mean motion of 0.0 keeps the table's value. GOES 16 as loaded is shown as
        // geostationary, and 1.05 or 0.5 turns it into a satellite that is not searched. LAPAN-A2
        // as loaded is searched and finds no pass.
        if (c.mean_motion > 0.0) data::SatTable[static_cast<std::size_t>(slot)].meanMotion = c.mean_motion;
        run_display(realtime::single_satellite, MenuD,
                    "{wait page key}" + std::to_string(slot + 1) +
                        "<Enter>{wait Edit date}<Enter>{wait Subfunctions}s{sleep 2}q");
        EXPECT_EQ(screen_text_at(12, 40, static_cast<int>(std::strlen(c.row12))), c.row12) << c.mean_motion;
        // Row 13 is blank at column 40 in every case.
        EXPECT_EQ(screen_text_at(13, 40, 9), std::string(9, ' ')) << c.mean_motion;
    }
}

TEST_F(SingleSatellite, PauseHoldsTheScreenUntilSpace) {
    run_display(realtime::single_satellite, MenuD,
                Select + "<Enter>{wait Subfunctions}{sleep 1}<Space>{sleep 5}x{sleep 5}q<Space>{sleep 1}q");
    EXPECT_EQ(screen::RunState, 0);
    // The q typed during the pause was discarded: the display went on after it.
    EXPECT_GE(platform::clock_seconds() - Jan21At1900, 11);
    EXPECT_LE(platform::clock_seconds() - instant_at(1, 1), 1);
}

}  // namespace

namespace {

using namespace testing_support;

class SingleSatelliteRotor : public ::testing::Test {
   protected:
    void SetUp() override {
        load_sample_tables();
        platform::set_rotor_link(&rotor);
        // Each rotor test starts with the station rotor on.
        data::set_field(data::Qth.rotor, "Y,96");
    }
    void TearDown() override { platform::set_rotor_link(nullptr); }
    FakeRotor rotor;
};

// Satellite 1 from an epoch 5 minutes after the start instant, when the test expects ISS to be up.
const std::string InPass = "{wait page key}1<Enter>{wait Edit date}<Home>21JAN2018 190500<Enter>{wait Subfunctions}";

TEST_F(SingleSatelliteRotor, KeyAFollowsTheSatellite) {
    // Key a starts tracking, shown by the A flag at (3, 77).
    run_display(realtime::single_satellite, 3, InPass + "a{wait A}{sleep 30}q");
    EXPECT_EQ(screen_text_at(3, 77, 1), "A");
    EXPECT_EQ(rotor.clears, 1);
    ASSERT_GE(rotor.points.size(), 2u) << "ISS moves more than a degree in 30 s";
    // Slot 0 is the satellite that page key 1 selected.
    const orbit::Model m = station_model(data::SatTable[0], instant_at(1, 1));
    EXPECT_NEAR(rotor.points.back().first, m.state.azimuth, 2.0);
    EXPECT_NEAR(rotor.points.back().second, m.state.elevation, 2.0);
}

TEST_F(SingleSatelliteRotor, SecondAStopsTracking) {
    // A second a turns tracking off and blanks the flag. At least one pointing was sent before
    // that.
    run_display(realtime::single_satellite, 3, InPass + "a{wait A}{sleep 1}a{sleep 1}q");
    EXPECT_EQ(screen_text_at(3, 77, 1), " ");
    const std::size_t sent = rotor.points.size();
    EXPECT_GE(sent, 1u);
}

TEST_F(SingleSatelliteRotor, UnreachableRotorIsReported) {
    rotor.reachable = false;
    run_display(realtime::single_satellite, 3, InPass + "a{wait Rotor Driver}{sleep 2}q");
    EXPECT_EQ(screen_text_at(24, 1, 43), "Rotor Driver not loaded: connection refused");
    EXPECT_EQ(screen_text_at(3, 77, 1), " ");
    EXPECT_TRUE(rotor.points.empty());
}

TEST_F(SingleSatelliteRotor, LostLinkEndsTrackingWithAMessage) {
    // The first pointing succeeds, and the next one fails with "connection reset". That failure
    // ends tracking with exactly one point recorded.
    rotor.lose_after = 1;
    run_display(realtime::single_satellite, 3, InPass + "a{wait A}{wait connection reset}{sleep 2}q");
    EXPECT_EQ(rotor.points.size(), 1u);
    EXPECT_EQ(screen_text_at(3, 77, 1), " ");
    // Only 40 characters are read, so the message is compared cut short.
    EXPECT_EQ(screen_text_at(24, 1, 40), "Rotor Driver not loaded: connection rese");
}

TEST_F(SingleSatelliteRotor, StationWithoutRotorIgnoresA) {
    // With the rotor set to N, key a does nothing: no flag, no table clear.
    data::set_field(data::Qth.rotor, "N");
    run_display(realtime::single_satellite, 3, InPass + "a{sleep 2}q");
    EXPECT_EQ(screen_text_at(3, 77, 1), " ");
    EXPECT_EQ(rotor.clears, 0);
}

// p switches no printer on in a real-time display but leaves the code c:
// the state vector block.
TEST_F(SingleSatelliteRotor, PrinterKeyTogglesTheStateVector) {
    run_display(realtime::single_satellite, 3, InPass + "p{wait Rx (km)}{sleep 1}q");
    EXPECT_EQ(screen_text_at(5, 23, 7), "Rx (km)");
    // p showed the state vector block but left the report printer off.
    EXPECT_EQ(reports::ScreenRun.printer.on, 0);
}

}  // namespace
