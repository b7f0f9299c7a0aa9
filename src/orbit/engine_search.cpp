#include "orbit/engine_search.h"

#include <algorithm>
#include <cmath>

#include "orbit/constants.h"
#include "orbit/elements.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/rise_bound.h"
#include "orbit/search_rules.h"
#include "orbit/sgp4.h"

namespace orbit {

namespace {

constexpr double SecondsPerDay = 86400.0;
constexpr double Mu = sgp4::wgs72::Mu;            // km^3/s^2, the engine's own
constexpr double LowestPerigee = 6000.0;         // km: below it the engine refuses the orbit anyway
// The acceleration bound covers what the mean elements leave out: the
// short-period and lunar-solar changes of perigee over a month and the
// earth's oblateness.
constexpr double AccelerationMargin = 1.25;
// Steps below this can look at most one turning point of the height
// above the horizon plane (they come half a revolution apart).
constexpr double ShortestStep = 60.0;            // s
constexpr double ShortestStepRevolutions = 0.01;
// Near the plane a step goes to just past the crossing predicted from the
// last sample, and the refinement starts from a tight bracket. That is
// sound where the step can hold at most one turning point of the height:
// on a near-circular orbit that goes round several times a day (the
// earth's turn a small part of the motion) they come about half a
// revolution apart, and within 0.15 of one the height rises or falls
// once at most. Higher orbits keep the safe steps: there the observer's
// turn shapes the height as much as the orbit does.
constexpr double PredictedStepEccentricity = 0.1;
constexpr double PredictedStepMeanMotion = 6.0;  // rev/day
constexpr double PredictedStepRevolutions = 0.15;
// Past the predicted crossing by this much (of the step, and seconds), so
// that the step brackets it rather than stops just short.
constexpr double PredictedOvershoot = 0.02;
constexpr double PredictedOvershootSeconds = 1.0;
// Predictions further than this go by the orbit's circle, not the parabola.
constexpr double CircleFrom = 120.0;      // s
constexpr int CircleIterations = 6;
constexpr double CircleSettled = 0.2;     // s
constexpr double CrossingTime = 1e-3 / SecondsPerDay;  // days: crossings to a millisecond
constexpr double CrossingHeight = 1e-3;                // km: and to a metre of height
constexpr double TurningTime = 0.2 / SecondsPerDay;    // days: turning points to 0.2 s
constexpr int RefineLimit = 60;
// Within the millisecond a crossing is refined to, a real satellite moves
// metres: a crossing still kilometres from the horizon plane is none (the
// positions of a set near decay jump about), and the search ends there as at
// its bound rather than hand back an instant that is no rise or set.
constexpr double PinnedHeight = 1.0;  // km
// How far a step's end may leave the path the acceleration bound allows
// (times the bound) before the positions count as no orbit: a set whose
// drag wrecks it (B* in the tens) gets positions from SGP4 that jump by
// thousands of kilometres between steps, and a march over them proves
// nothing. A real orbit keeps within the bound (the margin covers the rates
// the engine's velocity leaves out).
constexpr double MotionCheck = 4.0;

// Height above the observer's horizon plane (km) and its rate (km/s).
struct Sample {
    double t;
    double h;
    double hd;
    double hdd;  // km/s^2: the height's acceleration, an estimate
};

Sample read_sample(const Model& m) {
    const SatStateRecord& st = m.state;
    const ObserverSite& o = m.observer;
    const double up[3] = {o.cos_latitude * o.cos_longitude, o.cos_latitude * o.neg_sin_longitude, o.sin_latitude};
    const Vec3& r = st.range_vector;
    const double c = st.cos_sidereal, s = st.sin_sidereal;
    const Vec3& v = st.velocity;
    const double w = constants::EarthRotationRate;
    const double vf[3] = {c * v.x + s * v.y + w * st.position.y, -s * v.x + c * v.y - w * st.position.x, v.z};
    // The height's acceleration in the earth-fixed frame: central gravity,
    // Coriolis and centrifugal terms (what the oblateness adds is a part in
    // a thousand).
    const Vec3& p = st.position;
    const double radius = st.radius;
    const double pull = -Mu * (p.x * up[0] + p.y * up[1] + p.z * up[2]) / (radius * radius * radius) +
                        2.0 * w * (vf[1] * up[0] - vf[0] * up[1]) + w * w * (p.x * up[0] + p.y * up[1]);
    return {m.time, r.x * up[0] + r.y * up[1] + r.z * up[2], vf[0] * up[0] + vf[1] * up[1] + vf[2] * up[2],
            std::isfinite(pull) ? pull : 0.0};
}

// The roots of h + b s + c s^2, in the form that loses no digits to
// cancellation: `near` = h / q is the one nearer s = 0, `far` = q / c the
// other (not finite where c is 0). False where there are none.
bool parabola_roots(double h, double b, double c, double& near, double& far) {
    const double disc = b * b - 4.0 * c * h;
    if (!(disc >= 0.0)) return false;
    const double q = -(b + std::copysign(std::sqrt(disc), b)) / 2.0;
    near = h / q;
    far = q / c;
    return true;
}

// Seconds from a sample to the root of its height's parabola nearest to it
// (Newton's step where the parabola has none).
double parabola_step(const Sample& s) {
    double near = 0.0, far = 0.0;
    return parabola_roots(s.h, s.hd, s.hdd / 2.0, near, far) ? near : -s.h / s.hd;
}

// The march and the crossing's refinement read only the range vector and
// the velocities: a Fast propagation, without the look angles.
Sample sample_at(Model& m, const data::SatRecord& rec, double t, int mode = Full) {
    m.step = 0.0;
    m.time = t;
    ++m.search.propagations;
    propagate(m, mode, rec);
    return read_sample(m);
}

Sample fast_sample_at(Model& m, const data::SatRecord& rec, double t) { return sample_at(m, rec, t, Fast); }

// The whole state (look angles) where the search left the model after Fast
// samples, as a Full propagation there gives it; the engine's position at
// that instant is kept from the sample, and so is the orbit count before it.
void complete_state(Model& m, const data::SatRecord& rec) {
    const double previous = m.state.previous_orbit_count;
    m.step = 0.0;
    propagate(m, Full, rec);
    m.state.previous_orbit_count = previous;
}

// Acceleration bound (km/s^2) of the height above the plane, and the step
// that may hold one turning point (s).
struct Bounds {
    double acceleration;
    double shortest_step;
    double longest_predicted_step;  // s; 0: no predicted steps for this orbit
};

Bounds bounds(const Model& m, const data::SatRecord& rec) {
    const double n_rev_day = std::max(m.elements.mean_motion, rec.meanMotion);
    const double n = n_rev_day * constants::TwoPi / SecondsPerDay;  // rad/s
    const double a = std::cbrt(Mu / (n * n));
    const double e = std::clamp(rec.eccentricity, 0.0, 0.999);
    const double rp = std::max(a * (1.0 - e), LowestPerigee);
    const double ra = std::max(a * (1.0 + e), rp);
    const double vp = std::sqrt(Mu * (2.0 / rp - 1.0 / ((rp + ra) / 2.0)));
    const double w = constants::EarthRotationRate;
    Bounds b{};
    b.acceleration = AccelerationMargin * (Mu / (rp * rp) + w * w * ra + 2.0 * w * vp);
    const double period = SecondsPerDay / n_rev_day;
    b.shortest_step = std::min(ShortestStep, period * ShortestStepRevolutions);
    if (!(b.shortest_step > 0.0)) b.shortest_step = ShortestStep;
    b.longest_predicted_step = e < PredictedStepEccentricity && n_rev_day > PredictedStepMeanMotion
                                   ? period * PredictedStepRevolutions
                                   : 0.0;
    if (!(b.longest_predicted_step > 0.0)) b.longest_predicted_step = 0.0;
    return b;
}

// The crossing on the circle the satellite is moving along (its radius
// changing at its present rate) as the earth turns the observer, by Newton
// steps from a guess (s ahead in time direction dir); the guess where they
// do not settle. Far from the plane the parabola's guess is minutes off.
double circle_crossing(const Model& m, int dir, double guess) {
    const SatStateRecord& st = m.state;
    const ObserverSite& o = m.observer;
    const double c = st.cos_sidereal, sn = st.sin_sidereal;
    const double uf[3] = {o.cos_latitude * o.cos_longitude, o.cos_latitude * o.neg_sin_longitude, o.sin_latitude};
    const double plane = o.location[0] * uf[0] + o.location[1] * uf[1] + o.location[2] * uf[2];
    const Vec3& pf = st.position;
    const double r[3] = {c * pf.x - sn * pf.y, sn * pf.x + c * pf.y, pf.z};
    const double p[3] = {c * uf[0] - sn * uf[1], sn * uf[0] + c * uf[1], uf[2]};
    const double v[3] = {st.velocity.x, st.velocity.y, st.velocity.z};
    const double radius = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const double h[3] = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2], r[0] * v[1] - r[1] * v[0]};
    const double hh = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    if (!(radius > 0.0) || !(hh > 0.0)) return guess;
    const double e1[3] = {r[0] / radius, r[1] / radius, r[2] / radius};
    const double e2[3] = {(h[1] * e1[2] - h[2] * e1[1]) / hh, (h[2] * e1[0] - h[0] * e1[2]) / hh,
                          (h[0] * e1[1] - h[1] * e1[0]) / hh};
    const double rate = dir * hh / (radius * radius);
    const double radial = dir * (r[0] * v[0] + r[1] * v[1] + r[2] * v[2]) / radius;
    const double w = dir * constants::EarthRotationRate;
    // e . Rz(w s) p = A cos(w s) + B sin(w s) + C
    const double a1 = e1[0] * p[0] + e1[1] * p[1], b1 = e1[1] * p[0] - e1[0] * p[1], c1 = e1[2] * p[2];
    const double a2 = e2[0] * p[0] + e2[1] * p[1], b2 = e2[1] * p[0] - e2[0] * p[1], c2 = e2[2] * p[2];
    double t = guess;
    for (int i = 0; i < CircleIterations; ++i) {
        const double cw = std::cos(w * t), sw = std::sin(w * t), cr = std::cos(rate * t), sr = std::sin(rate * t);
        const double x1 = a1 * cw + b1 * sw + c1, x2 = a2 * cw + b2 * sw + c2;
        const double dx1 = w * (b1 * cw - a1 * sw), dx2 = w * (b2 * cw - a2 * sw);
        const double along = cr * x1 + sr * x2;
        const double d_along = cr * dx1 + sr * dx2 + rate * (cr * x2 - sr * x1);
        const double rt = radius + radial * t;
        const double f = rt * along - plane;
        const double df = radial * along + rt * d_along;
        const double next = t - f / df;
        if (!std::isfinite(next) || !(next > 0.0) || next > 2.0 * guess) return guess;
        const bool settled = std::fabs(next - t) < CircleSettled;
        t = next;
        if (settled) return t;
    }
    return guess;
}

