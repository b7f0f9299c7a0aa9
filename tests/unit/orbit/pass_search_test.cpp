#include "orbit/pass_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editors/element_readers.h"
#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/run_state.h"
#include "shell/tables.h"

namespace {

constexpr double Now = 2458139.5;                 // 2018-01-21 00:00 UTC
constexpr std::int64_t NowSeconds = 1516492800;   // the same instant on the clock
constexpr double Second = 1.0 / 86400.0;

shell::SatRecord satellite(const char* name) {
    const std::string path = std::string(KORMELIN_FIXTURES) + "/mixed.tle";
    std::FILE* in = std::fopen(path.c_str(), "r");
    EXPECT_NE(in, nullptr) << path;
    shell::SatRecord rec{};
    while (in != nullptr) {
        shell::SatRecord r{};
        const int status = editors::read_nasa_set(in, r);
        if (status == editors::EndOfInput) break;
        if (status == editors::SetRead && std::strncmp(r.name, name, std::strlen(name)) == 0) {
            rec = r;
            break;
        }
    }
    if (in != nullptr) std::fclose(in);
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
        orbit::reset_orbit_state();
        shell::reset_run_state();
        shell::MenuCode = 5;  // nothing printed unless a test asks
        orbit::ReportKeyHook = nullptr;
    }
    void TearDown() override {
        orbit::ReportKeyHook = nullptr;
        platform::clear_keys();
        shell::reset_run_state();
        orbit::reset_orbit_state();
    }

    static void use_observer(const Observer& o) {
        shell::Qth.latitude = o.latitude;
        shell::Qth.longitude = o.longitude;
        shell::Qth.height = o.height;
        orbit::set_observer(o.latitude, o.longitude, o.height);
    }

    // The model at t as a caller sets it up: elements prepared there, a
    // mode-1 propagation without step.
    static void place(const shell::SatRecord& rec, double t) {
        orbit::ModelTime = t;
        orbit::ModelStep = 0.0;
        orbit::prepare_elements(rec);
        orbit::propagate(orbit::Full, rec);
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
    explicit ModelScan(const shell::SatRecord& rec) : rec_(rec) {}

    double elevation(double t) {
        const double dt = t - rec_.epoch;
        const double count = (rec_.drag * dt + rec_.meanMotion) * dt + rec_.meanAnomaly * 0.002777777777777778;
        if (std::floor(count) != prepared_revolution_) {
            prepared_revolution_ = std::floor(count);
            orbit::ModelTime = t - (count - prepared_revolution_) / rec_.meanMotion;
            orbit::prepare_elements(rec_);
        }
        orbit::ModelTime = t;
        orbit::ModelStep = 0.0;
        orbit::propagate(orbit::Full, rec_);
        return orbit::SatState.elevation;
    }

private:
    const shell::SatRecord& rec_;
    double prepared_revolution_ = -1e300;
};

// Elevation at t with the elements prepared at another instant.
double elevation_prepared_at(const shell::SatRecord& rec, double t, double prepared) {
    orbit::ModelTime = prepared;
    orbit::prepare_elements(rec);
    orbit::ModelTime = t;
    orbit::ModelStep = 0.0;
    orbit::propagate(orbit::Full, rec);
    return orbit::SatState.elevation;
}

// Every pass between t0 and t1 at one-second resolution. The scan may take
// longer steps where the elevation cannot reach zero before the next sample:
// the line of sight turns at most v/range rad/s, v bounding the satellite's
// speed over the earth-fixed frame, and while the step keeps v * dt below
// half the range the range stays above half its value; a step of
// |elevation| * range / (2 v) therefore never jumps over a sign change, and
// near the horizon the scan is the plain 1-second scan. This is equivalent
// to a 1-second scan everywhere and 10 to 100 times faster.
std::vector<ScannedPass> scan_passes(const shell::SatRecord& rec, double t0, double t1) {
    orbit::ModelTime = t0;
    orbit::prepare_elements(rec);
    const double a = orbit::PreparedElements.semi_major_axis;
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
        const double range = orbit::SatState.range;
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
bool within_crossing_band(const shell::SatRecord& rec, double t, double reference) {
    const double span = 1.25 / rec.meanMotion;
    const double before = elevation_prepared_at(rec, t, t - span);
    const double after = elevation_prepared_at(rec, t, t + span);
    const double lo = std::min({before, after, reference});
    const double hi = std::max({before, after, reference});
    return lo <= orbit::CrossingElevation && hi >= -orbit::CrossingElevation;
}

// The longest step the search takes below the horizon near t (coarse
// factor 15): a pass shorter than it can fall between two steps.
double coarse_step(const shell::SatRecord& rec, double t) {
    orbit::ModelTime = t;
    orbit::ModelStep = 0.0;
    orbit::prepare_elements(rec);
    orbit::propagate(orbit::Fast, rec);
    return orbit::SatState.radius * orbit::PreparedElements.search_step_scale * 15.0;
}

// Drives next_pass as the status panel does: the next search starts when
// the clock has passed the LOS.
Comparison compare_with_scan(const shell::SatRecord& rec, double days) {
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
        const int status = orbit::next_pass(rec, now_out, pass, aos_clock, los_clock, NowSeconds, 12);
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
        const int status = orbit::next_pass(rec, now_out, pass, aos_clock, los_clock, NowSeconds, 12);
        const double own_los_elevation = orbit::SatState.elevation;
        if (status != orbit::PassFound || now_out != now || orbit::ModelTime != now) {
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
    const shell::SatRecord rec = satellite(tc.satellite);
    use_observer(tc.observer);
    for (const bool slow : {false, true}) {
        orbit::reset_orbit_state();
        use_observer(tc.observer);
        shell::SlowMode = slow;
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
