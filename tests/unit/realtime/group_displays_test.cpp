// The multi-satellite display (F) and the multi-observer display (H) run on
// the headless front-end: a line of each against the orbit model called
// directly, colours, the countdown list and the rotor in priority and
// single mode through a fake rotor link.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display_session.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "platform/clock.h"
#include "platform/rotor_link.h"
#include "realtime/multi_observer.h"
#include "realtime/multi_satellite.h"
#include "realtime/state.h"
#include "screen/rotor.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"

namespace {

using namespace testing_support;

// Menu codes set for the display, as the main loop would set them.
constexpr int MenuF = 5, MenuH = 7;

// snprintf cuts the result at 199 characters.
std::string format(const char* f, auto... args) {
    char text[200];
    std::snprintf(text, sizeof text, f, args...);
    return text;
}

// The line of a satellite or of the station, from a model at the instant.
std::string group_line(orbit::Model& m, const data::SatRecord& rec, const char* name) {
    // The same chain of calls the display makes. mode_letter takes the orbit phase and produces
    // the letter, and doppler takes that letter, so the phase and letter must be computed before
    // the shift.
    orbit::satellite_subpoint(m);
    const double squint = orbit::squint_angle(m, rec);
    orbit::sun_and_eclipse(m, rec);
    const double phase = orbit::orbit_phase(m);
    char letter = ' ';
    int warning = 0;
    orbit::mode_letter(m, phase, rec, letter, warning);
    const char visible = orbit::visible(m) ? 'V' : ' ';
    const double shift = orbit::doppler(m, 1, letter, rec.freqText);
    const orbit::SatStateRecord& s = m.state;
    // The eclipse flag is cast to unsigned to match %1u. The columns follow the header row that
    // FixedTextsAndCountdownList checks.
    return format("%-15s%3.0lf/%3.0lf  %3.0lf/%3.0lf  %6.0lf/%3.0lf/%c %4.0lf/%1u/%c    %6.0lf%s  %3.0lf  %3.0lf", name,
                  s.azimuth, s.elevation, s.subsat_longitude, s.subsat_latitude, s.range, phase, letter, squint,
                  static_cast<unsigned>(s.eclipsed), visible, shift, "Hz", s.earth_size, s.sse_angle);
}

// Names fill up to 16 bytes with no guaranteed terminator, so strnlen bounds the copy.
std::string name_of(const data::SatRecord& rec) { return std::string(rec.name, strnlen(rec.name, 16)); }

class GroupDisplays : public ::testing::Test {
   protected:
    void SetUp() override {
        load_sample_tables();
        // Every rotor call the display makes goes to this fixture's FakeRotor.
        platform::set_rotor_link(&rotor);
    }
    // Clears the link so that no pointer to the destroyed fixture member stays behind.
    void TearDown() override { platform::set_rotor_link(nullptr); }
    FakeRotor rotor;
};

TEST_F(GroupDisplays, SatelliteLineIsTheModelsAtTheDisplayedInstant) {
    run_display(realtime::multi_satellite, MenuF,
                "{wait Edit date}<Home>21JAN2018 190500<Enter>{wait Subfunctions}{sleep 3}q");
    const std::int64_t t = instant_at(1, 12);
    // The epoch entered is the start instant plus 300 s. After the 3-second sleep, at least 2 s
    // have passed by the time the screen is read.
    EXPECT_GE(t, Jan21At1900 + 300 + 2);
    EXPECT_EQ(instant_at(1, 54), t) << "local time of the station (UTC)";
    int row = 3;
    // There are 14 group slots. A negative entry is an unused slot and gets no row, so member rows
    // are packed from row 3 with no gaps.
    for (int k = 0; k < 14; ++k) {
        const int index = data::SatGroupList[static_cast<std::size_t>(k)];
        if (index < 0) continue;
        const data::SatRecord& rec = data::SatTable[static_cast<std::size_t>(index)];
        orbit::Model m = station_model(rec, t);
        const std::string expected = group_line(m, rec, name_of(rec).c_str());
        EXPECT_EQ(screen_text_at(row, 1, static_cast<int>(expected.size())), expected) << name_of(rec);
        const double el = m.state.elevation;
        // Only the clear cases are checked. Lines within half a degree of the horizon alternate
        // colours, which NearTheHorizonTheLineAlternatesColoursEverySecond covers.
        if (el > 0.5) {
            EXPECT_EQ(foreground_at(row, 1), 14) << name_of(rec);
        } else if (el <= -0.5) {
            EXPECT_EQ(foreground_at(row, 1), 7) << name_of(rec);
        }
        ++row;
    }
    // Row starts at 3, so more than 5 means at least three members were drawn.
    EXPECT_GT(row, 5) << "the sample group has several members";
}

TEST_F(GroupDisplays, FixedTextsAndCountdownList) {
    run_display(realtime::multi_satellite, MenuF, "{wait Edit date}<Enter>{wait to AOS}{sleep 2}q");
    EXPECT_EQ(screen_text_at(2, 1, 80),
              " Satellite      Az/El   Lng/Lat   Range/Ph/Md   PA/E/V       Dop.    ES  SSE    ");
    EXPECT_EQ(platform::cell_background(platform::read_cell(2, 80).attr), 7);
    EXPECT_EQ(screen_text_at(25, 39, 17), "Subfunctions(a,q)");
    // ISS is the first member: the countdown leads to an instant at which it
    // is on the horizon (the search stops within 0.25 degrees of it; ISS
    // rises about 0.05 degrees a second there).
    const std::int64_t t = instant_at(1, 12);
    // Each entry is an 8-character hh:mm:ss countdown followed by the text. substr(8) drops the
    // countdown.
    const std::string entry = screen_text_at(17, 1, 31);
    EXPECT_EQ(entry.substr(8), " to AOS of ISS (ZARYA) ");
    int h = 0, mi = 0, se = 0;
    ASSERT_EQ(std::sscanf(entry.c_str(), "%2d:%2d:%2d", &h, &mi, &se), 3) << entry;
    // The countdown is added to the displayed instant. For example, 00:02:30 gives t + 150.
    const std::int64_t aos = t + h * 3600 + mi * 60 + se;
    const int iss = satellite_slot("ISS (ZARYA)");
    EXPECT_NEAR(station_model(data::SatTable[static_cast<std::size_t>(iss)], aos).state.elevation, 0.0, 0.5);
    EXPECT_EQ(foreground_at(17, 1), 7);
    // The second list entry starts at column 40, so its text begins after its own 8-character
    // countdown, at column 48.
    EXPECT_EQ(screen_text_at(17, 48, 10), " to AOS of") << "the second member at column 40";
}

TEST_F(GroupDisplays, CountdownToLosDuringAPassInYellow) {
    run_display(realtime::multi_satellite, MenuF, "{wait Edit date}<Home>21JAN2018 190500<Enter>{wait to LOS}q");
    EXPECT_EQ(screen_text_at(17, 9, 23), " to LOS of ISS (ZARYA) ");
    EXPECT_EQ(foreground_at(17, 1), 14);
    EXPECT_EQ(foreground_at(17, 40), 7);
}

TEST_F(GroupDisplays, EmptyGroupShowsTheFixedTextsOnly) {
    // A group letter that the test expects to have no members in the sample tables.
    data::SatGroup = 'Q';
    run_display(realtime::multi_satellite, MenuF, "{wait Edit date}<Enter>{wait Subfunctions}{sleep 1}q");
    EXPECT_EQ(screen_text_at(1, 1, 11), "GMT/UTC is ");
    EXPECT_EQ(screen_text_at(3, 1, 46), "QRX! Searching for AOS and LOS times ALL birds");
    // With no members, nothing below the search message is drawn.
    for (int row = 4; row <= 24; ++row) EXPECT_EQ(screen_text_at(row, 1, 80), std::string(80, ' ')) << row;
    EXPECT_EQ(screen::SatIndex, 14);
}

TEST_F(GroupDisplays, GeostationaryMembersAreNeverSearched) {
    // The sample 'G' group, whose list shows GOES 16 flagged as geostationary instead of a
    // countdown.
    data::SatGroup = 'G';
    run_display(realtime::multi_satellite, MenuF, "{wait Edit date}<Enter>{wait Subfunctions}{sleep 1}q");
    EXPECT_EQ(screen_text_at(17, 1, 30), "     --- GEO ---    GOES 16   ");
}

// The first elevation within half a degree of the horizon at a rise of ISS,
// for three seconds running.
std::int64_t near_horizon_instant(const data::SatRecord& rec) {
    // Scans second by second over a 120-second window that starts 150 s after the start instant. A
    // candidate s passes only if s through s+3 all lie in the band (-0.5, 0.5].
    for (std::int64_t s = Jan21At1900 + 150; s < Jan21At1900 + 270; ++s) {
        bool inside = true;
        for (int i = 0; i < 4; ++i) {
            const double el = station_model(rec, s + i).state.elevation;
            inside = inside && el > -0.5 && el <= 0.5;
        }
        if (inside) return s;
    }
    // 0 when no instant in the window qualifies. The caller asserts against this.
    return 0;
}

TEST_F(GroupDisplays, NearTheHorizonTheLineAlternatesColoursEverySecond) {
    const int iss = satellite_slot("ISS (ZARYA)");
    const std::int64_t s = near_horizon_instant(data::SatTable[static_cast<std::size_t>(iss)]);
    ASSERT_NE(s, 0);
    const std::tm f = platform::utc_fields(s);
    // The found instant is typed as HHMMSS from its UTC fields, so the display starts exactly at
    // s.
    const std::string epoch = format("<Home>21JAN2018 %02d%02d%02d<Enter>", f.tm_hour, f.tm_min, f.tm_sec);
    // The expected colours of row 3 after 0, 1 and 2 seconds of sleep: the same colour on even
    // seconds and the other one in between.
    const int expected[] = {4, 12, 4};
    for (int seconds = 0; seconds < 3; ++seconds) {
        // Each run reloads the tables because the previous display changed shared state.
        load_sample_tables();
        run_display(realtime::multi_satellite, MenuF,
                    "{wait Edit date}" + epoch + "{wait Subfunctions}{sleep " + std::to_string(seconds) + "}q");
        EXPECT_EQ(instant_at(1, 12), s + seconds);
        EXPECT_EQ(foreground_at(3, 1), expected[seconds]) << seconds << " s";
    }
}

TEST_F(GroupDisplays, PriorityRotorFollowsTheFirstMemberUp) {
    // Turns the station rotor on. The capital Y here and the lower-case y in the single-rotor test
    // both enable it.
    data::set_field(data::Qth.rotor, "Y,96");
    run_display(realtime::multi_satellite, MenuF,
                "{wait Edit date}<Home>21JAN2018 190500<Enter>{wait Subfunctions}a{wait Priority or Single}P<Enter>"
                "{wait AUTO}{sleep 3}q");
    ASSERT_FALSE(rotor.points.empty());
    // Starting tracking clears the rotor table exactly once.
    EXPECT_EQ(rotor.clears, 1);
    const int iss = satellite_slot("ISS (ZARYA)");
    const orbit::Model m = station_model(data::SatTable[static_cast<std::size_t>(iss)], instant_at(1, 12));
    // Two degrees of tolerance covers the 1-degree sending rule plus rounding to whole degrees.
    EXPECT_NEAR(rotor.points.back().first, m.state.azimuth, 2.0) << "sent within the 1-degree rule";
    EXPECT_NEAR(rotor.points.back().second, m.state.elevation, 2.0);
    EXPECT_EQ(foreground_at(3, 1), 13) << "the rotor's satellite";
    EXPECT_EQ(screen_text_at(25, 70, 4), "AUTO");
    // The prompts are gone; the rotor follows a displayed instant 5 min
    // ahead of the clock, which row 24 says.
    EXPECT_EQ(screen_text_at(24, 1, 79), "Display 5 min ahead of the clock, rotor and radio follow it: n = now" +
                                             std::string(79 - 68, ' '));
}

TEST_F(GroupDisplays, SingleRotorFollowsTheChosenRowWhateverItsElevation) {
    data::set_field(data::Qth.rotor, "y,96");
    run_display(realtime::multi_satellite, MenuF,
                "{wait Edit date}<Enter>{wait Subfunctions}a{wait Priority or Single}S<Enter>"
                "{wait satellite #}1<Enter>{wait AUTO}{sleep 2}q");
    ASSERT_FALSE(rotor.points.empty());
    // With no epoch entered, the display runs from the start instant, when the chosen row is below
    // the horizon. Its elevation is sent as 0, not as a negative value.
    EXPECT_EQ(rotor.points.back().second, 0) << "below the horizon sent as 0";
    EXPECT_EQ(foreground_at(3, 1), 2) << "the selected row below the horizon";
    EXPECT_EQ(foreground_at(4, 1), 7);
}

TEST_F(GroupDisplays, UnreachableRotorGivesAMessageAndTheDisplayGoesOn) {
    data::set_field(data::Qth.rotor, "Y,96");
    // connect then fails with "connection refused", which the display prints after its own
    // message.
    rotor.reachable = false;
    run_display(realtime::multi_satellite, MenuF,
                "{wait Edit date}<Enter>{wait Subfunctions}a{wait Priority or Single}P<Enter>"
                "{wait Rotor Driver not loaded}{sleep 2}q");
    EXPECT_TRUE(rotor.points.empty());
    EXPECT_EQ(screen_text_at(24, 1, 43), "Rotor Driver not loaded: connection refused");
    EXPECT_EQ(screen_text_at(25, 70, 4), "    ");
    // The clock kept advancing through the 2-second sleep, so the display did not stop at the
    // failure.
    EXPECT_GE(instant_at(1, 12), Jan21At1900 + 2) << "the display went on";
}

TEST_F(GroupDisplays, StationWithoutRotorSaysHowToTurnItOn) {
    // The sample station has the rotor off, so key a only prints how to turn it on.
    run_display(realtime::multi_satellite, MenuF, "{wait Edit date}<Enter>{wait Subfunctions}a{sleep 1}q");
    EXPECT_EQ(screen_text_at(24, 1, 64), "No rotor: set Rotor: to Y in the QTH editor (N) to track with it");
    EXPECT_EQ(screen_text_at(25, 70, 4), "    ");
    EXPECT_TRUE(rotor.points.empty());
}

TEST_F(GroupDisplays, ObserverLinesAreTheModelsAtTheDisplayedInstant) {
    run_display(realtime::multi_observer, MenuH,
                "{wait page key}1<Enter>{wait Edit date}<Home>21JAN2018 190500<Enter>{wait Subfunction}{sleep 3}q");
    const std::int64_t t = instant_at(1, 12);
    EXPECT_GE(t, Jan21At1900 + 300 + 2);
    // Page key 1 selects slot 0, and the header checked at the end names it ISS (ZARYA).
    const data::SatRecord& rec = data::SatTable[0];
    orbit::Model m = station_model(rec, t);
    const std::string station = group_line(m, rec, "G0KRM");
    EXPECT_EQ(screen_text_at(4, 1, static_cast<int>(station.size())), station);
    EXPECT_EQ(foreground_at(4, 1), 14);
    // Works on a copy so that computing look angles leaves the shared GroupSites as the display
    // left it.
    auto sites = data::GroupSites;
    orbit::prepare_city_sites(sites, data::CityGroupList);
    orbit::city_look_angles(m, sites, data::CityGroupList);
    int row = 5;
    for (int k = 0; k < 14; ++k) {
        if (data::CityGroupList[static_cast<std::size_t>(k)] < 0) continue;
        const data::GroupSite& s = sites[static_cast<std::size_t>(k)];
        const std::string line = format("%-15s%3.0lf/%3.0lf           %6.0lf", s.name, s.azimuth, s.elevation, s.range);
        EXPECT_EQ(screen_text_at(row, 1, static_cast<int>(line.size())), line) << s.name;
        // The same thresholds as the satellite lines: above 0.5 degrees, within half a degree of
        // the horizon, or below. Only the near-horizon colour blinks.
        const int colour = s.elevation > 0.5 ? 14 : (s.elevation > -0.5 ? 4 : 7);
        EXPECT_EQ(foreground_at(row, 1), colour) << s.name;
        EXPECT_EQ(blinks_at(row, 1), colour == 4) << s.name;
        ++row;
    }
    EXPECT_EQ(screen_text_at(2, 1, 50), "Tracking Satellite ISS (ZARYA) for multiple cities");
    EXPECT_EQ(foreground_at(2, 20), 14);
    EXPECT_EQ(screen_text_at(25, 40, 16), "Subfunction(d,q)");
}

TEST_F(GroupDisplays, ObserverDisplayWithAnEmptyCityGroup) {
    // A city group letter with no members, so only the station line is drawn.
    data::CityGroup = 'Q';
    run_display(realtime::multi_observer, MenuH,
                "{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunction}{sleep 1}q");
    EXPECT_EQ(screen_text_at(4, 1, 5), "G0KRM");
    EXPECT_EQ(screen_text_at(5, 1, 80), std::string(80, ' '));
}

TEST_F(GroupDisplays, ObserverDisplayRunsAnHourAhead) {
    run_display(realtime::multi_observer, MenuH,
                "{wait page key}1<Enter>{wait Edit date}<Home>21JAN2018 200000<Enter>{wait Subfunction}{sleep 2}q");
    // Entering 20:00:00 while the clock stands at the start instant (19:00:00) gives an offset of
    // 3600 s, which every displayed instant then carries.
    EXPECT_EQ(session().realtime.TimeOffset, 3600);
    EXPECT_EQ(instant_at(1, 12), platform::clock_seconds() + 3600);
}

}  // namespace