// Seconds to where the height is predicted to reach the plane, from a
// sample with the model's state at it, going in time direction dir: the
// parabola of its height, rate and estimated acceleration; 0 where it
// predicts no crossing. Only a guess: the march checks what it lands on.
double predicted_crossing(const Model& m, const Sample& a, int dir, double longest) {
    double near = 0.0, far = 0.0;
    if (!parabola_roots(a.h, dir * a.hd, a.hdd / 2.0, near, far)) return 0.0;
    double s = 0.0;
    // From on the plane (a crossing just refined), the root at the start
    // itself is not the one sought.
    for (const double root : {far, near})
        if (root > PredictedOvershootSeconds && std::isfinite(root) && (s == 0.0 || root < s)) s = root;
    // Beyond twice the longest predicted step the guess is not used.
    return s > CircleFrom && s < 2.0 * longest ? circle_crossing(m, dir, s) : s;
}

using search::beyond_limit;
using search::clock_at;
using search::engine_lost;
using search::key_interrupts;
using search::return_to;
using search::search_limit;
using search::stopped;

// Within a metre of the plane and, at its rate, a millisecond of it (a
// slow geostationary rise spends seconds within the metre).
bool pinned_to_time(const Sample& s) {
    return std::fabs(s.h) < CrossingHeight && std::fabs(s.h) <= std::fabs(s.hd) * CrossingTime * SecondsPerDay;
}

