#include "orbit/pass_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/element_readers.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/sidereal.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "data/tables.h"
#include "../../support/fixture_sets.h"

namespace {

constexpr double Now = 2458139.5;                 // 2018-01-21 00:00 UTC
constexpr std::int64_t NowSeconds = 1516492800;   // the same instant on the clock
constexpr double Second = 1.0 / 86400.0;

data::SatRecord satellite(const char* name) {
    data::SatRecord rec = testing_support::fixture_satellite(name);
    EXPECT_NE(rec.name[0], 0) << name;
    return rec;
}

struct Observer {
    const char* name;
    double latitude;   // deg north
    double longitude;  // deg west
    double height;     // m
};

constexpr Observer Amsterdam{"Amsterdam", 52.37, -4.89, 0.0};
constexpr Observer Sydney{"Sydney", -33.87, -151.21, 40.0};

class PassSearch : public ::testing::Test {
protected:
    void SetUp() override {
        platform::clock_use_virtual(NowSeconds);
        platform::clear_keys();
        screen::reset_default_model();
        screen::reset_run_state();
        screen::MenuCode = 5;  // nothing printed unless a test asks
        screen::ReportKeyHook = nullptr;
    }
    void TearDown() override {
        screen::ReportKeyHook = nullptr;
        platform::clear_keys();
        screen::reset_run_state();
        screen::reset_default_model();
    }

    static void use_observer(const Observer& o) {
        data::Qth.latitude = o.latitude;
        data::Qth.longitude = o.longitude;
        data::Qth.height = o.height;
        screen::set_observer(o.latitude, o.longitude, o.height);
    }

    // The model at t as a caller sets it up: elements prepared there, a
    // mode-1 propagation without step.
    static void place(const data::SatRecord& rec, double t) {
        screen::DefaultModel.time = t;
        screen::DefaultModel.step = 0.0;
        orbit::prepare_elements(screen::DefaultModel, rec);
        orbit::propagate(screen::DefaultModel, orbit::Full, rec);
    }
};

// ---------------------------------------------------------------------------
// Brute force: the sign of the elevation second by second.

struct ScannedPass {
    double aos;  // first second above the horizon
    double los;  // first second below it again
    double max_elevation;
};

// The reference model: the elements prepared at the start of each
// revolution, which is what a caller stepping through time gets (the
// search's coarse steps prepare them again after each revolution boundary).
class ModelScan {
public:
    explicit ModelScan(const data::SatRecord& rec) : rec_(rec) {}

