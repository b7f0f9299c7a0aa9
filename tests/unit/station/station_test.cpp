/*
 * Checks four parts of the station daemon against small inline inputs: config parsing, horizon
 * masks, the pass planner and hook running. parse_config and parse_horizon_mask return 0 or -1,
 * and on failure they fill an error string that starts with the file name, and for config errors
 * also the line and key. The planner tests build synthetic passes with `pass`, feed them to
 * plan_passes with PlanSettings, and read back for each pass whether it is worked, its window and
 * the reason. The hook tests build the environment from a HookPass, then run a real shell command
 * through HookRunner, stop it by key and collect its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "station/config.h"
#include "station/hooks.h"
#include "station/horizon_mask.h"
#include "station/planner.h"

namespace {

// One malformed config; `error` holds only the start the message must have, so wording after the
// key can change freely.
struct ConfigCase {
    const char* name;
    const char* text;
    const char* error;  // the message's start
};

class ConfigErrors : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigErrors, NameFileLineAndKey) {
    station::Config c;
    std::string error;
    ASSERT_EQ(station::parse_config(GetParam().text, "/etc/st.toml", c, error), -1);
    // rfind with position 0 can only match at the very start, so a result of 0 means the error
    // begins with the expected prefix.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

// The lambda turns each case's name into the parameter name shown in test output, such as
// Station/ConfigErrors.UnknownKey.
INSTANTIATE_TEST_SUITE_P(
    Station, ConfigErrors,
    ::testing::Values(
        ConfigCase{"UnknownKey", "[station]\njournl = \"j\"\n[[satellite]]\nname = \"ISS\"\n",
                   "/etc/st.toml:2: station.journl: unknown key"},
        ConfigCase{"UnknownTable", "[[satellite]]\nname = \"ISS\"\n[feeds]\nlisten = \"x\"\n",
                   "/etc/st.toml:3: feeds: unknown key"},
        ConfigCase{"WrongType", "[[satellite]]\nname = \"ISS\"\npriority = \"1\"\n",
                   "/etc/st.toml:3: satellite.priority: must be a whole number"},
        ConfigCase{"ElevationRange", "[[satellite]]\nname = \"ISS\"\nmin_elevation = 95\n",
                   "/etc/st.toml:3: satellite.min_elevation: must lie from"},
        ConfigCase{"HookWithoutCommand", "[hooks]\naos = { seconds = 5 }\n[[satellite]]\nname = \"ISS\"\n",
                   "/etc/st.toml:2: hooks.aos.command: is required"},
        ConfigCase{"LeadOnlyBeforeAos", "[hooks]\nlos = { command = \"x\", seconds = 5 }\n[[satellite]]\nname = \"ISS\"\n",
                   "/etc/st.toml:2: hooks.los.seconds: unknown key"},
        ConfigCase{"NoSatellite", "[station]\n", "/etc/st.toml: no [[satellite]]"},
        ConfigCase{"BadEngine", "[station]\nengine = \"fast\"\n[[satellite]]\nname = \"ISS\"\n",
                   "/etc/st.toml:2: station.engine: must be"},
        ConfigCase{"Syntax", "[station\n", "/etc/st.toml:1: "}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a relative horizon path is given, so the config's own location must supply the directory it
// is resolved against.
TEST(StationConfig, ReadsTheExample) {
    station::Config c;
    std::string error;
    const char* text =
        "[station]\nhorizon = \"h.txt\"\n[feed]\nlisten = \"127.0.0.1:4535\"\n"
        "[hooks]\npre_aos = { seconds = 60, command = \"start\" }\nlos = { command = \"stop\" }\n"
        "[[satellite]]\nname = \"NOAA 19\"\npriority = 1\nmin_elevation = 10\ntransponder = \"A\"\n"
        "[[satellite]]\nname = \"ISS\"\npriority = 2\n";
    ASSERT_EQ(station::parse_config(text, "/srv/st/station.toml", c, error), 0) << error;
    // The directory is the config path with the file name removed.
    EXPECT_EQ(c.directory, "/srv/st");
    EXPECT_EQ(c.in_directory(c.horizon), "/srv/st/h.txt");
    EXPECT_EQ(c.pre_aos.seconds, 60);
    EXPECT_EQ(c.los.command, "stop");
    // No aos hook is configured, so its command stays empty while pre_aos and los are filled.
    EXPECT_TRUE(c.aos.command.empty());
    ASSERT_EQ(c.satellites.size(), 2u);
    EXPECT_EQ(c.satellites[0].min_elevation, 10.0);
    EXPECT_EQ(c.satellites[0].transponder, "A");
    EXPECT_EQ(c.satellites[1].priority, 2);
    EXPECT_EQ(c.satellites[1].line, 13);
}

TEST(HorizonMask, InterpolatesLinearlyRoundNorth) {
    station::HorizonMask m;
    std::string error;
    // The mask text mixes a comment line, a blank separator and a comma separator, and all of them
    // must parse.
    ASSERT_EQ(station::parse_horizon_mask("# skyline\n90 10\n180, 20\n350 0\n", "h", m, error), 0) << error;
    // Interpolation goes between neighbouring points and wraps through north. From 350 (0) to 90
    // (10) spans 100 degrees, so 0 gives 1, 10 gives 2 and 50 gives 6. 360 and -10 fold onto 0 and
    // 350. Between 180 (20) and 350 (0), the midpoint 265 gives 10.
    const struct {
        double az, el;
    } cases[] = {{90, 10}, {135, 15}, {180, 20}, {265, 10}, {350, 0}, {0, 1}, {360, 1}, {50, 6}, {-10, 0}, {10, 2}};
    for (const auto& c : cases) EXPECT_NEAR(m.elevation_at(c.az), c.el, 1e-9) << c.az;
}

TEST(HorizonMask, RefusesWhatIsNoPair) {
    station::HorizonMask m;
    std::string error;
    // Refused forms: one number, three numbers, a non-number, azimuth 400, elevation 95, a text
    // with no pairs, and exponent notation.
    for (const char* text : {"90\n", "90 10 3\n", "abc 10\n", "400 10\n", "90 95\n", "# nothing\n", "90 1e1\n"}) {
        EXPECT_EQ(station::parse_horizon_mask(text, "h", m, error), -1) << text;
        // Every error starts with the source name passed in, here "h".
        EXPECT_EQ(error.rfind("h:", 0), 0u) << error;
    }
}

// A pass over the sky: rising at AOS in the south-west, highest `top`
// degrees half way, setting after `length` seconds.
station::Candidate pass(int satellite, const char* name, int priority, std::int64_t aos, int length, double top,
                        double min_elevation = 0.0) {
    station::Candidate c;
    c.satellite = satellite;
    c.name = name;
    // The catalog number is derived from the index, so each pass gets a distinct one.
    c.catalog = 1000 + satellite;
    c.priority = priority;
    c.min_elevation = min_elevation;
    c.pass.aos = aos;
    c.pass.los = aos + length;
    for (int t = 0; t <= length; ++t) {
        station::SkySample s;
        s.clock = aos + t;
        // Azimuth sweeps linearly from 200 at AOS to 100 at LOS. The rotator test relies on these
        // two ends.
        s.azimuth = 200.0 - 100.0 * t / length;
        // A parabola that is 0 at both ends and `top` at t = length/2. With length 600 and t =
        // 150, x = -0.5, so elevation is 0.75 * top.
        s.elevation = top * (1.0 - std::pow(2.0 * t / length - 1.0, 2.0));
        c.pass.samples.push_back(s);
    }
    return c;
}

// LOW (1000–1600) overlaps HIGH (1300–1900). Priority 1 beats priority 2 even though HIGH peaks
// lower. SAME A and SAME B share priority 3, so the higher peak, 40 over 30, wins.
TEST(Planner, OverlapsGoToPriorityThenElevation) {
    station::PlanSettings settings;
    const auto plan = station::plan_passes({pass(0, "LOW", 2, 1000, 600, 80.0), pass(1, "HIGH", 1, 1300, 600, 20.0),
                                            pass(2, "SAME A", 3, 5000, 600, 30.0), pass(3, "SAME B", 3, 5100, 600, 40.0)},
                                           settings);
    ASSERT_EQ(plan.size(), 4u);
    EXPECT_FALSE(plan[0].work);
    EXPECT_EQ(plan[0].reason, "overlaps the pass of HIGH (priority 1, highest 20 degrees)");
    EXPECT_TRUE(plan[1].work);
    EXPECT_FALSE(plan[2].work);
    EXPECT_EQ(plan[2].reason, "overlaps the pass of SAME B (priority 3, highest 40 degrees)");
    EXPECT_TRUE(plan[3].work);
}

TEST(Planner, MinimumElevationAndMask) {
    station::PlanSettings settings;
    // Points at 0 and 359, both at 30, make a flat 30-degree mask all round.
    settings.mask = station::HorizonMask({{0, 30}, {359, 30}});
    auto plan = station::plan_passes({pass(0, "LOW", 1, 1000, 600, 20.0), pass(1, "TALL", 1, 5000, 600, 60.0, 70.0),
                                      pass(2, "OK", 1, 9000, 600, 60.0)},
                                     settings);
    // LOW peaks at 20, below the 30-degree mask at every sample.
    EXPECT_EQ(plan[0].reason, "never clears the horizon mask");
    // TALL clears the mask but its own 70-degree minimum is above its 60-degree peak.
    EXPECT_EQ(plan[1].reason, "below the minimum elevation of 70 degrees (highest 60)");
    ASSERT_TRUE(plan[2].work);
    // AOS and LOS where the pass clears 30 degrees: 60 (1 - x^2) = 30 at x = +-0.707.
    EXPECT_NEAR(static_cast<double>(plan[2].aos - 9000), 300.0 * (1.0 - std::sqrt(0.5)), 1.0);
    EXPECT_NEAR(static_cast<double>(plan[2].los - 9000), 300.0 * (1.0 + std::sqrt(0.5)), 1.0);
}

// FIRST ends at 1600 at azimuth 100. SECOND rises at 1630 at azimuth 200, and the 100-degree turn
// needs 100 s, so work starts at 1700, 70 s late. SECOND ends at 2230, so the rotator is ready at
// 2330, after THIRD has already set at 2320, and THIRD is skipped.
TEST(Planner, RotatorReachShortensOrSkips) {
    station::PlanSettings settings;
    settings.limits.turn_rate = 1.0;  // a slow rotator: 100 degrees take 100 s
    // Each pass ends at azimuth 100 and the next starts at 200.
    auto plan = station::plan_passes({pass(0, "FIRST", 1, 1000, 600, 40.0), pass(1, "SECOND", 1, 1630, 600, 40.0),
                                      pass(2, "THIRD", 1, 2240, 80, 10.0)},
                                     settings);
    ASSERT_TRUE(plan[0].work);
    ASSERT_TRUE(plan[1].work);
    // FIRST's LOS plus the 100 s turn.
    EXPECT_EQ(plan[1].work_start, 1600 + 100);
    EXPECT_EQ(plan[1].reason, "shortened by 70 s: the rotator comes from the end of the pass of FIRST");
    EXPECT_FALSE(plan[2].work);
    EXPECT_EQ(plan[2].reason, "the rotator cannot reach it from the end of the pass of SECOND");
}

TEST(Hooks, EnvironmentCarriesThePass) {
    station::HookPass p;
    // A name full of shell syntax must arrive in the variable unchanged.
    p.satellite = "$(touch x);`y`";
    p.catalog = 25544;
    p.aos = 1516557824;
    p.los = 1516558018;
    p.max_elevation = 1.04;
    p.downlink_hz = 145980000.0;
    // The event name is the first argument and becomes KORMELIN_EVENT.
    const station::Environment env = station::hook_environment("aos", p);
    // The expected text: times in ISO UTC, elevation with one decimal (1.04 gives 1.0), downlink
    // with no fraction, and an unset uplink as an empty string.
    const station::Environment want{{"KORMELIN_EVENT", "aos"},
                                    {"KORMELIN_SATELLITE", "$(touch x);`y`"},
                                    {"KORMELIN_CATALOG_NUMBER", "25544"},
                                    {"KORMELIN_AOS", "2018-01-21T18:03:44Z"},
                                    {"KORMELIN_LOS", "2018-01-21T18:06:58Z"},
                                    {"KORMELIN_MAX_ELEVATION", "1.0"},
                                    {"KORMELIN_DOWNLINK_HZ", "145980000"},
                                    {"KORMELIN_UPLINK_HZ", ""}};
    EXPECT_EQ(env, want);
}

TEST(Hooks, NameNeverRunsAndAHookThatHangsIsStopped) {
    // mkdtemp replaces the X's in place, giving a fresh directory for this run.
    char dir[] = "/tmp/station_hooks_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out = std::string(dir) + "/out";
    station::HookRunner runner;
    station::HookPass p;
    p.satellite = std::string("$(touch ") + dir + "/x);`touch " + dir + "/y`";
    std::string error;
    // The hook writes the name from its environment to `out`, then exec's a long sleep so that it
    // hangs. A positive return from start means the hook was launched under key "k".
    ASSERT_GT(runner.start("aos", "k", "printf '%s' \"$KORMELIN_SATELLITE\" > " + out + "; exec sleep 1000",
                           station::hook_environment("aos", p), error),
              0)
        << error;
    // Waits up to 200 × 10 ms for `out` to appear. It stops early if collect already reports an
    // end.
    for (int i = 0; i < 200 && runner.collect(0.0).empty(); ++i) {
        FILE* f = fopen(out.c_str(), "r");
        if (f != nullptr) {
            fclose(f);
            break;
        }
        usleep(10000);
    }
    // Stops whatever runs under the key "k" given to start.
    runner.stop_pass("k", 0.0, 0.0);
    std::vector<station::HookEnd> ended;
    // Polls up to 500 times until the stopped hook is reported.
    for (int i = 0; i < 500 && ended.empty(); ++i) {
        ended = runner.collect(1.0);
        usleep(10000);
    }
    ASSERT_EQ(ended.size(), 1u);
    // `stopped` and a non-zero signal show that the hook was ended by the runner, not by its own
    // exit.
    EXPECT_TRUE(ended[0].stopped);
    EXPECT_NE(ended[0].signal, 0);
    // `out` exists, so the hook ran and read its variable.
    EXPECT_NE(access((std::string(dir) + "/out").c_str(), F_OK), -1);
    // The missing x and y files show that the $( ) and backtick parts of the name were never run
    // by the shell.
    EXPECT_EQ(access((std::string(dir) + "/x").c_str(), F_OK), -1);
    EXPECT_EQ(access((std::string(dir) + "/y").c_str(), F_OK), -1);
    // Removes the temporary directory and everything in it.
    std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