// Root of the height between a sample on side (+1 above the plane, -1
// below; taken as given, whatever rounding left its height at) and one on
// the other side: Newton steps (on the height's parabola, with its
// estimated acceleration) from the nearer end, kept inside the bracket
// (secant, then bisection, when they leave it).
Sample refine_crossing(Model& m, const data::SatRecord& rec, Sample a, Sample b, int side) {
    Sample best = b;
    for (int i = 0; i < RefineLimit; ++i) {
        if (pinned_to_time(best) || std::fabs(b.t - a.t) < CrossingTime) break;
        const double lo = std::min(a.t, b.t), hi = std::max(a.t, b.t);
        // An end on the plane itself (a crossing the march started from)
        // only bounds the bracket: steps from it would end on it.
        const bool a_sound = a.h * side > 0.0 && std::fabs(a.h) >= CrossingHeight;
        const Sample& near = a_sound && std::fabs(a.h) < std::fabs(b.h) ? a : b;
        double t = near.hd != 0.0 ? near.t + parabola_step(near) / SecondsPerDay : lo - 1.0;
        if (!(t > lo && t < hi) && a_sound) t = a.t - a.h * (b.t - a.t) / (b.h - a.h);
        if (!(t > lo && t < hi)) t = (lo + hi) / 2.0;
        const Sample s = fast_sample_at(m, rec, t);
        if (s.h * side > 0.0)
            a = s;
        else
            b = s;
        best = s;
    }
    if (m.time != best.t) best = fast_sample_at(m, rec, best.t);
    return best;
}