    double elevation(double t) {
        const double dt = t - rec_.epoch;
        const double count = (rec_.drag * dt + rec_.meanMotion) * dt + rec_.meanAnomaly * 0.002777777777777778;
        if (std::floor(count) != prepared_revolution_) {
            prepared_revolution_ = std::floor(count);
            screen::DefaultModel.time = t - (count - prepared_revolution_) / rec_.meanMotion;
            orbit::prepare_elements(screen::DefaultModel, rec_);
        }
        screen::DefaultModel.time = t;
        screen::DefaultModel.step = 0.0;
        orbit::propagate(screen::DefaultModel, orbit::Full, rec_);
        return screen::DefaultModel.state.elevation;
    }

private:
    const data::SatRecord& rec_;
    double prepared_revolution_ = -1e300;
};

// Elevation at t with the elements prepared at another instant.
double elevation_prepared_at(const data::SatRecord& rec, double t, double prepared) {
    screen::DefaultModel.time = prepared;
    orbit::prepare_elements(screen::DefaultModel, rec);
    screen::DefaultModel.time = t;
    screen::DefaultModel.step = 0.0;
    orbit::propagate(screen::DefaultModel, orbit::Full, rec);
    return screen::DefaultModel.state.elevation;
}

// Every pass between t0 and t1 at one-second resolution. The scan may take
// longer steps where the elevation cannot reach zero before the next sample:
// the line of sight turns at most v/range rad/s, v bounding the satellite's
// speed over the earth-fixed frame, and while the step keeps v * dt below
// half the range the range stays above half its value; a step of
// |elevation| * range / (2 v) therefore never jumps over a sign change, and
// near the horizon the scan is the plain 1-second scan. This is equivalent
// to a 1-second scan everywhere and 10 to 100 times faster.
std::vector<ScannedPass> scan_passes(const data::SatRecord& rec, double t0, double t1) {
    screen::DefaultModel.time = t0;
    orbit::prepare_elements(screen::DefaultModel, rec);
    const double a = screen::DefaultModel.elements.semi_major_axis;
    const double e = rec.eccentricity;
    constexpr double mu = 398600.8;  // km^3/s^2, a little above the model's own
    const double v_perigee = std::sqrt(mu * (2.0 / (a * (1.0 - e)) - 1.0 / a));
    const double v = 1.05 * (v_perigee + 7.292115853e-05 * a * (1.0 + e));

    ModelScan model(rec);
    std::vector<ScannedPass> passes;
    double t = t0;
    double el = model.elevation(t);
    bool up = el > 0.0;
    ScannedPass current{up ? t0 : 0.0, 0.0, el};
    while (t < t1) {
        const double range = screen::DefaultModel.state.range;
        double step = std::fabs(el) * 0.017453292519943295 * range / (2.0 * v);
        step = std::clamp(std::floor(step), 1.0, 120.0);
        t = t + step * Second;
        el = model.elevation(t);
        const bool now_up = el > 0.0;
        if (now_up) current.max_elevation = std::max(current.max_elevation, el);
        if (now_up && !up) current = {t, 0.0, el};
        if (!now_up && up) {
            current.los = t;
            passes.push_back(current);
        }
        up = now_up;
    }
    if (up) {
        current.los = t;
        passes.push_back(current);
    }
    return passes;
}

// ---------------------------------------------------------------------------
// next_pass against the scan.

struct ComparisonCase {
    const char* satellite;
    Observer observer;
    bool has_passes = true;
};

struct Comparison {
    int passes = 0;
    double worst_seconds = 0.0;    // largest |AOS or LOS - scanned crossing|
    double worst_reference = 0.0;  // largest |elevation| at AOS or LOS in the reference model
    double worst_own_los = 0.0;    // largest |elevation| the search itself had at LOS
    std::vector<std::string> misses;
    std::vector<std::string> errors;
};

// The search prepares the elements at its own instants, never more than a
// revolution and a quarter away from the crossing (coarse steps after each
// revolution boundary, the predictor at its estimate, which may lie in the
// next revolution). Whatever instant it was, the elevation it saw at t lies
// between those of the two extremes (the elements drift linearly): the
// crossing criterion holds when that interval reaches the 0.25 deg band.
bool within_crossing_band(const data::SatRecord& rec, double t, double reference) {
    const double span = 1.25 / rec.meanMotion;
    const double before = elevation_prepared_at(rec, t, t - span);
    const double after = elevation_prepared_at(rec, t, t + span);
    const double lo = std::min({before, after, reference});
    const double hi = std::max({before, after, reference});
    return lo <= orbit::CrossingElevation && hi >= -orbit::CrossingElevation;
}

// The longest step the search takes below the horizon near t (coarse
// factor 15): a pass shorter than it can fall between two steps.
double coarse_step(const data::SatRecord& rec, double t) {
    screen::DefaultModel.time = t;
    screen::DefaultModel.step = 0.0;
    orbit::prepare_elements(screen::DefaultModel, rec);
    orbit::propagate(screen::DefaultModel, orbit::Fast, rec);
    return screen::DefaultModel.state.radius * screen::DefaultModel.elements.search_step_scale * 15.0;
}

// Drives next_pass as the status panel does: the next search starts when
// the clock has passed the LOS.
Comparison compare_with_scan(const data::SatRecord& rec, double days) {
    // Three days back catch a long pass in progress at the start.
    const std::vector<ScannedPass> scanned = scan_passes(rec, Now - 3.0, Now + days + 3.0);
    Comparison c;
    double now = Now;
    orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
    std::size_t next = 0;
    while (next < scanned.size() && scanned[next].los <= now) ++next;
    int repeats = 0;
    char text[200];
    if (next == scanned.size() || scanned[next].aos >= Now + days) {
        // No pass in the window: none may be reported in it either.
        ModelScan(rec).elevation(now);
        double now_out = 0.0;
        std::int64_t aos_clock = 0, los_clock = 0;
        const int status = screen::next_pass(rec, now_out, pass, aos_clock, los_clock, NowSeconds, 12);
        if (status == orbit::PassFound && pass.aos < Now + days) {
            std::snprintf(text, sizeof text, "invented %.6f-%.6f", pass.aos, pass.los);
            c.errors.push_back(text);
        }
        return c;
    }
    while (now < Now + days && next < scanned.size() && scanned[next].aos < Now + days) {
        ModelScan model(rec);
        model.elevation(now);
        double now_out = 0.0;
        std::int64_t aos_clock = 0, los_clock = 0;
        const int status = screen::next_pass(rec, now_out, pass, aos_clock, los_clock, NowSeconds, 12);
        const double own_los_elevation = screen::DefaultModel.state.elevation;
        if (status != orbit::PassFound || now_out != now || screen::DefaultModel.time != now) {
            std::snprintf(text, sizeof text, "status %d at %.6f", status, now);
            c.errors.push_back(text);
            break;
        }
        // The previous pass once more: with the search's own elements the
        // satellite has not set yet; the panel asks again a little later.
        if (next > 0 && pass.los <= scanned[next - 1].los + 0.25 * (scanned[next].aos - scanned[next - 1].los) &&
            pass.aos < scanned[next - 1].los) {
            if (++repeats > 20) {
                c.errors.push_back("the same pass again and again");
                break;
            }
            now = now + 10.0 * Second;
            continue;
        }
        repeats = 0;

        // The scanned pass it must be: the one in progress or the next; a
        // pass the search stepped over shows up as a later match.
        std::size_t k = next;
        while (k + 1 < scanned.size() && pass.aos > scanned[k].los) ++k;
        for (std::size_t j = next; j < k; ++j) {
            std::snprintf(text, sizeof text, "%s: pass %.6f-%.6f max %.3f deg", rec.name, scanned[j].aos,
                          scanned[j].los, scanned[j].max_elevation);
            if (scanned[j].max_elevation <= orbit::CrossingElevation ||
                scanned[j].los - scanned[j].aos < coarse_step(rec, scanned[j].aos))
                c.misses.push_back(text);
            else
                c.errors.push_back(std::string("missed ") + text);
        }
        const ScannedPass& s = scanned[k];
        // On the same crossing: nearer to it than half the pass or the gap.
        const double gap_before = k > 0 ? s.aos - scanned[k - 1].los : 1e9;
        const double gap_after = k + 1 < scanned.size() ? scanned[k + 1].aos - s.los : 1e9;
        const double half_pass = (s.los - s.aos) / 2.0;
        const double d_aos = pass.aos - (s.aos - 0.5 * Second);
        const double d_los = pass.los - (s.los - 0.5 * Second);
        const double el_aos = ModelScan(rec).elevation(pass.aos);
        const double el_los = ModelScan(rec).elevation(pass.los);
        if (std::getenv("PASS_DEBUG"))
            std::printf("  alg %.6f %.6f  scan %.6f %.6f max %.2f  el %.3f %.3f own %.3f  now %.6f\n", pass.aos,
                        pass.los, s.aos, s.los, s.max_elevation, el_aos, el_los, own_los_elevation, now);
        const bool same_aos = std::fabs(d_aos) < std::min(half_pass, gap_before / 2.0);
        const bool same_los = std::fabs(d_los) < std::min(half_pass, gap_after / 2.0);
        const bool band_aos = within_crossing_band(rec, pass.aos, el_aos);
        const bool band_los = within_crossing_band(rec, pass.los, el_los);
        if (!same_aos || !same_los || !band_aos || !band_los || own_los_elevation > orbit::CrossingElevation) {
            std::snprintf(text, sizeof text,
                          "%s: found %.6f-%.6f (el %.3f %.3f, own LOS %.3f) for %.6f-%.6f", rec.name, pass.aos,
                          pass.los, el_aos, el_los, own_los_elevation, s.aos, s.los);
            c.errors.push_back(text);
        }
        c.worst_seconds = std::max({c.worst_seconds, std::fabs(d_aos) * 86400.0, std::fabs(d_los) * 86400.0});
        c.worst_reference = std::max({c.worst_reference, std::fabs(el_aos), std::fabs(el_los)});
        c.worst_own_los = std::max(c.worst_own_los, own_los_elevation);
        ++c.passes;
        now = std::max(pass.los, s.los) + Second;
        next = k + 1;
    }
    return c;
}

class NextPassAgainstScan : public PassSearch, public ::testing::WithParamInterface<ComparisonCase> {};

TEST_P(NextPassAgainstScan, FindsTheSamePassesAsASecondBySecondScan) {
    const ComparisonCase& tc = GetParam();
    const data::SatRecord rec = satellite(tc.satellite);
    use_observer(tc.observer);
    for (const bool slow : {false, true}) {
        screen::reset_default_model();
        use_observer(tc.observer);
        screen::SlowMode = slow;
        const Comparison c = compare_with_scan(rec, 7.0);
        std::printf("[ pass    ] %-13s %-9s %s: %3d passes, worst %5.1f s, |el| reference %.3f, own LOS %.3f deg\n",
                    tc.satellite, tc.observer.name, slow ? "slow" : "fast", c.passes, c.worst_seconds,
                    c.worst_reference, c.worst_own_los);
        // Grazing passes that never climb above the crossing band may be
        // stepped over: the search works on the horizon plane through the
        // observer's geocentric vertical, up to 0.19 deg off the elevation's.
        for (const std::string& m : c.misses) std::printf("[ grazing ] %s\n", m.c_str());
        for (const std::string& m : c.errors) ADD_FAILURE() << (slow ? "slow: " : "fast: ") << m;
        EXPECT_EQ(c.passes > 0, tc.has_passes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealSatellites, NextPassAgainstScan,
    ::testing::Values(ComparisonCase{"ISS (ZARYA)", Amsterdam}, ComparisonCase{"ISS (ZARYA)", Sydney},
                      ComparisonCase{"NOAA 19", Amsterdam}, ComparisonCase{"NOAA 19", Sydney},
                      ComparisonCase{"JAS-2", Amsterdam}, ComparisonCase{"JAS-2", Sydney},
                      ComparisonCase{"HST", Sydney}, ComparisonCase{"MOLNIYA 1-91", Amsterdam},
                      ComparisonCase{"MOLNIYA 1-91", Sydney, false}, ComparisonCase{"GPS BIIR-2", Amsterdam},
                      ComparisonCase{"GPS BIIR-2", Sydney}, ComparisonCase{"MMS 1", Amsterdam},
                      ComparisonCase{"MMS 1", Sydney}, ComparisonCase{"CLUSTER II", Amsterdam},
                      ComparisonCase{"CLUSTER II", Sydney}),
    [](const ::testing::TestParamInfo<ComparisonCase>& p) {
        std::string n = std::string(p.param.satellite) + "_" + p.param.observer.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Satellites without a pass: recognised in advance, or the search is bounded.

struct NoPassCase {
    const char* name;
    const char* satellite;
    double latitude;           // deg north
    double longitude_offset;   // deg, from the sub-satellite point at Now (NaN: the longitude below)
    double longitude;          // deg west
    int status;
};

class NoPass : public PassSearch, public ::testing::WithParamInterface<NoPassCase> {};

TEST_P(NoPass, EndsWithItsReason) {
    const NoPassCase& tc = GetParam();
    const data::SatRecord rec = satellite(tc.satellite);
    for (const bool slow : {false, true}) {
        screen::reset_default_model();
        screen::SlowMode = slow;
        double longitude = tc.longitude;
        if (!std::isnan(tc.longitude_offset)) {
            use_observer({"here", tc.latitude, 0.0, 0.0});
            place(rec, Now);
            orbit::satellite_subpoint(screen::DefaultModel);
            longitude = screen::DefaultModel.state.subsat_longitude + tc.longitude_offset;
        }
        use_observer({"here", tc.latitude, longitude, 0.0});
        place(rec, Now);
        double now = 0.0;
        orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
        std::int64_t aos_clock = 0, los_clock = 0;
        const int status = screen::next_pass(rec, now, pass, aos_clock, los_clock, NowSeconds, 12);
        EXPECT_EQ(status, tc.status) << (slow ? "slow" : "fast");
        EXPECT_EQ(now, Now);
        EXPECT_EQ(screen::DefaultModel.time, Now);
        EXPECT_EQ(screen::DefaultModel.step, 0.0);
        if (tc.status == orbit::PassNeverRises) {
            EXPECT_EQ(pass.aos, orbit::NoPassTime);
            EXPECT_EQ(pass.los, orbit::NoPassTime);
        } else {
            // The bound: the caller may search again from there.
            EXPECT_GE(std::max(std::fabs(pass.los - Now), std::fabs(pass.aos - Now)), orbit::SearchLimitDays);
            EXPECT_LT(std::fabs(pass.los - Now), orbit::SearchLimitDays + 2.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoPass,
    ::testing::Values(
        // Highest latitude 28.5 deg, footprint 22.8 deg: never above 51.3 deg.
        NoPassCase{"LowInclinationFromAmsterdam", "HST", 52.37, NAN, -4.89, orbit::PassNeverRises},
        // An almost equatorial orbit from a high latitude.
        NoPassCase{"EquatorialFromOslo", "LAPAN-A2", 59.91, NAN, -10.75, orbit::PassNeverRises},
        NoPassCase{"EquatorialFromTheSouthPole", "LAPAN-A2", -90.0, NAN, 0.0, orbit::PassNeverRises},
        // A geostationary satellite overhead never sets, one on the far
        // side never rises: the geometry allows both, only the bound ends them.
        NoPassCase{"GeostationaryOverhead", "GOES 16", 0.0, 0.0, 0.0, orbit::PassBeyondLimit},
        NoPassCase{"GeostationaryOnTheFarSide", "GOES 16", 0.0, 180.0, 0.0, orbit::PassBeyondLimit}),
    [](const ::testing::TestParamInfo<NoPassCase>& p) { return std::string(p.param.name); });

TEST_F(PassSearch, RisePossibleForVisibleOrbits) {
    struct Case {
        const char* satellite;
        Observer observer;
    };
    const Case cases[] = {{"ISS (ZARYA)", Amsterdam}, {"HST", Sydney}, {"LAPAN-A2", {"Quito", -0.18, 78.47, 2850.0}},
                          {"MOLNIYA 1-91", Sydney}, {"GOES 16", Amsterdam}};
    for (const Case& c : cases) {
        const data::SatRecord rec = satellite(c.satellite);
        use_observer(c.observer);
        place(rec, Now);
        EXPECT_TRUE(orbit::rise_possible(screen::DefaultModel, rec)) << c.satellite << " from " << c.observer.name;
    }
}

// ---------------------------------------------------------------------------
// Keys during the search.

int HookCalls = 0;
void stop_key_handler() {
    ++HookCalls;
    platform::read_key();
    screen::RunState = 0;
}

struct KeyCase {
    const char* name;
    bool menu_busy;
    bool hook;
    int status;
    bool key_left;
    int hook_calls;  // at least
};

class KeysDuringSearch : public PassSearch, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeysDuringSearch, ReturnOrHandOver) {
    const KeyCase& tc = GetParam();
    const data::SatRecord rec = satellite("ISS (ZARYA)");
    for (const bool slow : {false, true}) {
        screen::reset_default_model();
        screen::reset_run_state();
        screen::MenuCode = 5;
        screen::SlowMode = slow;
        screen::MenuBusy = tc.menu_busy;
        HookCalls = 0;
        screen::ReportKeyHook = tc.hook ? stop_key_handler : nullptr;
        platform::clear_keys();
        platform::push_key('x');
        use_observer(Amsterdam);
        place(rec, Now);
        double now = 0.0;
        orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
        std::int64_t aos_clock = 7, los_clock = 7;
        const int status = screen::next_pass(rec, now, pass, aos_clock, los_clock, NowSeconds, 12);
        EXPECT_EQ(status, tc.status) << (slow ? "slow" : "fast");
        EXPECT_EQ(!platform::key_queue_empty(), tc.key_left);
        EXPECT_GE(HookCalls, tc.hook_calls);
        EXPECT_EQ(screen::DefaultModel.time, Now);
        if (tc.status == orbit::PassSearchStopped) {
            EXPECT_EQ(pass.aos, orbit::PassSearchFromNow);
            EXPECT_EQ(aos_clock, 7);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeysDuringSearch,
    ::testing::Values(KeyCase{"MenuReadsTheKey", true, false, orbit::PassSearchStopped, true, 0},
                      KeyCase{"MenuBeforeReportHandler", true, true, orbit::PassSearchStopped, true, 0},
                      KeyCase{"ReportHandlerStops", false, true, orbit::PassSearchStopped, false, 1},
                      KeyCase{"NoHandlerYet", false, false, orbit::PassFound, true, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// find_crossing's contract with its callers.

struct CrossingCase {
    const char* name;
    bool slow;
    int direction;
};

class FindCrossing : public PassSearch, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(FindCrossing, LeavesTheCrossingAndRestoresTheStep) {
    const CrossingCase& tc = GetParam();
    const data::SatRecord rec = satellite("ISS (ZARYA)");
    screen::SlowMode = tc.slow;
    use_observer(Amsterdam);
    // 2458139.532: inside the pass that begins at 2458139.5284.
    const double start = tc.direction > 0 ? Now : 2458139.532;
    place(rec, start);
    screen::DefaultModel.search.direction = static_cast<std::int16_t>(tc.direction);
    screen::DefaultModel.search.start = start;
    screen::DefaultModel.step = 0.0123;
    EXPECT_EQ(screen::find_crossing(rec), orbit::CrossingFound);
    if (screen::DefaultModel.time < start) {
        // The predictor may place a rise search on the rise of the
        // revolution in progress, before the start; callers then search
        // again from the start by steps.
        screen::DefaultModel.time = start;
        screen::DefaultModel.search.resumed = 1;
        screen::DefaultModel.step = 0.0;
        orbit::prepare_elements(screen::DefaultModel, rec);
        orbit::propagate(screen::DefaultModel, orbit::Full, rec);
        screen::DefaultModel.step = 0.0123;
        EXPECT_EQ(screen::find_crossing(rec), orbit::CrossingFound);
    }
    EXPECT_EQ(screen::DefaultModel.step, 0.0123);
    EXPECT_EQ(screen::DefaultModel.search.resumed, 0);
    EXPECT_GE(screen::DefaultModel.state.elevation, 0.0);
    EXPECT_LE(screen::DefaultModel.state.elevation, orbit::CrossingElevation);
    EXPECT_GT(screen::DefaultModel.time, start);
    EXPECT_LT(screen::DefaultModel.time, start + 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindCrossing,
                         ::testing::Values(CrossingCase{"Rise", false, 1}, CrossingCase{"RiseSlow", true, 1},
                                           CrossingCase{"Set", false, -1}, CrossingCase{"SetSlow", true, -1}),
                         [](const ::testing::TestParamInfo<CrossingCase>& p) { return std::string(p.param.name); });

// horizon_height against the propagated position: at the eccentric anomaly
// of DefaultModel.time it is the height of the satellite over the observer's
// horizon plane (up to the sidereal rates of the two, 1e-9 apart).
TEST_F(PassSearch, HorizonHeightMatchesThePropagatedPosition) {
    const char* names[] = {"ISS (ZARYA)", "MOLNIYA 1-91", "GPS BIIR-2", "MMS 1"};
    use_observer(Amsterdam);
    for (const char* name : names) {
        const data::SatRecord rec = satellite(name);
        for (const double t : {Now, Now + 0.3, Now + 2.7}) {
            place(rec, t);
            const orbit::PreparedElementsRecord& p = screen::DefaultModel.elements;
            const double tau = p.mean_motion * 6.28318530718;
            screen::DefaultModel.search.perigee_time = t - screen::DefaultModel.state.mean_anomaly / tau;
            const orbit::PredictorRevolution rev{
                rec.eccentricity, screen::DefaultModel.state.sidereal_angle - screen::DefaultModel.observer.longitude * 0.01745329252,
                (screen::DefaultModel.search.perigee_time - t) * orbit::PredictorEarthRotation};
            const orbit::HorizonHeight h = orbit::horizon_height(screen::DefaultModel, screen::DefaultModel.state.eccentric_anomaly, rev);
            const orbit::ObserverSite& o = screen::DefaultModel.observer;
            const orbit::Vec3& r = screen::DefaultModel.state.position;
            const double up = (r.x * o.cos_longitude + r.y * o.neg_sin_longitude) * o.cos_latitude + r.z * o.sin_latitude;
            EXPECT_NEAR(h.height, up - o.horizon_distance, 0.5) << name << " at " << t;
        }
    }
}

TEST_F(PassSearch, SkipRevolutionMovesToTheMiddleOfTheNextRevolution) {
    const data::SatRecord rec = satellite("ISS (ZARYA)");
    use_observer(Amsterdam);
    place(rec, Now);
    const double n = screen::DefaultModel.elements.mean_motion;
    screen::DefaultModel.search.perigee_time = Now - screen::DefaultModel.state.mean_anomaly / (n * 6.28318530718);
    const double whole = screen::DefaultModel.state.whole_orbits;
    orbit::skip_revolution(screen::DefaultModel, rec);
    EXPECT_NEAR(screen::DefaultModel.time, screen::DefaultModel.search.perigee_time + 1.5 / n, 1e-9);
    EXPECT_EQ(screen::DefaultModel.state.whole_orbits, whole + 1.0);
    EXPECT_NEAR(screen::DefaultModel.state.mean_anomaly, 3.14159, 0.01);
    EXPECT_NEAR(screen::DefaultModel.state.sidereal_angle,
                orbit::sidereal_angle_at(screen::DefaultModel.time, screen::DefaultModel.year_start, screen::DefaultModel.year_start_angle),
                1e-12);
}

// A search that starts on the horizon plane takes no step: the start is the
// crossing, whichever way the search looks and whatever the mode.
struct OnThePlaneCase {
    const char* name;
    int direction;
    bool slow;
};

class StartOnThePlane : public PassSearch, public ::testing::WithParamInterface<OnThePlaneCase> {};

TEST_P(StartOnThePlane, IsTheCrossing) {
    const OnThePlaneCase& tc = GetParam();
    const data::SatRecord rec = satellite("ISS (ZARYA)");
    screen::SlowMode = tc.slow;
    use_observer(Amsterdam);
    place(rec, Now);
    screen::DefaultModel.state.horizon_product = 0.0;
    screen::DefaultModel.search.direction = static_cast<std::int16_t>(tc.direction);
    screen::DefaultModel.search.start = Now;
    screen::DefaultModel.search.resumed = 0;
    screen::DefaultModel.step = 0.0123;
    screen::DefaultModel.search.propagations = 0;
    EXPECT_EQ(screen::find_crossing(rec), orbit::CrossingFound);
    EXPECT_EQ(screen::DefaultModel.time, Now);
    EXPECT_EQ(screen::DefaultModel.search.propagations, 1u) << "only the look angles of the start";
    EXPECT_EQ(screen::DefaultModel.step, 0.0123);
    EXPECT_EQ(screen::DefaultModel.search.resumed, 0);
    EXPECT_GE(screen::DefaultModel.state.elevation, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartOnThePlane,
                         ::testing::Values(OnThePlaneCase{"Rise", 1, false}, OnThePlaneCase{"RiseSlow", 1, true},
                                           OnThePlaneCase{"Set", -1, false}, OnThePlaneCase{"SetSlow", -1, true}),
                         [](const ::testing::TestParamInfo<OnThePlaneCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// What next_pass prints, and for whom it prints nothing.

TEST_F(PassSearch, NextPassPrintsTheTimesUnlessRealTimeMapOrGroup) {
    const data::SatRecord rec = satellite("ISS (ZARYA)");
    use_observer(Amsterdam);
    for (const int menu : {0, 4, 5}) {
        platform::clear_screen();
        screen::MenuCode = static_cast<std::int16_t>(menu);
        place(rec, Now);
        double now = 0.0;
        orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
        std::int64_t aos_clock = 0, los_clock = 0;
        ASSERT_EQ(screen::next_pass(rec, now, pass, aos_clock, los_clock, NowSeconds, 12), orbit::PassFound);
        EXPECT_EQ(aos_clock, NowSeconds + static_cast<std::int64_t>(std::floor((pass.aos - Now) * 86400.0)));
        EXPECT_EQ(los_clock, NowSeconds + static_cast<std::int64_t>(std::floor((pass.los - Now) * 86400.0)));
        char row12[29] = {}, row13[29] = {}, row14[8] = {};
        platform::read_text(12, 6, 28, row12);
        platform::read_text(13, 6, 28, row13);
        platform::read_text(14, 11, 7, row14);
        if (menu == 0) {
            const std::string aos = platform::clock_text(platform::utc_fields(aos_clock)).substr(0, 24) + " UTC";
            const std::string los = platform::clock_text(platform::utc_fields(los_clock)).substr(0, 24) + " UTC";
            char minutes[16];
            std::snprintf(minutes, sizeof minutes, "%7.2f", (los_clock - aos_clock) / 60.0);
            EXPECT_EQ(std::string(row12), aos);
            EXPECT_EQ(std::string(row13), los);
            EXPECT_EQ(std::string(row14), minutes);
            EXPECT_EQ(aos.substr(0, 11), "Sun Jan 21 ");
        } else {
            EXPECT_EQ(std::string(row12), std::string(28, ' ')) << menu;
            EXPECT_EQ(std::string(row14), std::string(7, ' ')) << menu;
        }
    }
}

}  // namespace
