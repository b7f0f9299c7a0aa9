/*
 * Finds the times a satellite crosses an observer's horizon plane and pairs them into passes.
 * next_pass checks rise_possible and hands over to the engine. The classic engine runs
 * find_crossing_classic with direction 1 for AOS and -1 for LOS. Each search may let predict_rise
 * skip whole revolutions with a Kepler-orbit height estimate (choose_revolution, then a Newton
 * iteration in horizon_height), then takes coarse steps until the horizon product changes sign,
 * then halves the step until the elevation lies inside the crossing band. The m.search fields
 * (direction, start, resumed, skip_revolution, rise_placed, perigee_time) carry state between
 * these calls. m.time and m.step change throughout, and return_to puts the model back at now.
 */
#include "orbit/pass_search.h"

#include <algorithm>
#include <cmath>

#include "orbit/constants.h"
#include "orbit/elements.h"
#include "orbit/propagation.h"
#include "orbit/search_rules.h"
#include "orbit/sidereal.h"

namespace orbit {

using namespace constants;

namespace {

constexpr double SiderealRate = 1.002737909;          // sidereal per solar day, predictor
constexpr double PerigeeEccentricAnomaly = 5.026548245744;  // 72 deg before the next perigee
constexpr double PastNextPerigee = 7.539822368616;     // 72 deg past the next perigee
constexpr double NearHorizon = -800.0;                 // km below the horizon plane
constexpr double RiseTarget = 50.0;                    // km below the plane where the predictor stops
constexpr double OneOverTwoPi = 0.15915494309188485;

using search::beyond_limit;
using search::clock_at;
using search::key_interrupts;
using search::key_waiting;
using search::return_to;
using search::stopped;

// Every propagation of the search, counted for the measurements.
void step_model(Model& m, int mode, const data::SatRecord& rec) {
    ++m.search.propagations;
    propagate(m, mode, rec);
}

// The search bound is checked at the model's current time.
bool beyond_limit(const Model& m) { return beyond_limit(m, m.time); }

// Ends a search at the bound with a consistent state there.
int stop_at_limit(Model& m, const data::SatRecord& rec, double saved_step) {
    // A zero step with a full propagation recomputes the whole state at the bound; the caller's
    // step is then restored.
    m.step = 0.0;
    prepare_elements(m, rec);
    step_model(m, Full, rec);
    m.step = saved_step;
    m.search.resumed = 0;
    return SearchLimitReached;
}

double angle_0_2pi(double a) {
    // Adds one turn only, which suffices for atan2 results in (-pi, pi].
    if (a < 0.0) a = a + TwoPi;
    return a;
}

}  // namespace

bool rise_possible(const Model& m, const data::SatRecord& rec) {
    const ObserverSite& o = m.observer;
    // Absolute observer latitude from the stored trig terms; the sign does not matter for the
    // latitude band test.
    const double latitude = std::atan2(std::fabs(o.sin_latitude), o.cos_latitude);
    double inclination = std::fabs(rec.inclination) * DegToRad;
    if (inclination > Pi) inclination = TwoPi - inclination;
    // The highest latitude the ground track reaches; for example an inclination of 98 deg folds to
    // 82 deg.
    const double highest_latitude = std::min(inclination, Pi - inclination);
    // 0.5 deg covers the geodetic/geocentric difference of the horizon planes
    // (at most 0.19 deg).
    const double gap = latitude - highest_latitude - 0.5 * DegToRad;
    // The !(> 0) form also returns true when gap is NaN.
    if (!(gap > 0.0)) return true;
    const double apogee = m.elements.semi_major_axis * (1.0 + std::fabs(rec.eccentricity));
    const double r_observer =
        std::sqrt(o.location[0] * o.location[0] + o.location[1] * o.location[1] + o.location[2] * o.location[2]);
    // The smaller of the observer's radius and the horizon distance makes the test conservative.
    const double plane = std::min(r_observer, o.horizon_distance);
    // The apogee, at the least angle it can make with the observer's vertical,
    // is still below the horizon plane. 1.001: drag may raise the orbit a little.
    return !(apogee * 1.001 * std::cos(gap) < plane);
}

HorizonHeight horizon_height(const Model& m, double eccentric_anomaly, const PredictorRevolution& rev) {
    const PreparedElementsRecord& p = m.elements;
    const ObserverSite& o = m.observer;
    const double e = rev.eccentricity;
    const double ea = eccentric_anomaly;
    const double sin_e = std::sin(ea);
    // (ea - e sin ea) is the mean anomaly from perigee; divided by mean motion (rev/day) and
    // scaled by SiderealRate, it gives the earth's rotation in radians since perigee. theta0 and
    // beta then place the observer's vertical at that moment.
    const double theta = ((ea - sin_e * e) / p.mean_motion) * SiderealRate + rev.theta0 + rev.beta;
    HorizonHeight h{};
    h.ux = std::cos(theta) * o.cos_latitude;
    h.uy = std::sin(theta) * o.cos_latitude;
    const Vec3& pv = p.p_vector;
    const Vec3& qv = p.q_vector;
    // sp and sq are the components of the observer's vertical along the orbit's P and Q axes.
    h.sp = o.sin_latitude * pv.z + pv.y * h.uy + pv.x * h.ux;
    h.sq = qv.z * o.sin_latitude + qv.y * h.uy + qv.x * h.ux;
    // The satellite's distance along the vertical minus the horizon distance; it is positive when
    // the satellite is above the horizon plane.
    h.height = ((std::cos(ea) - e) * h.sp + sin_e * p.sqrt_one_minus_e2 * h.sq) * p.semi_major_axis -
               o.horizon_distance;
    return h;
}

void skip_revolution(Model& m, const data::SatRecord& rec) {
    // perigee_time is the last perigee, so 1.5 revolutions later is the apogee of the next
    // revolution; m.step is added only after the elements are prepared there.
    m.time = 1.5 / m.elements.mean_motion + m.search.perigee_time;
    prepare_elements(m, rec);
    m.time = m.time + m.step;
    // Orbit count, mean anomaly and sidereal angle as propagate has them.
    SatStateRecord& st = m.state;
    // Keeping the previous count lets the coarse search detect a new revolution and prepare the
    // elements again.
    st.previous_orbit_count = st.orbit_count;
    const double dt = m.time - rec.epoch;
    st.orbit_count = (rec.drag * dt + rec.meanMotion) * dt + m.elements.epoch_phase;
    st.whole_orbits = std::floor(st.orbit_count);
    st.mean_anomaly = (st.orbit_count - st.whole_orbits) * TwoPi;
    st.sidereal_angle = sidereal_angle_at(m.time, m.year_start, m.year_start_angle);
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
RevolutionChoice choose_revolution(Model& m, const data::SatRecord& rec, const SearchControl& ctl) {
    const double e = rec.eccentricity;
    const ObserverSite& o = m.observer;
    RevolutionChoice c{};
    for (;;) {
        if (m.search.skip_revolution > 0) skip_revolution(m, rec);
        const PreparedElementsRecord& p = m.elements;
        const double n = p.mean_motion;
        c.tau = n * TwoPi;
        // Time of the perigee just passed; mean_anomaly / tau is the time since it, in days.
        m.search.perigee_time = m.time - m.state.mean_anomaly / c.tau;
        // The observer's angle at the current time: sidereal angle less the west longitude.
        const double theta0 = m.state.sidereal_angle - o.longitude * DegToRad;
        if (key_interrupts(ctl)) {
            c.status = SearchInterrupted;
            return c;
        }
        if (stopped(ctl)) {
            c.status = SearchStopped;
            return c;
        }
        if (beyond_limit(m)) {
            c.status = SearchLimitReached;
            return c;
        }
        // beta is the earth rotation from now back to that perigee, so beta + theta0 is the
        // observer's angle at perigee.
        const double beta = (m.search.perigee_time - m.time) * PredictorEarthRotation;
        c.rev = {e, theta0, beta};

        const double cphi = o.cos_latitude;
        const double sphi = o.sin_latitude;
        const Vec3 u0{std::cos(beta + theta0) * cphi, std::sin(beta + theta0) * cphi, sphi};
        // The rotation over one revolution added to the perigee angle gives the observer's angle
        // at the next perigee.
        const double next = PredictorEarthRotation / n + theta0 + beta;
        const Vec3 u1{std::cos(next) * cphi, std::sin(next) * cphi, sphi};
        const Vec3& pv = p.p_vector;
        const Vec3& qv = p.q_vector;
        const double a = p.semi_major_axis;
        const double rh = o.horizon_distance;
        // h0 and h1 are the heights of the perigee point, (1 - e) * a along P, above the horizon
        // plane seen at this perigee and at the next.
        const double h0 = (u0.x * pv.x + u0.y * pv.y + u0.z * pv.z) * (1.0 - e) * a - rh;
        const double h1 = (u1.x * pv.x + u1.y * pv.y + u1.z * pv.z) * (1.0 - e) * a - rh;
        // The average of the two verticals, left unnormalised, stands for the revolution between
        // them.
        const Vec3 mid{(u0.x + u1.x) / 2.0, (u0.y + u1.y) / 2.0, sphi};
        double sp = mid.x * pv.x + mid.y * pv.y + mid.z * pv.z;
        double sq = mid.x * qv.x + mid.y * qv.y + mid.z * qv.z;
        m.search.rise_placed = 0;

        // Eccentric (e > 0.1), slow (below 6 rev/day) orbits with either perigee within 800 km of
        // the plane skip the estimate: a full propagation at the current time is made, and
        // predict_rise returns at once so coarse stepping continues from there.
        if (e > 0.1 && n < 6.0 && (h0 > NearHorizon || h1 > NearHorizon)) {
            m.search.skip_revolution = 0;
            m.search.resumed = 1;
            m.search.rise_placed = 1;
            prepare_elements(m, rec);
            m.step = 0.0;
            step_model(m, Full, rec);
            c.status = CrossingFound;
            c.handed_over = true;
            return c;
        }

        bool found = false;
        // The perigee height changes sign between the two perigees, so a crossing lies in this
        // revolution; the iteration starts 72 deg before the next perigee.
        if (h0 * h1 < 0.0) {
            if (h1 > NearHorizon) {
                found = true;
                if (h1 < 0.0) m.search.resumed = 1;
                c.ea = PerigeeEccentricAnomaly;
            }
        } else {
            // The eccentric anomaly that maximises (cos E - e) * sp + sqrt(1 - e^2) * sin E * sq,
            // the highest point along the mean vertical.
            double ea = angle_0_2pi(std::atan2(p.sqrt_one_minus_e2 * sq, sp));
            HorizonHeight hh = horizon_height(m, ea, c.rev);
            if (hh.height < NearHorizon) {
                // Reduces ea to [-pi, pi) and adds pi: the point on the other side of the orbit.
                ea = ea - TwoPi * std::floor(OneOverTwoPi * ea + 0.5) + Pi;  // the opposite point
                hh = horizon_height(m, ea, c.rev);
            }
            if (hh.height > NearHorizon) {
                found = true;
                if (hh.height < 0.0) m.search.resumed = 1;
                sp = hh.sp;
                sq = hh.sq;
                const double ec = angle_0_2pi(std::atan2(p.sqrt_one_minus_e2 * sq, sp));
                // Setting the height to zero gives cos(E - ec) = cc; with |cc| > 1 the plane is
                // never reached in this revolution.
                double cc = (e * a * sp + rh) / (std::sqrt(p.one_minus_e2 * sq * sq + sp * sp) * a);
                if (std::fabs(cc) > 1.0 && ec > 0.0) {
                    ea = ec;  // the plane is not reached: aim at the highest point
                } else {
                    if (std::fabs(cc) > 1.0) cc = cc > 0.0 ? 1.0 : -1.0;
                    // The earlier root, before the highest point, is the rising crossing.
                    ea = ec - std::fabs(std::acos(cc));  // where the plane is crossed upward
                }
                if (ea < 0.0) ea = ea + TwoPi;
                c.ea = ea;
            }
            // A last test on the two perigee heights before the revolution is skipped.
            if (!found && (h1 > NearHorizon || h0 / h1 > 4.25)) {
                found = true;
                m.search.resumed = 1;
                c.ea = PerigeeEccentricAnomaly;
            }
        }
        if (found) {
            c.status = CrossingFound;
            c.handed_over = false;
            return c;
        }
        // Nothing here comes near the plane: the next pass of the loop moves on by one revolution.
        m.search.skip_revolution = 1;
    }
}

}  // namespace

int predict_rise(Model& m, const data::SatRecord& rec, const SearchControl& ctl) {
    const double e = rec.eccentricity;
    constexpr int d = 1;
    for (;;) {
        m.search.resumed = 0;
        const RevolutionChoice c = choose_revolution(m, rec, ctl);
        // A failed choice or a hand-over to stepping ends the prediction with that status.
        if (c.status != CrossingFound || c.handed_over) return c.status;

        // Newton iteration on the eccentric anomaly toward RiseTarget below the plane.
        double ea = c.ea;
        // Kepler's equation turns the starting eccentric anomaly into a time after perigee.
        m.time = m.search.perigee_time + (ea - e * std::sin(ea)) / c.tau;
        int count = 0;
        prepare_elements(m, rec);
        m.step = 0.0;
        bool active = true;
        step_model(m, Full, rec);
        const PreparedElementsRecord& p = m.elements;
        const double n = p.mean_motion;
        const double a = p.semi_major_axis;
        double max_step = 0.4;
        // Convergence band around RiseTarget: 50 km for eccentric orbits below 10 rev/day, 5 km
        // otherwise.
        const double tolerance = (e > 0.1 && n < 10.0) ? 50.0 : 5.0;
        HorizonHeight hh = horizon_height(m, ea, c.rev);
        // Smaller steps (0.2 rad) when the start is already within 100 km of the plane, or below
        // it.
        if (hh.height < 100.0) max_step = 0.2;

        // A stop leaves active set; the outer loop then runs again and choose_revolution reports
        // SearchStopped.
        while (!stopped(ctl) && active) {
            const double h = hh.height;
            // Placed: skip_revolution makes the next prediction begin one revolution later.
            if (std::fabs(h + RiseTarget) < tolerance) {
                active = false;
                m.search.skip_revolution = 1;
                m.search.rise_placed = 1;
                break;
            }
            const Vec3& pv = p.p_vector;
            const Vec3& qv = p.q_vector;
            const double cos_e = std::cos(ea);
            const double sin_e = std::sin(ea);
            // g is d(height)/dE: the earth-rotation term through dt/dE = (1 - e cos E) / tau *
            // SiderealRate, plus the orbit's own motion along the vertical.
            double g = ((hh.ux * pv.y - hh.uy * pv.x) * (cos_e - e) * a +
                        (hh.ux * qv.y - hh.uy * qv.x) * sin_e * a * p.sqrt_one_minus_e2) *
                           (1.0 - cos_e * e) / c.tau * SiderealRate +
                       (cos_e * p.sqrt_one_minus_e2 * hh.sq - sin_e * hh.sp) * a;
            ++count;
            // After eight iterations the current estimate is accepted as the rise.
            if (count > 8) {
                m.time = m.search.perigee_time + (ea - e * std::sin(ea)) / c.tau;
                m.search.skip_revolution = 0;
                m.search.resumed = 1;
                m.search.rise_placed = 1;
                active = false;
            }
            // Past 72 deg after the next perigee, the estimate has left this revolution; the outer
            // loop starts again from the next one.
            if (m.search.resumed == 1 && ea > PastNextPerigee && d == 1) {
                m.search.resumed = 0;
                m.search.skip_revolution = 0;
                active = true;
                break;
            }
            if (count > 8) break;
            // Clamping |g| to at least 1 keeps the Newton step from blowing up near a maximum.
            if (std::fabs(g) < 1.0) g = g > 0.0 ? 1.0 : -1.0;
            double s = -(h + RiseTarget) / g;
            if (std::fabs(s) > max_step) s = s >= 0.0 ? max_step : -max_step;
            // Forces the step earlier when above the target and later when below, as on a rising
            // side, even where the Newton step points the other way.
            if (d * (h + RiseTarget) * s > 0.0) s = -s;
            // Where the slope is small against the height, a fixed 0.8 rad step replaces the
            // Newton step.
            if (std::fabs(g) < std::fabs(h)) s = s >= 0.0 ? 0.8 : -0.8;
            ea = ea + s;
            hh = horizon_height(m, ea, c.rev);
        }

        m.time = m.search.perigee_time + (ea - e * std::sin(ea)) / c.tau;
        // The estimate went past the next perigee: perigee_time and ea are moved on by one
        // revolution.
        if (ea > PastNextPerigee && d == 1) {
            m.search.perigee_time = m.search.perigee_time + 1.0 / n;
            m.search.skip_revolution = 0;
            ea = ea - TwoPi;
            m.search.resumed = 1;
        }
        prepare_elements(m, rec);
        m.step = 0.0;
        step_model(m, Full, rec);
        // Only the past-perigee break leaves active set; every other exit returns CrossingFound.
        if (!active) return CrossingFound;
        // Not placed in this revolution: start again from where the estimate went.
    }
}

int find_crossing(Model& m, const data::SatRecord& rec, const SearchControl& ctl) {
    return m.engine->find_crossing(m, rec, ctl);
}

int find_rise(Model& m, const data::SatRecord& rec, const SearchControl& ctl) {
    // Below the horizon the search starts now; in a pass it starts one revolution earlier, so the
    // rise of this pass can be found.
    m.search.start = m.state.horizon_product < 0.0 ? m.time : m.time - 1.0 / m.elements.mean_motion;
    int status = find_crossing(m, rec, ctl);
    // A crossing found before the start is rejected, and the search runs again from the start with
    // resumed set.
    if (status == CrossingFound && m.search.start > m.time) {
        m.time = m.search.start;
        m.search.resumed = 1;
        m.step = 0.0;
        prepare_elements(m, rec);
        propagate(m, Full, rec);
        status = find_crossing(m, rec, ctl);
    }
    return status;
}

int find_crossing_classic(Model& m, const data::SatRecord& rec, const SearchControl& ctl) {
    // Marks the propagation count so the cost of this search can be measured.
    m.search.first_propagation = m.search.propagations;
    const double saved_step = m.step;
    m.step = 0.0;
    const int d = m.search.direction;
    SatStateRecord& st = m.state;

    if (d > 0 && !rise_possible(m, rec)) {
        m.step = saved_step;
        m.search.resumed = 0;
        return NeverRises;
    }

    // The predictor is used only for a rise search in fast mode, not resumed, below the horizon,
    // faster than 5 rev/day.
    if (d > 0 && !ctl.slow_mode && m.search.resumed == 0 && st.horizon_product < 0.0 &&
        m.elements.mean_motion > 5.0) {
        const int r = predict_rise(m, rec, ctl);
        if (r == SearchInterrupted) return r;
        if (r == SearchLimitReached) return stop_at_limit(m, rec, saved_step);
    }
    // With no rise placed, perigee_time is taken from the current state so the 1.25-revolution
    // check below has a reference.
    if (m.search.rise_placed == 0 && d > 0 && !ctl.slow_mode) {
        m.search.resumed = 1;
        m.search.perigee_time = m.time - st.mean_anomaly / (m.elements.mean_motion * TwoPi);
    }
    // Coarse step factor: 4 for a set search, or for a rise already placed and not resumed; 15
    // otherwise.
    const double k = (d == -1 || (m.search.rise_placed > 0 && m.search.resumed == 0)) ? 4.0 : 15.0;
    double s0 = st.horizon_product;

    // Coarse steps until the horizon product changes sign.
    for (;;) {
        // Stops at a sign change against s0, or when the product is zero.
        if (st.horizon_product * s0 <= 0.0) break;
        if (stopped(ctl)) break;
        if (ctl.return_on_key && key_waiting(ctl)) return SearchInterrupted;
        if (beyond_limit(m)) return stop_at_limit(m, rec, saved_step);
        const PreparedElementsRecord& p = m.elements;
        // With d = 1 below the horizon the step is forward; above the horizon it is backward,
        // toward the rise. With d = -1 above the horizon the negation makes it forward, toward the
        // set.
        m.step = d * st.radius * p.search_step_scale * k;
        if (st.horizon_product > 0.0) m.step = -m.step;
        // A new whole revolution needs the elements prepared again before the step.
        if (std::floor(st.previous_orbit_count) != st.whole_orbits) prepare_elements(m, rec);
        step_model(m, Fast, rec);
        const double n = m.elements.mean_motion;
        if (ctl.slow_mode || n <= 3.5) continue;
        // The rise search went more than 1.25 revolutions past perigee without a crossing: it
        // re-runs the predictor and takes the sign reference from the new state.
        if (d > 0 && m.time > m.search.perigee_time + 1.25 / n) {
            m.search.resumed = 0;
            m.search.skip_revolution = 0;
            const int r = predict_rise(m, rec, ctl);
            if (r == SearchInterrupted) return r;
            if (r == SearchLimitReached) return stop_at_limit(m, rec, saved_step);
            s0 = st.horizon_product;
        }
        // A set search more than a tenth of a revolution before perigee_time has gone too far
        // back.
        if (d < 0 && (m.search.perigee_time - m.time) * n > 0.1) {
            m.time = m.search.start;  // went too far back: refine from the start
            break;
        }
    }
    // The crossing is bracketed; this propagation provides the elevation for the refinement.
    step_model(m, LookAnglesOnly, rec);

    // Halving steps until the elevation is near zero.
    while (std::fabs(st.elevation) > CrossingElevation) {
        if (stopped(ctl) || std::fabs(m.step) <= RefineStepLimit) break;
        // Each outer pass halves the step and points it toward the other side of the horizon.
        m.step = d * std::fabs(m.step) * 0.5;
        if (st.horizon_product > 0.0) m.step = -m.step;
        const double s1 = st.horizon_product;
        do {
            if (key_interrupts(ctl)) return SearchInterrupted;
            step_model(m, Full, rec);
            if (beyond_limit(m)) return stop_at_limit(m, rec, saved_step);
        } while (!(std::fabs(st.elevation) <= CrossingElevation || st.elevation * s1 <= 0.0 ||
                   stopped(ctl) || std::fabs(m.step) <= RefineInnerStepLimit));
    }
    if (stopped(ctl)) return SearchStopped;
    // An elevation just below the horizon, within the band, is reported as positive.
    if (st.elevation < 0.0) st.elevation = -st.elevation;
    m.step = saved_step;
    m.search.resumed = 0;
    // A pending key goes to the caller's handler when the search is not meant to return on a key.
    if (key_waiting(ctl) && !ctl.return_on_key && ctl.handle_key) ctl.handle_key();
    return CrossingFound;
}

int next_pass(Model& m, const data::SatRecord& rec, timecal::JulianDay& now, PassPair& pass,
              std::int64_t& aos_clock, std::int64_t& los_clock, std::int64_t clock_now, const SearchControl& ctl) {
    // The pass search always begins with a rise.
    m.search.direction = 1;
    now = m.time;
    // A satellite that can never rise here goes to search::never_rises without an engine search.
    if (!rise_possible(m, rec)) return search::never_rises(m, rec, now, pass, aos_clock, los_clock);
    return m.engine->next_pass(m, rec, now, pass, aos_clock, los_clock, clock_now, ctl);
}

int next_pass_classic(Model& m, const data::SatRecord& rec, timecal::JulianDay& now, PassPair& pass,
                      std::int64_t& aos_clock, std::int64_t& los_clock, std::int64_t clock_now,
                      const SearchControl& ctl) {
    // Unless the search is from now, the start moves ahead by 1/100 of a revolution (mean motion
    // is rev/day), so a crossing at the start time itself is not found again.
    if (pass.aos != PassSearchFromNow) m.time = m.time + 0.01 / m.elements.mean_motion;
    m.search.start = m.time;
    m.step = 0.0;
    // Fast mode starts with fresh predictor state; slow mode keeps it.
    if (!ctl.slow_mode) {
        m.search.skip_revolution = 0;
        m.search.resumed = 0;
    }

    // AOS
    const double s = m.state.horizon_product;
    int r = find_crossing_classic(m, rec, ctl);
    // An AOS before the start while the satellite was below the horizon is rejected, and the
    // search runs again forward from the start.
    if (r == CrossingFound && m.search.start > m.time && s < 0.0) {
        // Went back although the satellite was below the horizon: step forward instead.
        m.time = m.search.start;
        m.search.resumed = 1;
        m.step = 0.0;
        prepare_elements(m, rec);
        step_model(m, Full, rec);
        r = find_crossing_classic(m, rec, ctl);
    }
    // With no rise, AOS and LOS both take the current time and equal clocks.
    if (r == SearchLimitReached || r == NeverRises) {
        pass = {m.time, m.time};
        aos_clock = clock_at(m.time, now, clock_now);
        los_clock = aos_clock;
        return_to(m, now, rec);
        return r == NeverRises ? PassNeverRises : PassBeyondLimit;
    }
    if (r != CrossingFound) {
        return_to(m, now, rec);
        return PassSearchStopped;
    }
    const timecal::JulianDay aos = m.time;
    const std::int64_t aos_seconds = clock_at(aos, now, clock_now);

    // LOS
    m.search.start = m.time;
    m.step = 0.00034722222222222224;  // 30 s
    // For a pass already in progress, the LOS search starts from now rather than from an AOS in
    // the past.
    if (m.time < now) {               // the pass is in progress
        m.time = now;
        m.search.start = now;
    }
    step_model(m, Full, rec);
    // An AOS accepted just below the horizon (within the crossing band) of a
    // slowly rising satellite may leave it below the plane 30 s later; the
    // set search would then step back to the previous LOS and the pass
    // would shrink to a few seconds. Step into the pass first.
    const double into_pass_limit = aos + 0.1 / m.elements.mean_motion;
    while (m.state.horizon_product <= 0.0 && m.time < into_pass_limit) step_model(m, Full, rec);
    // Direction -1 makes find_crossing_classic look for the set.
    m.search.direction = -1;
    r = find_crossing_classic(m, rec, ctl);
    // A LOS before the start is rejected, and the search runs again from one minute after the
    // start.
    if (r == CrossingFound && m.search.start > m.time) {
        m.time = m.search.start + 0.0006944444444444445;  // one minute
        m.search.resumed = 1;
        prepare_elements(m, rec);
        step_model(m, Full, rec);
        r = find_crossing_classic(m, rec, ctl);
    }
    if (r == SearchStopped || r == SearchInterrupted) {
        return_to(m, now, rec);
        return PassSearchStopped;
    }
    // A LOS before the AOS is replaced by a time just after the AOS, so the pass never has
    // negative length.
    if (m.time < aos) {
        m.time = aos + 5e-05;
        m.step = 0.0;
        prepare_elements(m, rec);
        step_model(m, Full, rec);
    }
    const timecal::JulianDay los = m.time;
    pass = {aos, los};
    aos_clock = aos_seconds;
    los_clock = clock_at(los, now, clock_now);
    return_to(m, now, rec);
    // A LOS search that reached the bound still fills the pass and its clocks, ending at the
    // bound.
    if (r == SearchLimitReached) return PassBeyondLimit;
    return PassFound;
}

}  // namespace orbit