// Turning point of the height between two samples whose rates have
// opposite signs (regula falsi, Illinois).
Sample turning_point(Model& m, const data::SatRecord& rec, Sample a, Sample b) {
    Sample s = a;
    int side = 0;
    double fa = a.hd, fb = b.hd;
    for (int i = 0; i < RefineLimit && std::fabs(b.t - a.t) > TurningTime; ++i) {
        double t = (a.t * fb - b.t * fa) / (fb - fa);
        if (!(t > std::min(a.t, b.t) && t < std::max(a.t, b.t))) t = (a.t + b.t) / 2.0;
        s = fast_sample_at(m, rec, t);
        if ((s.hd < 0.0) == (a.hd < 0.0)) {
            a = s;
            fa = s.hd;
            if (side == -1) fb /= 2.0;
            side = -1;
        } else {
            b = s;
            fb = s.hd;
            if (side == 1) fa /= 2.0;
            side = 1;
        }
        if (s.hd == 0.0) break;
    }
    return s;
}

int pinned(const Sample& crossing) {
    return std::fabs(crossing.h) <= PinnedHeight ? CrossingFound : SearchLimitReached;
}

// From a sample on one side of the plane (side +1 above, -1 below, whatever
// rounding left its height at), steps in time direction dir until the
// satellite is on the other side, and returns the crossing there.
int march(Model& m, const data::SatRecord& rec, const SearchControl& ctl, Sample a, int side, int dir,
          Sample& crossing) {
    const Bounds b = bounds(m, rec);
    for (;;) {
        if (stopped(ctl)) return SearchStopped;
        if (key_interrupts(ctl)) return SearchInterrupted;
        // Largest step over which the height cannot reach the plane:
        // distance - closing speed * s - acceleration * s^2 / 2 > 0.
        const double distance = std::max(side * a.h, 0.0);
        const double closing = -side * dir * a.hd;
        const double rising = (-closing + std::sqrt(closing * closing + 2.0 * b.acceleration * distance)) / b.acceleration;
        const bool predicting = b.longest_predicted_step > 0.0 && m.time == a.t && closing != 0.0;
        const double predicted = predicting ? predicted_crossing(m, a, dir, b.longest_predicted_step) : 0.0;
        // Below the horizon, the orbit plane's geometry often proves much
        // more: most of a revolution that cannot rise goes in one step. Not
        // worth its cost where a predicted crossing is within a step.
        const bool near_crossing = closing > 0.0 && predicted > 0.0 && predicted < b.longest_predicted_step;
        const double safe = side < 0 && m.time == a.t && !near_crossing
                                ? std::max(rising, seconds_below_horizon(m, dir, rising))
                                : rising;
        double step = std::max(safe, b.shortest_step);
        if (predicted > 0.0) {
            // Just past the predicted crossing, for a tight bracket.
            const double target = (1.0 + PredictedOvershoot) * predicted + PredictedOvershootSeconds;
            step = std::max(safe, std::min(target, b.longest_predicted_step));
        }
        const double t = a.t + dir * step / SecondsPerDay;
        if (beyond_limit(m, t)) return SearchLimitReached;
        const Sample next = fast_sample_at(m, rec, t);
        if (!std::isfinite(next.h) || engine_lost(m)) return SearchLimitReached;
        const double dt = (next.t - a.t) * SecondsPerDay;
        if (std::fabs(next.h - (a.h + a.hd * dt)) > MotionCheck * b.acceleration * dt * dt / 2.0)
            return SearchLimitReached;
        if (next.h * side <= 0.0) {
            // The height turned within the step: heading back at the end,
            // the crossing sought lies before the turning point (a
            // refinement over the whole step could end on the one after).
            Sample far = next;
            if (closing > 0.0 && -side * dir * next.hd < 0.0) {
                const Sample turn = turning_point(m, rec, a, next);
                if (turn.h * side <= 0.0) far = turn;
            }
            crossing = refine_crossing(m, rec, a, far, side);
            return pinned(crossing);
        }
        if (step > safe && closing > 0.0 && -side * dir * next.hd < 0.0) {
            // The height turned back within the step: did it reach the plane?
            const Sample turn = turning_point(m, rec, a, next);
            if (turn.h * side <= 0.0) {
                crossing = refine_crossing(m, rec, a, turn, side);
                return pinned(crossing);
            }
        }
        a = next;
    }
}

