// kormelin-report on element sets and stations straight from damaged or
// hostile files: every run ends within a bounded time and output, with real
// lines or a clear message. The real tool runs under `timeout`, so that a
// run that would not end fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/omm.h"
#include "data/records.h"
#include "data/tables.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// Bounds of one run: far above what a sound two-day run needs (about 1 s
// and 20 kB under the sanitizers), far below what a runaway run reaches.
constexpr int TimeLimitSeconds = 20;
constexpr std::size_t OutputLimit = 1 << 20;
constexpr int TimedOut = 124;  // timeout's exit status

struct ToolRun {
    int status = -1;
    std::string out, err;
};

class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/kormelin-hostile-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    ~Scratch() { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    void write(const std::string& name, const void* bytes, std::size_t size) const {
        std::ofstream f(path(name), std::ios::binary);
        f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    void write_station(const data::QthRecord& q) const {
        const auto b = data::encode(q);
        write("qthfile", b.data(), b.size());
    }
    void write_satellite(const data::SatRecord& r) const {
        const auto b = data::encode(r);
        write("kepfile", b.data(), b.size());
    }

    ToolRun report(const std::string& arguments) const {
        const std::string command = "cd " + dir_ + " && timeout " + std::to_string(TimeLimitSeconds) + " " +
                                    KORMELIN_BINARY_DIR + "/tools/kormelin-report " + arguments +
                                    " >out.txt 2>err.txt";
        ToolRun r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read(path("out.txt"));
        r.err = read(path("err.txt"));
        return r;
    }

private:
    static std::string read(const std::string& file) {
        std::ifstream f(file, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string dir_;
};

// A run that ended within the time and output bounds, without a
// sanitizer's report.
::testing::AssertionResult ended_within_bounds(const ToolRun& r) {
    if (r.status == TimedOut) return ::testing::AssertionFailure() << "the run did not end";
    if (r.out.size() > OutputLimit) return ::testing::AssertionFailure() << "output of " << r.out.size() << " bytes";
    for (const char* report : {"runtime error", "Sanitizer"})
        if (r.err.find(report) != std::string::npos) return ::testing::AssertionFailure() << r.err;
    return ::testing::AssertionSuccess();
}

data::QthRecord station() {
    data::QthRecord q{};
    data::set_field(q.call, "G0KRM");
    q.latitude = 51.4769;
    q.longitude = 0.0;
    q.height = 46.0;
    q.linesPerPage = 60;
    return q;
}

// A sun-synchronous satellite of January 2018.
data::SatRecord satellite() {
    data::SatRecord r{};
    data::set_field(r.name, "TEST");
    data::set_field(r.satId, "99999 El.#  999");
    r.epoch = 2458139.20748358;
    r.inclination = 97.6694;
    r.raan = 63.0532;
    r.eccentricity = 0.0008022;
    r.argPerigee = 197.3881;
    r.meanAnomaly = 162.7059;
    r.meanMotion = 14.82974769;
    r.drag = 0.0000007;
    r.stabType = 1;
    return r;
}

struct HostileSet {
    const char* name;
    void (*spoil)(data::SatRecord&);
    bool sound;  // real lines expected (status 0)
};

const HostileSet Sets[] = {
    {"Sound", [](data::SatRecord&) {}, true},
    // A 64-hour orbit, as real catalogues hold (0.375 rev/day).
    {"SlowMolniyaLike",
     [](data::SatRecord& r) {
         r.meanMotion = 0.375;
         r.eccentricity = 0.7;
         r.inclination = 63.4;
         r.argPerigee = 270.0;
         r.drag = 0.0;
     },
     true},
    // A set whose line 2 was blank: every element zero.
    {"ZeroElements",
     [](data::SatRecord& r) {
         r.inclination = r.raan = r.eccentricity = r.argPerigee = r.meanAnomaly = r.meanMotion = r.drag = 0.0;
     },
     false},
    {"EverythingZero",
     [](data::SatRecord& r) {
         r.epoch = r.inclination = r.raan = r.eccentricity = r.argPerigee = r.meanAnomaly = r.meanMotion = r.drag = 0.0;
     },
     false},
    {"NegativeMeanMotion", [](data::SatRecord& r) { r.meanMotion = -15.0; }, false},
    {"NaNMeanMotion", [](data::SatRecord& r) { r.meanMotion = NaN; }, false},
    {"NaNEccentricity", [](data::SatRecord& r) { r.eccentricity = NaN; }, false},
    {"EccentricityOne", [](data::SatRecord& r) { r.eccentricity = 1.0; }, false},
    {"EccentricityOneAndAHalf", [](data::SatRecord& r) { r.eccentricity = 1.5; }, false},
    {"NaNInclination", [](data::SatRecord& r) { r.inclination = NaN; }, false},
    {"InfiniteDrag", [](data::SatRecord& r) { r.drag = Inf; }, false},
    {"NaNEpoch", [](data::SatRecord& r) { r.epoch = NaN; }, false},
    {"YearZeroEpoch", [](data::SatRecord& r) { r.epoch = 1721058.5; }, false},
    {"FarFutureEpoch", [](data::SatRecord& r) { r.epoch = 1e12; }, false},
    // A mean motion near zero with a huge perigee argument: the time bound of
    // a search is then out of reach; a half-day schedule ran for minutes
    // (found by fuzzing).
    {"MeanMotionNearZero",
     [](data::SatRecord& r) {
         r.eccentricity = 3.5776555606332605e-91;
         r.argPerigee = -4.00164343841422e+304;
         r.meanAnomaly = 4.021529366771897e-87;
         r.meanMotion = 8.167125430884631e-308;
         r.drag = 4.475938159536138e-91;
     },
     false},
    // An orbit through the earth (perigee 6600 km below the surface): the
    // track report's searches only ground on (found by fuzzing).
    {"OrbitThroughTheEarth",
     [](data::SatRecord& r) {
         r.inclination = 2.0868759118263e-311;
         r.raan = 1.7554210179495e-311;
         r.eccentricity = 0.9665809869765951;
     },
     false},
    // Drag that decays the orbit within hours: the decayed message.
    {"HugeDrag", [](data::SatRecord& r) { r.drag = 1e3; }, false},
    // A negative eccentricity with a near-zero mean motion: the mutual
    // window spun without a line.
    {"NegativeEccentricitySlow",
     [](data::SatRecord& r) {
         r.eccentricity = -0.124;
         r.meanMotion = 0.000249;
     },
     false},
    // Epoch 0 with a large drag: the equator crossing report wrote
    // gigabytes.
    {"EpochZeroWithDrag",
     [](data::SatRecord& r) {
         r.epoch = 0.0;
         r.drag = 2.6;
     },
     false},
};

// Every subcommand, from the station or a city, with a partner city or the
// satellite's group.
const char* const Subcommands[] = {
    "schedule --sat 1",
    "track --sat 1",
    "visual --sat 1",
    "mutual --sat 1 --partner 1",
    "eqx --sat 1",
    "grid --sat 1 --city 1",
    "groupgrid --group A",
};

void write_city(const Scratch& scratch) {
    data::CityRecord city{};
    data::set_field(city.name, "Paris");
    city.latitude = 48.8566;
    city.longitude = 357.6478;
    city.height = 35.0;
    data::set_field(city.groups, "A");
    const auto b = data::encode(city);
    scratch.write("cityfile", b.data(), b.size());
}

// The station and the one group city every report run here starts from.
void write_station_and_city(const Scratch& scratch) {
    scratch.write_station(station());
    write_city(scratch);
}

// The sample satellite in group A, as the group reports take it.
data::SatRecord group_satellite() {
    data::SatRecord rec = satellite();
    data::set_field(rec.groups, "A");
    return rec;
}

class HostileBatch : public ::testing::TestWithParam<HostileSet> {};

TEST_P(HostileBatch, EveryReportEndsWithLinesOrAMessage) {
    Scratch scratch;
    write_station_and_city(scratch);
    data::SatRecord rec = group_satellite();
    GetParam().spoil(rec);
    scratch.write_satellite(rec);
    for (const char* report : Subcommands) {
        SCOPED_TRACE(report);
        const ToolRun r = scratch.report(std::string(report) + " --epoch '21JAN2018 120000' --days 2");
        ASSERT_TRUE(ended_within_bounds(r));
        if (GetParam().sound) {
            EXPECT_EQ(r.status, 0) << r.err;
            if (std::string(report).rfind("visual", 0) != 0) {
                EXPECT_FALSE(r.out.empty());
            }
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 400);
            EXPECT_FALSE(r.err.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, HostileBatch, ::testing::ValuesIn(Sets),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Drag that takes the mean motion to zero within the run (14.8 rev/day
// falling by 5 a day): every report ends within its time bound with the
// lines it could compute and the reason it stopped; the mutual window, with
// a slower fall, wrote 51 lines and then searched for over 300 s.
TEST(HostileBatchDrag, MeanMotionFallingToZeroEndsTheRun) {
    Scratch scratch;
    write_station_and_city(scratch);
    data::SatRecord rec = group_satellite();
    rec.drag = -2.5;
    scratch.write_satellite(rec);
    for (const char* report : Subcommands) {
        SCOPED_TRACE(report);
        const ToolRun r = scratch.report(std::string(report) + " --epoch '21JAN2018 120000' --days 5");
        ASSERT_NE(r.status, TimedOut) << "the run did not end";
        EXPECT_LE(r.out.size(), OutputLimit);
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_FALSE(r.err.empty());
    }
}

// The SGP4 engine on sets whose B* (from the companion file) no real
// satellite has: every report ends with lines or a message. A set near
// decay gives positions that come and go (the orbit shrinks through the
// earth and the engine's periodic terms bring it out again): the mutual
// window's step search took a pass that ended before its start and stood
// still for ever (found by fuzzing the batch reports; B* 31.6 and the
// damaged node, eccentricity and perigee as the fuzzer left them).
// A set near decay gives positions that jump about between steps: the
// track and visual reports took refined crossings that were none and went
// back and forth in time for ever, first on crossings the refinement could
// not pin to the horizon, then on steps that jumped over whole passes
// (found the same way; B* 19, 18 and 18.9: the last one's orbit is past
// the instant its drag shrank it to a point, and came back).
struct BstarCase {
    const char* name;
    double bstar;
    int fuzzed_record;  // 0: the sound set; 1 to 4: as the fuzzer left it
};

class HostileBatchSgp4 : public ::testing::TestWithParam<BstarCase> {};

// The companion file with the set's row and the given B*.
void write_companion(const Scratch& scratch, const data::SatRecord& rec, double bstar) {
    data::OmmRecord row;
    row.objectName = "TEST";
    row.objectId = "2018-001A";
    row.epoch = rec.epoch;
    row.epochText = data::julian_to_iso_epoch(rec.epoch);
    row.meanMotion = rec.meanMotion;
    row.eccentricity = rec.eccentricity;
    row.inclination = rec.inclination;
    row.raOfAscNode = rec.raan;
    row.argOfPericenter = rec.argPerigee;
    row.meanAnomaly = rec.meanAnomaly;
    row.noradCatId = 99999;
    row.bstar = bstar;
    const std::string csv = data::write_omm_csv({row});
    scratch.write("kepfile.omm.csv", csv.data(), csv.size());
}

TEST_P(HostileBatchSgp4, EveryReportEnds) {
    Scratch scratch;
    write_station_and_city(scratch);
    data::SatRecord rec = group_satellite();
    if (GetParam().fuzzed_record == 1) {
        rec.raan = -1601998.2576;
        rec.eccentricity = 1.4294279809722856e-224;
        rec.argPerigee = 31.63358024902344;
    } else if (GetParam().fuzzed_record == 2) {
        rec.eccentricity = 2.0955377297437534e-303;
        rec.argPerigee = 4.671813504181e-310;
        rec.meanAnomaly = 162.70589999901276;
    } else if (GetParam().fuzzed_record == 3) {
        rec.eccentricity = 1.515574943690705e-309;
        rec.argPerigee = 7.437132091568024e-68;
        rec.meanAnomaly = 162.70589999999538;
    } else if (GetParam().fuzzed_record == 4) {
        rec.raan = -1.068834014455939e-143;
        rec.eccentricity = 8.811085941381e-310;
        rec.argPerigee = 2.082361006815264e-94;
        rec.meanAnomaly = 162.69533676353058;
    }
    scratch.write_satellite(rec);
    write_companion(scratch, rec, GetParam().bstar);
    for (const char* report : Subcommands) {
        SCOPED_TRACE(report);
        const ToolRun r = scratch.report(std::string(report) + " --engine sgp4 --epoch '21JAN2018 120000' --days 2");
        ASSERT_TRUE(ended_within_bounds(r));
        EXPECT_TRUE(r.status == 0 || (r.status == 1 && !r.err.empty())) << r.status << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, HostileBatchSgp4,
    ::testing::Values(BstarCase{"FuzzedNearDecayMutualWindow", 31.63357648001147, 1},
                      BstarCase{"FuzzedNearDecayTrack", 19.000005126029702, 2},
                      BstarCase{"FuzzedWreckedOrbitTrack", 18.000157713920384, 3},
                      BstarCase{"FuzzedOrbitRebornTrack", 18.88431168638253, 4}, BstarCase{"HugeBstar", 31.63, 0},
                      BstarCase{"HugeNegativeBstar", -31.63, 0},
                      // Decays within the run: the orbit shrinks through the earth in days.
                      BstarCase{"DecaysWithinTheRun", 0.05, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A set whose drag brings it down within the run: the SGP4 engine loses
// it, and the reports say it decayed (not that no crossing was found),
// after the passes it still made.
TEST(Sgp4Decay, ReportsSayTheSatelliteDecayed) {
    Scratch scratch;
    write_station_and_city(scratch);
    data::SatRecord rec = group_satellite();
    // Lower (ISS's height), where the model's drag with this B* brings it
    // down on 26 January at about 10 UTC.
    rec.meanMotion = 15.5419008;
    rec.eccentricity = 0.0003646;
    scratch.write_satellite(rec);
    write_companion(scratch, rec, 0.05);
    for (const char* report : {"schedule --sat 1", "track --sat 1", "visual --sat 1", "mutual --sat 1 --partner 1"}) {
        SCOPED_TRACE(report);
        const ToolRun r = scratch.report(std::string(report) + " --engine sgp4 --epoch '24JAN2018 000000' --days 3");
        ASSERT_TRUE(ended_within_bounds(r));
        EXPECT_EQ(r.err, "Satellite is decayed\n");
        EXPECT_EQ(r.status, 1);
    }
    // The schedule gives the passes before.
    const ToolRun r = scratch.report("schedule --sat 1 --engine sgp4 --epoch '24JAN2018 000000' --days 3");
    EXPECT_NE(r.out.find("26JAN18 0909"), std::string::npos) << r.out;
}

// A mean anomaly of 1.8e16 degrees: the phase in revolutions keeps only
// steps of 1/128 of a revolution, so the satellite jumps along its
// orbit and the elevation is no continuous curve. The track and visual
// reports' set search answered with a set before the pass it was to end,
// and the report went back and forth between one rise and that set for
// ever (found by fuzzing the batch reports; the node, inclination and
// perigee as the fuzzer left them).
TEST(HostileBatchJumps, ReportsOnAJumpingSatelliteEnd) {
    Scratch scratch;
    write_station_and_city(scratch);
    data::SatRecord rec = group_satellite();
    rec.inclination = -6.677018456228177e+153;
    rec.raan = 7.421448541977699e+97;
    rec.eccentricity = 1.7067188763673029e-251;
    rec.argPerigee = 3.8530803651825584e+107;
    rec.meanAnomaly = 1.7627966320706238e+16;
    rec.meanMotion = 2.0019531253455263;
    scratch.write_satellite(rec);
    for (const char* report : Subcommands) {
        SCOPED_TRACE(report);
        const ToolRun r = scratch.report(std::string(report) + " --epoch '21JAN2018 120000' --days 2");
        ASSERT_TRUE(ended_within_bounds(r));
        EXPECT_TRUE(r.status == 0 || (r.status == 1 && !r.err.empty())) << r.status << r.err;
    }
}

// The last second of the model years: lines up to the end of 2099 and a
// message, never a line of the next year ("01JAN00").
TEST(HostileBatchEpoch, RunsEndWithTheModelYears) {
    Scratch scratch;
    write_station_and_city(scratch);
    data::SatRecord rec = group_satellite();
    rec.epoch = 2488068.5;  // 31 Dec 2099
    rec.drag = 0.0;
    scratch.write_satellite(rec);
    for (const char* report : Subcommands) {
        SCOPED_TRACE(report);
        for (const char* epoch : {"31DEC2099 235959", "31DEC2099 120000"}) {
            const ToolRun r = scratch.report(std::string(report) + " --epoch '" + epoch + "' --days 2");
            ASSERT_NE(r.status, TimedOut);
            EXPECT_EQ(r.out.find("JAN00"), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("JAN2100"), std::string::npos) << r.out;
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "No lines after the model's last year, 2099\n");
        }
    }
}

// The elements' messages name what is wrong.
TEST(HostileBatchMessages, NameTheValue) {
    Scratch scratch;
    scratch.write_station(station());
    scratch.write("cityfile", "", 0);
    data::SatRecord rec = satellite();
    rec.meanMotion = -15.0;
    scratch.write_satellite(rec);
    const ToolRun r = scratch.report("schedule --sat 1 --epoch '21JAN2018 120000' --lines 3");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Satellite's elements cannot be used: error in Mean Motion (-15)\n");
}

// A B* no drag has, from the companion file, is named as B* (it was
// called an error in the epoch, with the epoch's value).
TEST(HostileBatchMessages, NameTheBstar) {
    for (const double bstar : {1e300, -1e6}) {
        Scratch scratch;
        write_station_and_city(scratch);
        const data::SatRecord rec = group_satellite();
        scratch.write_satellite(rec);
        write_companion(scratch, rec, bstar);
        const ToolRun r = scratch.report("schedule --engine sgp4 --sat 1 --epoch '21JAN2018 120000' --lines 3");
        EXPECT_EQ(r.status, 1);
        char expected[128];
        std::snprintf(expected, sizeof expected, "Satellite's elements cannot be used: error in B* (BSTAR) (%.8g)\n",
                      bstar);
        EXPECT_EQ(r.err, expected);
    }
}

// An orbit whose perigee lies a fraction of a kilometre under the surface
// shows 0 km, never "-0 km"; one clearly under it keeps its sign.
TEST(HostileBatchMessages, PerigeeNeverNegativeZero) {
    for (const double below : {0.2, 3.0}) {
        Scratch scratch;
        scratch.write_station(station());
        scratch.write("cityfile", "", 0);
        data::SatRecord rec = satellite();
        rec.drag = 0.0;
        // The classic engine's semi-major axis of the mean motion, and the
        // eccentricity that puts the perigee `below` km under its earth radius.
        const double period = 1.0 / rec.meanMotion;
        const double a = std::pow(period * period * 75369793000000.0, 0.3333333333333333);
        rec.eccentricity = 1.0 - (6378.166 - below) / a;
        scratch.write_satellite(rec);
        const ToolRun r = scratch.report("schedule --sat 1 --epoch '21JAN2018 120000' --lines 3");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("Satellite's orbit goes below the earth's surface: perigee ") +
                             (below < 0.5 ? "0" : "-3") + " km\n");
    }
}

// A station that is no place: the missing-file message, nothing computed.
TEST(HostileBatchStation, DamagedStationIsRefused) {
    struct Case {
        const char* name;
        double latitude, longitude, height;
    } cases[] = {{"NaNLatitude", NaN, 0.0, 46.0},        {"InfiniteLongitude", 51.0, Inf, 46.0},
                 {"NaNHeight", 51.0, 0.0, NaN},           {"HugeLatitude", 1e300, 0.0, 46.0},
                 {"NegativeInfiniteHeight", 51.0, 0.0, -Inf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        data::QthRecord q = station();
        q.latitude = c.latitude;
        q.longitude = c.longitude;
        q.height = c.height;
        scratch.write_station(q);
        scratch.write("cityfile", "", 0);
        scratch.write_satellite(satellite());
        for (const char* report : {"schedule", "track", "visual"}) {
            const ToolRun r = scratch.report(std::string(report) + " --sat 1 --epoch '21JAN2018 120000' --days 2");
            ASSERT_NE(r.status, TimedOut);
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.out.empty());
            EXPECT_EQ(r.err,
                      "kormelin-report: qth file selected not found: qthfile: the station's latitude, longitude or "
                      "height is not usable\n");
        }
    }
}

// A city that is no place is refused as an observer.
TEST(HostileBatchStation, DamagedCityIsRefused) {
    Scratch scratch;
    scratch.write_station(station());
    data::CityRecord city{};
    data::set_field(city.name, "NOWHERE");
    city.latitude = NaN;
    const auto b = data::encode(city);
    scratch.write("cityfile", b.data(), b.size());
    scratch.write_satellite(satellite());
    for (const char* report : {"schedule", "track"}) {
        const ToolRun r =
            scratch.report(std::string(report) + " --sat 1 --city NOWHERE --epoch '21JAN2018 120000' --days 2");
        ASSERT_NE(r.status, TimedOut);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(r.err, "kormelin-report: the city's latitude, longitude or height is not usable\n");
    }
}

// Numbers that are no numbers, and limits that say what is allowed.
TEST(HostileBatchArguments, RefusedWithTheAllowedRange) {
    Scratch scratch;
    scratch.write_station(station());
    write_city(scratch);
    scratch.write_satellite(satellite());
    struct Case {
        const char* arguments;
        const char* message;  // first line of the error output
    } cases[] = {
        {"schedule --sat 1 --epoch '21JAN2018 120000' --days nan",
         "kormelin-report: --days needs a number of days above 0 and at most 36525"},
        {"schedule --sat 1 --epoch '21JAN2018 120000' --days inf",
         "kormelin-report: --days needs a number of days above 0 and at most 36525"},
        {"schedule --sat 1 --epoch '21JAN2018 120000' --days 1e9",
         "kormelin-report: --days needs a number of days above 0 and at most 36525"},
        {"track --sat 1 --epoch '21JAN2018 120000' --days 1 --step nan",
         "kormelin-report: --step needs minutes above 0 and at most 1440"},
        {"schedule --sat 1 --epoch '21JAN2018 120000' --lines nan",
         "kormelin-report: --lines needs a whole number from 1 to 1000000000"},
        {"schedule --sat 1 --epoch '01JAN0001 000000' --lines 3",
         "kormelin-report: --epoch must lie in the years 1900 to 2099"},
        {"schedule --sat 1 --epoch '00JAN0000 000000' --lines 3",
         "kormelin-report: --epoch must lie in the years 1900 to 2099"},
        {"schedule --sat 1 --epoch '01JAN2100 000000' --lines 3",
         "kormelin-report: --epoch must lie in the years 1900 to 2099"},
        {"mutual --sat 1 --partner 1 --epoch '01JAN2100 000000' --lines 3",
         "kormelin-report: --epoch must lie in the years 1900 to 2099"},
        {"eqx --sat 1 --epoch '31DEC1899 000000' --lines 3",
         "kormelin-report: --epoch must lie in the years 1900 to 2099"},
        {"grid --sat 1 --epoch '01JAN2100 000000' --lines 3",
         "kormelin-report: --epoch must lie in the years 1900 to 2099"},
        {"groupgrid --epoch '31DEC1899 235959' --lines 3",
         "kormelin-report: --epoch must lie in the years 1900 to 2099"},
        {"eqx --sat 1 --epoch '21JAN2018 120000' --days 1e9",
         "kormelin-report: --days needs a number of days above 0 and at most 36525"},
        {"grid --sat 1 --epoch '21JAN2018 120000' --lines 0",
         "kormelin-report: --lines needs a whole number from 1 to 1000000000"},
        {"eqx --sat 1,2 --epoch '21JAN2018 120000' --lines 3",
         "kormelin-report: eqx takes one satellite: give --sat one number or name"},
        {"mutual --sat all --partner 1 --epoch '21JAN2018 120000' --lines 3",
         "kormelin-report: mutual takes one satellite: give --sat one number or name"},
        {"groupgrid --group Z --epoch '21JAN2018 120000' --lines 3", "kormelin-report: no satellite in group Z"},
        {"schedule --group Z --epoch '21JAN2018 120000' --lines 3", "kormelin-report: no satellite in group Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun r = scratch.report(c.arguments);
        ASSERT_NE(r.status, TimedOut);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
    }
    // An exponent is a number like any other.
    const ToolRun r = scratch.report("schedule --sat 1 --epoch '21JAN2018 120000' --days 5e-1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
}

}  // namespace
