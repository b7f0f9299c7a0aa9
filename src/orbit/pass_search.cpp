#include "orbit/pass_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "orbit/constants.h"
#include "orbit/elements.h"
#include "orbit/propagation.h"
#include "orbit/sidereal.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/run_state.h"

namespace orbit {

using namespace constants;

namespace {

constexpr double SiderealRate = 1.002737909;          // sidereal per solar day, predictor
constexpr double PerigeeEccentricAnomaly = 5.026548245744;  // 72 deg before the next perigee
constexpr double PastNextPerigee = 7.539822368616;     // 72 deg past the next perigee
constexpr double NearHorizon = -800.0;                 // km below the horizon plane
constexpr double RiseTarget = 50.0;                    // km below the plane where the predictor stops
constexpr double OneOverTwoPi = 0.15915494309188485;

// A key waiting: true when the search must return at once so that the menu
// can read it; otherwise the report key handler gets it.
bool key_interrupts() {
    if (!platform::key_waiting()) return false;
    if (shell::MenuBusy) return true;
    if (ReportKeyHook != nullptr) ReportKeyHook();
    return false;
}

// Every propagation of the search, counted for the measurements.
void step_model(int mode, const data::SatRecord& rec) {
    ++SearchPropagations;
    propagate(mode, rec);
}

double search_limit() {
    const double n = PreparedElements.mean_motion;
    if (n > 0.0) return std::max(SearchLimitDays, SearchLimitRevolutions / n);
    return SearchLimitDays;
}

// Also true for a time that is not a number, so that bad elements end the search.
bool beyond_limit() { return !(std::fabs(ModelTime - SearchStart) <= search_limit()); }

// Ends a search at the bound with a consistent state there.
int stop_at_limit(const data::SatRecord& rec, double saved_step) {
    ModelStep = 0.0;
    prepare_elements(rec);
    step_model(Full, rec);
    ModelStep = saved_step;
    SearchResumed = 0;
    return SearchLimitReached;
}

double angle_0_2pi(double a) {
    if (a < 0.0) a = a + TwoPi;
    return a;
}

}  // namespace

bool rise_possible(const data::SatRecord& rec) {
    const ObserverSite& o = CurrentObserver;
    const double latitude = std::atan2(std::fabs(o.sin_latitude), o.cos_latitude);
    double inclination = std::fabs(rec.inclination) * DegToRad;
    if (inclination > Pi) inclination = TwoPi - inclination;
    const double highest_latitude = std::min(inclination, Pi - inclination);
    // 0.5 deg covers the geodetic/geocentric difference of the horizon planes
    // (at most 0.19 deg).
    const double gap = latitude - highest_latitude - 0.5 * DegToRad;
    if (!(gap > 0.0)) return true;
    const double apogee = PreparedElements.semi_major_axis * (1.0 + std::fabs(rec.eccentricity));
    const double r_observer =
        std::sqrt(o.location[0] * o.location[0] + o.location[1] * o.location[1] + o.location[2] * o.location[2]);
    const double plane = std::min(r_observer, o.horizon_distance);
    // The apogee, at the least angle it can make with the observer's vertical,
    // is still below the horizon plane. 1.001: drag may raise the orbit a little.
    return !(apogee * 1.001 * std::cos(gap) < plane);
}

HorizonHeight horizon_height(double eccentric_anomaly, const PredictorRevolution& rev) {
    const PreparedElementsRecord& p = PreparedElements;
    const ObserverSite& o = CurrentObserver;
    const double e = rev.eccentricity;
    const double ea = eccentric_anomaly;
    const double sin_e = std::sin(ea);
    const double theta = ((ea - sin_e * e) / p.mean_motion) * SiderealRate + rev.theta0 + rev.beta;
    HorizonHeight h{};
    h.ux = std::cos(theta) * o.cos_latitude;
    h.uy = std::sin(theta) * o.cos_latitude;
    const Vec3& pv = p.p_vector;
    const Vec3& qv = p.q_vector;
    h.sp = o.sin_latitude * pv.z + pv.y * h.uy + pv.x * h.ux;
    h.sq = qv.z * o.sin_latitude + qv.y * h.uy + qv.x * h.ux;
    h.height = ((std::cos(ea) - e) * h.sp + sin_e * p.sqrt_one_minus_e2 * h.sq) * p.semi_major_axis -
               o.horizon_distance;
    return h;
}

void skip_revolution(const data::SatRecord& rec) {
    ModelTime = 1.5 / PreparedElements.mean_motion + PerigeeTime;
    prepare_elements(rec);
    ModelTime = ModelTime + ModelStep;
    // Orbit count, mean anomaly and sidereal angle as propagate has them.
    SatStateRecord& st = SatState;
    st.previous_orbit_count = st.orbit_count;
    const double dt = ModelTime - rec.epoch;
    st.orbit_count = (rec.drag * dt + rec.meanMotion) * dt + PreparedElements.epoch_phase;
    st.whole_orbits = std::floor(st.orbit_count);
    st.mean_anomaly = (st.orbit_count - st.whole_orbits) * TwoPi;
    st.sidereal_angle = sidereal_angle_at(ModelTime, YearStartJulianDay, YearStartSiderealAngle);
}

namespace {

// Outcome of the revolution-by-revolution test: where to start the Newton
// iteration, or a hand-over to stepping.
struct RevolutionChoice {
    int status;         // CrossingFound, or why the predictor returns at once
    bool handed_over;   // eccentric orbit near the horizon: stepping takes over here
    double ea;          // eccentric anomaly to start from
    double tau;         // rad/day
    PredictorRevolution rev;
};

// Steps 1.1 to 1.15: skips revolutions until one can come near the horizon plane.
RevolutionChoice choose_revolution(const data::SatRecord& rec) {
    const double e = rec.eccentricity;
    const ObserverSite& o = CurrentObserver;
    RevolutionChoice c{};
    for (;;) {
        if (SkipRevolution > 0) skip_revolution(rec);
        const PreparedElementsRecord& p = PreparedElements;
        const double n = p.mean_motion;
        c.tau = n * TwoPi;
        PerigeeTime = ModelTime - SatState.mean_anomaly / c.tau;
        const double theta0 = SatState.sidereal_angle - o.longitude * DegToRad;
        if (key_interrupts()) {
            c.status = SearchInterrupted;
            return c;
        }
        if (shell::RunState == 0) {
            c.status = SearchStopped;
            return c;
        }
        if (beyond_limit()) {
            c.status = SearchLimitReached;
            return c;
        }
        const double beta = (PerigeeTime - ModelTime) * PredictorEarthRotation;
        c.rev = {e, theta0, beta};

        const double cphi = o.cos_latitude;
        const double sphi = o.sin_latitude;
        const Vec3 u0{std::cos(beta + theta0) * cphi, std::sin(beta + theta0) * cphi, sphi};
        const double next = PredictorEarthRotation / n + theta0 + beta;
        const Vec3 u1{std::cos(next) * cphi, std::sin(next) * cphi, sphi};
        const Vec3& pv = p.p_vector;
        const Vec3& qv = p.q_vector;
        const double a = p.semi_major_axis;
        const double rh = o.horizon_distance;
        const double h0 = (u0.x * pv.x + u0.y * pv.y + u0.z * pv.z) * (1.0 - e) * a - rh;
        const double h1 = (u1.x * pv.x + u1.y * pv.y + u1.z * pv.z) * (1.0 - e) * a - rh;
        const Vec3 m{(u0.x + u1.x) / 2.0, (u0.y + u1.y) / 2.0, sphi};
        double sp = m.x * pv.x + m.y * pv.y + m.z * pv.z;
        double sq = m.x * qv.x + m.y * qv.y + m.z * qv.z;
        RisePlaced = 0;

        if (e > 0.1 && n < 6.0 && (h0 > NearHorizon || h1 > NearHorizon)) {
            SkipRevolution = 0;
            SearchResumed = 1;
            RisePlaced = 1;
            prepare_elements(rec);
            ModelStep = 0.0;
            step_model(Full, rec);
            c.status = CrossingFound;
            c.handed_over = true;
            return c;
        }

        bool found = false;
        if (h0 * h1 < 0.0) {
            if (h1 > NearHorizon) {
                found = true;
                if (h1 < 0.0) SearchResumed = 1;
                c.ea = PerigeeEccentricAnomaly;
            }
        } else {
            double ea = angle_0_2pi(std::atan2(p.sqrt_one_minus_e2 * sq, sp));
            HorizonHeight hh = horizon_height(ea, c.rev);
            if (hh.height < NearHorizon) {
                ea = ea - TwoPi * std::floor(OneOverTwoPi * ea + 0.5) + Pi;  // the opposite point
                hh = horizon_height(ea, c.rev);
            }
            if (hh.height > NearHorizon) {
                found = true;
                if (hh.height < 0.0) SearchResumed = 1;
                sp = hh.sp;
                sq = hh.sq;
                const double ec = angle_0_2pi(std::atan2(p.sqrt_one_minus_e2 * sq, sp));
                double cc = (e * a * sp + rh) / (std::sqrt(p.one_minus_e2 * sq * sq + sp * sp) * a);
                if (std::fabs(cc) > 1.0 && ec > 0.0) {
                    ea = ec;  // the plane is not reached: aim at the highest point
                } else {
                    if (std::fabs(cc) > 1.0) cc = cc > 0.0 ? 1.0 : -1.0;
                    ea = ec - std::fabs(std::acos(cc));  // where the plane is crossed upward
                }
                if (ea < 0.0) ea = ea + TwoPi;
                c.ea = ea;
            }
            if (!found && (h1 > NearHorizon || h0 / h1 > 4.25)) {
                found = true;
                SearchResumed = 1;
                c.ea = PerigeeEccentricAnomaly;
            }
        }
        if (found) {
            c.status = CrossingFound;
            c.handed_over = false;
            return c;
        }
        SkipRevolution = 1;
    }
}

}  // namespace

int predict_rise(const data::SatRecord& rec) {
    const double e = rec.eccentricity;
    constexpr int d = 1;
    for (;;) {
        SearchResumed = 0;
        const RevolutionChoice c = choose_revolution(rec);
        if (c.status != CrossingFound || c.handed_over) return c.status;

        // Newton iteration on the eccentric anomaly toward RiseTarget below the plane.
        double ea = c.ea;
        ModelTime = PerigeeTime + (ea - e * std::sin(ea)) / c.tau;
        int count = 0;
        prepare_elements(rec);
        ModelStep = 0.0;
        bool active = true;
        step_model(Full, rec);
        const PreparedElementsRecord& p = PreparedElements;
        const double n = p.mean_motion;
        const double a = p.semi_major_axis;
        double max_step = 0.4;
        const double tolerance = (e > 0.1 && n < 10.0) ? 50.0 : 5.0;
        HorizonHeight hh = horizon_height(ea, c.rev);
        if (hh.height < 100.0) max_step = 0.2;

        while (shell::RunState != 0 && active) {
            const double h = hh.height;
            if (std::fabs(h + RiseTarget) < tolerance) {
                active = false;
                SkipRevolution = 1;
                RisePlaced = 1;
                break;
            }
            const Vec3& pv = p.p_vector;
            const Vec3& qv = p.q_vector;
            const double cos_e = std::cos(ea);
            const double sin_e = std::sin(ea);
            double g = ((hh.ux * pv.y - hh.uy * pv.x) * (cos_e - e) * a +
                        (hh.ux * qv.y - hh.uy * qv.x) * sin_e * a * p.sqrt_one_minus_e2) *
                           (1.0 - cos_e * e) / c.tau * SiderealRate +
                       (cos_e * p.sqrt_one_minus_e2 * hh.sq - sin_e * hh.sp) * a;
            ++count;
            if (count > 8) {
                ModelTime = PerigeeTime + (ea - e * std::sin(ea)) / c.tau;
                SkipRevolution = 0;
                SearchResumed = 1;
                RisePlaced = 1;
                active = false;
            }
            if (SearchResumed == 1 && ea > PastNextPerigee && d == 1) {
                SearchResumed = 0;
                SkipRevolution = 0;
                active = true;
                break;
            }
            if (count > 8) break;
            if (std::fabs(g) < 1.0) g = g > 0.0 ? 1.0 : -1.0;
            double s = -(h + RiseTarget) / g;
            if (std::fabs(s) > max_step) s = s >= 0.0 ? max_step : -max_step;
            if (d * (h + RiseTarget) * s > 0.0) s = -s;
            if (std::fabs(g) < std::fabs(h)) s = s >= 0.0 ? 0.8 : -0.8;
            ea = ea + s;
            hh = horizon_height(ea, c.rev);
        }

        ModelTime = PerigeeTime + (ea - e * std::sin(ea)) / c.tau;
        if (ea > PastNextPerigee && d == 1) {
            PerigeeTime = PerigeeTime + 1.0 / n;
            SkipRevolution = 0;
            ea = ea - TwoPi;
            SearchResumed = 1;
        }
        prepare_elements(rec);
        ModelStep = 0.0;
        step_model(Full, rec);
        if (!active) return CrossingFound;
        // Not placed in this revolution: start again from where the estimate went.
    }
}

int find_crossing(const data::SatRecord& rec) {
    const double saved_step = ModelStep;
    ModelStep = 0.0;
    const int d = SearchDirection;
    SatStateRecord& st = SatState;

    if (d > 0 && !rise_possible(rec)) {
        ModelStep = saved_step;
        SearchResumed = 0;
        return NeverRises;
    }

    if (d > 0 && !shell::SlowMode && SearchResumed == 0 && st.horizon_product < 0.0 &&
        PreparedElements.mean_motion > 5.0) {
        const int r = predict_rise(rec);
        if (r == SearchInterrupted) return r;
        if (r == SearchLimitReached) return stop_at_limit(rec, saved_step);
    }
    if (RisePlaced == 0 && d > 0 && !shell::SlowMode) {
        SearchResumed = 1;
        PerigeeTime = ModelTime - st.mean_anomaly / (PreparedElements.mean_motion * TwoPi);
    }
    const double k = (d == -1 || (RisePlaced > 0 && SearchResumed == 0)) ? 4.0 : 15.0;
    double s0 = st.horizon_product;

    // Coarse steps until the horizon product changes sign.
    for (;;) {
        if (st.horizon_product * s0 <= 0.0) break;
        if (shell::RunState == 0) break;
        if (shell::MenuBusy && platform::key_waiting()) return SearchInterrupted;
        if (beyond_limit()) return stop_at_limit(rec, saved_step);
        const PreparedElementsRecord& p = PreparedElements;
        ModelStep = d * st.radius * p.search_step_scale * k;
        if (st.horizon_product > 0.0) ModelStep = -ModelStep;
        if (std::floor(st.previous_orbit_count) != st.whole_orbits) prepare_elements(rec);
        step_model(Fast, rec);
        const double n = PreparedElements.mean_motion;
        if (shell::SlowMode || n <= 3.5) continue;
        if (d > 0 && ModelTime > PerigeeTime + 1.25 / n) {
            SearchResumed = 0;
            SkipRevolution = 0;
            const int r = predict_rise(rec);
            if (r == SearchInterrupted) return r;
            if (r == SearchLimitReached) return stop_at_limit(rec, saved_step);
            s0 = st.horizon_product;
        }
        if (d < 0 && (PerigeeTime - ModelTime) * n > 0.1) {
            ModelTime = SearchStart;  // went too far back: refine from the start
            break;
        }
    }
    step_model(LookAnglesOnly, rec);

    // Halving steps until the elevation is near zero.
    while (std::fabs(st.elevation) > CrossingElevation) {
        if (shell::RunState == 0 || std::fabs(ModelStep) <= RefineStepLimit) break;
        ModelStep = d * std::fabs(ModelStep) * 0.5;
        if (st.horizon_product > 0.0) ModelStep = -ModelStep;
        const double s1 = st.horizon_product;
        do {
            if (key_interrupts()) return SearchInterrupted;
            step_model(Full, rec);
            if (beyond_limit()) return stop_at_limit(rec, saved_step);
        } while (!(std::fabs(st.elevation) <= CrossingElevation || st.elevation * s1 <= 0.0 ||
                   shell::RunState == 0 || std::fabs(ModelStep) <= RefineInnerStepLimit));
    }
    if (shell::RunState == 0) return SearchStopped;
    if (st.elevation < 0.0) st.elevation = -st.elevation;
    ModelStep = saved_step;
    SearchResumed = 0;
    if (platform::key_waiting() && !shell::MenuBusy && ReportKeyHook != nullptr) ReportKeyHook();
    return CrossingFound;
}

namespace {

std::int64_t clock_at(timecal::JulianDay t, timecal::JulianDay now, std::int64_t clock_now) {
    return clock_now + static_cast<std::int64_t>(std::trunc(std::floor((t - now) * 86400.0)));
}

// Back to the caller's instant after a search that did not complete.
void return_to(timecal::JulianDay now, const data::SatRecord& rec) {
    ModelStep = 0.0;
    ModelTime = now;
    prepare_elements(rec);
}

}  // namespace

int next_pass(const data::SatRecord& rec, timecal::JulianDay& now, PassPair& pass, std::int64_t& aos_clock,
              std::int64_t& los_clock, std::int64_t clock_now, int row) {
    SearchDirection = 1;
    now = ModelTime;
    if (!rise_possible(rec)) {
        pass = {NoPassTime, NoPassTime};
        aos_clock = std::numeric_limits<std::int64_t>::max();
        los_clock = aos_clock;
        return_to(now, rec);
        return PassNeverRises;
    }
    if (pass.aos != PassSearchFromNow) ModelTime = ModelTime + 0.01 / PreparedElements.mean_motion;
    SearchStart = ModelTime;
    ModelStep = 0.0;
    if (!shell::SlowMode) {
        SkipRevolution = 0;
        SearchResumed = 0;
    }

    // AOS
    const double s = SatState.horizon_product;
    int r = find_crossing(rec);
    if (r == CrossingFound && SearchStart > ModelTime && s < 0.0) {
        // Went back although the satellite was below the horizon: step forward instead.
        ModelTime = SearchStart;
        SearchResumed = 1;
        ModelStep = 0.0;
        prepare_elements(rec);
        step_model(Full, rec);
        r = find_crossing(rec);
    }
    if (r == SearchLimitReached || r == NeverRises) {
        pass = {ModelTime, ModelTime};
        aos_clock = clock_at(ModelTime, now, clock_now);
        los_clock = aos_clock;
        return_to(now, rec);
        return r == NeverRises ? PassNeverRises : PassBeyondLimit;
    }
    if (r != CrossingFound) {
        return_to(now, rec);
        return PassSearchStopped;
    }
    const timecal::JulianDay aos = ModelTime;
    const std::int64_t aos_seconds = clock_at(aos, now, clock_now);

    // LOS
    SearchStart = ModelTime;
    ModelStep = 0.00034722222222222224;  // 30 s
    if (ModelTime < now) {               // the pass is in progress
        ModelTime = now;
        SearchStart = now;
    }
    step_model(Full, rec);
    // An AOS accepted just below the horizon (within the crossing band) of a
    // slowly rising satellite may leave it below the plane 30 s later; the
    // set search would then step back to the previous LOS and the pass
    // would shrink to a few seconds. Step into the pass first.
    const double into_pass_limit = aos + 0.1 / PreparedElements.mean_motion;
    while (SatState.horizon_product <= 0.0 && ModelTime < into_pass_limit) step_model(Full, rec);
    SearchDirection = -1;
    r = find_crossing(rec);
    if (r == CrossingFound && SearchStart > ModelTime) {
        ModelTime = SearchStart + 0.0006944444444444445;  // one minute
        SearchResumed = 1;
        prepare_elements(rec);
        step_model(Full, rec);
        r = find_crossing(rec);
    }
    if (r == SearchStopped || r == SearchInterrupted) {
        return_to(now, rec);
        return PassSearchStopped;
    }
    if (ModelTime < aos) {
        ModelTime = aos + 5e-05;
        ModelStep = 0.0;
        prepare_elements(rec);
        step_model(Full, rec);
    }
    const timecal::JulianDay los = ModelTime;
    pass = {aos, los};
    aos_clock = aos_seconds;
    los_clock = clock_at(los, now, clock_now);
    return_to(now, rec);
    if (r == SearchLimitReached) return PassBeyondLimit;
    if (shell::MenuCode != 4 && shell::MenuCode != 5) show_pass_times(aos_clock, los_clock, row);
    return PassFound;
}

void show_pass_times(std::int64_t aos_clock, std::int64_t los_clock, int row) {
    const std::string aos_text = platform::clock_text(platform::utc_fields(aos_clock)).substr(0, 24);
    const std::string los_text = platform::clock_text(platform::utc_fields(los_clock)).substr(0, 24);
    platform::print_at(row, 6, "%s UTC", aos_text.c_str());
    platform::print_at(row + 1, 6, "%s UTC", los_text.c_str());
    platform::print_at(row + 2, 11, "%7.2lf", static_cast<double>(los_clock - aos_clock) * 0.016666666666666666);
}

}  // namespace orbit