// The model at the search bound, as the classic search leaves it.
int end_at_limit(Model& m, const data::SatRecord& rec, double saved_step, int dir) {
    m.time = m.search.start + dir * search_limit(m);
    if (!std::isfinite(m.time)) m.time = m.search.start;
    m.step = 0.0;
    prepare_elements(m, rec);
    propagate(m, Full, rec);
    m.step = saved_step;
    m.search.resumed = 0;
    return SearchLimitReached;
}

}  // namespace

int find_crossing_refined(Model& m, const data::SatRecord& rec, const SearchControl& ctl) {
    m.search.first_propagation = m.search.propagations;
    const double saved_step = m.step;
    m.step = 0.0;
    const int d = m.search.direction >= 0 ? 1 : -1;
    if (d > 0 && !rise_possible(m, rec)) {
        m.step = saved_step;
        m.search.resumed = 0;
        return NeverRises;
    }
    const Sample now = read_sample(m);
    const int side = now.h > 0.0 ? 1 : -1;
    // A rise lies ahead when below, behind when above; a set the other way.
    const int dir = side == -d ? 1 : -1;
    Sample crossing{};
    const int r = march(m, rec, ctl, now, side, dir, crossing);
    if (r == SearchLimitReached) return end_at_limit(m, rec, saved_step, dir);
    complete_state(m, rec);
    if (r != CrossingFound) return r;
    if (m.state.elevation < 0.0) m.state.elevation = -m.state.elevation;
    m.step = saved_step;
    m.search.resumed = 0;
    return CrossingFound;
}

int next_pass_refined(Model& m, const data::SatRecord& rec, timecal::JulianDay& now, PassPair& pass,
                      std::int64_t& aos_clock, std::int64_t& los_clock, std::int64_t clock_now,
                      const SearchControl& ctl) {
    double start = m.time;
    if (pass.aos != PassSearchFromNow) start = start + 0.01 / m.elements.mean_motion;
    m.search.start = start;
    m.search.first_propagation = m.search.propagations;
    const Sample first = fast_sample_at(m, rec, start);
    const bool in_pass = first.h > 0.0;

    Sample aos{};
    int r = march(m, rec, ctl, first, in_pass ? 1 : -1, in_pass ? -1 : 1, aos);
    if (r == SearchStopped || r == SearchInterrupted) {
        complete_state(m, rec);
        return_to(m, now, rec);
        return PassSearchStopped;
    }
    if (r == SearchLimitReached) {
        const double bound = start + search_limit(m);
        pass = {bound, bound};
        aos_clock = clock_at(bound, now, clock_now);
        los_clock = aos_clock;
        complete_state(m, rec);
        return_to(m, now, rec);
        return PassBeyondLimit;
    }
    // The set: from the start when the pass is in progress, else from the rise.
    m.search.start = in_pass ? start : aos.t;
    m.search.first_propagation = m.search.propagations;
    Sample los{};
    r = march(m, rec, ctl, in_pass ? first : aos, 1, 1, los);
    if (r == SearchStopped || r == SearchInterrupted) {
        complete_state(m, rec);
        return_to(m, now, rec);
        return PassSearchStopped;
    }
    const double los_time = r == SearchLimitReached ? m.search.start + search_limit(m) : los.t;
    pass = {aos.t, los_time};
    aos_clock = clock_at(aos.t, now, clock_now);
    los_clock = clock_at(los_time, now, clock_now);
    complete_state(m, rec);
    return_to(m, now, rec);
    return r == SearchLimitReached ? PassBeyondLimit : PassFound;
}

namespace {

// Elevation turns where d/dt (h / range) = 0: hd * range - h * range rate.
double elevation_slope(Model& m, const data::SatRecord& rec, double t) {
    const Sample s = sample_at(m, rec, t);
    const SatStateRecord& st = m.state;
    const Vec3& r = st.range_vector;
    const double c = st.cos_sidereal, sn = st.sin_sidereal;
    const Vec3& v = st.velocity;
    const double w = constants::EarthRotationRate;
    const double vf[3] = {c * v.x + sn * v.y + w * st.position.y, -sn * v.x + c * v.y - w * st.position.x, v.z};
    const double range = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    const double range_rate = (r.x * vf[0] + r.y * vf[1] + r.z * vf[2]) / range;
    return s.hd * range - s.h * range_rate;
}

// The turning point of the elevation between a and b, where the slope
// goes from fa > 0 to fb < 0 (regula falsi, Illinois).
double highest_between(Model& m, const data::SatRecord& rec, double a, double b, double fa, double fb) {
    double t = (a + b) / 2.0;
    int side = 0;
    for (int i = 0; i < RefineLimit && b - a > CrossingTime; ++i) {
        t = fa != fb ? (a * fb - b * fa) / (fb - fa) : (a + b) / 2.0;
        if (!(t > a && t < b)) t = (a + b) / 2.0;
        const double f = elevation_slope(m, rec, t);
        if (f == 0.0) break;
        if ((f > 0.0) == (fa > 0.0)) {
            a = t;
            fa = f;
            if (side == -1) fb /= 2.0;
            side = -1;
        } else {
            b = t;
            fb = f;
            if (side == 1) fa /= 2.0;
            side = 1;
        }
    }
    return t;
}

// The engine's velocity leaves out the rates of its periodic terms (a part
// in 10^4 for deep-space orbits), which moves a flat maximum by seconds:
// the last step goes by the elevations themselves (golden section).
constexpr double HighestPointWindow = 60.0 / SecondsPerDay;  // days

double highest_point(Model& m, const data::SatRecord& rec, double t, double aos, double los) {
    constexpr double g = 0.6180339887498949;
    double a = std::max(aos, t - HighestPointWindow), b = std::min(los, t + HighestPointWindow);
    auto elevation = [&](double x) {
        sample_at(m, rec, x);
        return m.state.elevation;
    };
    double c = b - g * (b - a), d = a + g * (b - a);
    double ec = elevation(c), ed = elevation(d);
    for (int i = 0; i < RefineLimit && b - a > CrossingTime; ++i) {
        if (ec > ed) {
            b = d;
            d = c;
            ed = ec;
            c = b - g * (b - a);
            ec = elevation(c);
        } else {
            a = c;
            c = d;
            ec = ed;
            d = a + g * (b - a);
            ed = elevation(d);
        }
    }
    const double best = (a + b) / 2.0;
    sample_at(m, rec, best);
    return best;
}

// Pieces a pass is looked at in for its maxima: a long pass of an
// eccentric orbit can rise to two of them.
constexpr double CulminationPiece = 300.0 / SecondsPerDay;  // days
constexpr int MaxCulminationPieces = 64;

}  // namespace

timecal::JulianDay culmination(Model& m, const data::SatRecord& rec, timecal::JulianDay aos,
                               timecal::JulianDay los) {
    const int pieces = std::clamp(static_cast<int>((los - aos) / CulminationPiece), 1, MaxCulminationPieces);
    double best = (aos + los) / 2.0;
    double best_elevation = -1e9;
    double a = aos;
    double fa = elevation_slope(m, rec, a);
    for (int k = 1; k <= pieces; ++k) {
        const double b = aos + (los - aos) * k / pieces;
        const double fb = elevation_slope(m, rec, b);
        if (fa > 0.0 && fb <= 0.0) {
            const double t = highest_point(m, rec, highest_between(m, rec, a, b, fa, fb), aos, los);
            if (m.state.elevation > best_elevation) {
                best_elevation = m.state.elevation;
                best = t;
            }
        }
        a = b;
        fa = fb;
    }
    if (m.time != best) sample_at(m, rec, best);
    return best;
}

}  // namespace orbit
