/*
 * Turns candidate passes into a plan in three sweeps. Each candidate is first cut to where it
 * clears the horizon mask and checked against its minimum elevation; the passes still worked are
 * ranked by priority, maximum elevation and AOS, and each that overlaps one already taken is
 * skipped; then, in AOS order, each worked pass gets its rotator route and is shortened or skipped
 * when the rotator cannot get there from the previous worked pass in time. planned_position reads
 * that route later at a given clock.
 */
#include "station/planner.h"

#include <algorithm>
#include <cmath>

namespace station {
namespace {

// Nearest whole number for the reasons' text: 12.5 gives "13".
std::string whole(double v) { return std::to_string(std::lround(v)); }

// AOS and LOS at the mask, and the highest point between them. False when
// the pass never clears the mask.
bool above_mask(const Candidate& c, const HorizonMask& mask, PlannedPass& p) {
    const std::vector<SkySample>& s = c.pass.samples;
    // first at s.size() means that no sample cleared the mask yet.
    std::size_t first = s.size(), last = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A sample counts only at or above both the mask at its azimuth and the true horizon, so a
        // mask dipping to -5 still gives no AOS below 0.
        if (s[i].elevation >= mask.elevation_at(s[i].azimuth) && s[i].elevation >= 0.0) {
            if (first == s.size()) first = i;
            last = i;
        }
    }
    for (const SkySample& x : s) {
        // max_clock 0 marks that nothing has been taken yet, so even a wholly negative pass
        // records its highest sample.
        if (x.elevation > p.max_elevation || p.max_clock == 0) {
            p.max_elevation = x.elevation;
            p.max_clock = x.clock;
        }
    }
    if (mask.empty()) {
        p.aos = c.pass.aos;
        p.los = c.pass.los;
        return true;
    }
    if (first == s.size()) return false;
    p.aos = s[first].clock;
    p.los = s[last].clock;
    return true;
}

// Closed intervals: a pass ending in the very second another starts overlaps it.
bool overlap(const PlannedPass& a, const PlannedPass& b) { return a.aos <= b.los && b.aos <= a.los; }

void plan_route(PlannedPass& p, const PlanSettings& settings) {
    // At least one second: a step of 0.5 gives 1.
    const auto step = static_cast<std::int64_t>(std::max(1.0, settings.limits.step_seconds));
    p.sky.clear();
    for (const SkySample& s : p.candidate.pass.samples) {
        if (s.clock < p.aos || s.clock > p.los) continue;
        // One point per step from aos, plus LOS itself: aos 100, los 125 and step 10 keep 100,
        // 110, 120 and 125.
        if ((s.clock - p.aos) % step == 0 || s.clock == p.los) p.sky.push_back({s.azimuth, s.elevation});
    }
    p.route = radio::plan_route(p.sky, settings.range, settings.limits);
}

std::size_t point_index(const PlannedPass& p, const PlanSettings& settings, std::int64_t clock) {
    const auto step = static_cast<std::int64_t>(std::max(1.0, settings.limits.step_seconds));
    // Before aos, or with no route, the first point, which is also where the rotator
    // pre-positions.
    if (clock <= p.aos || p.route.points.empty()) return 0;
    // Clock 135 with aos 100 and step 10 gives point 3, at most the last point.
    return std::min(static_cast<std::size_t>((clock - p.aos) / step), p.route.points.size() - 1);
}

}  // namespace

double travel_seconds(const radio::LookAngles& from, const radio::LookAngles& to, double turn_rate) {
    // A zero, negative or NaN turn rate gives no travel time, and so no shortening.
    if (!(turn_rate > 0.0)) return 0.0;
    // The axes turn together and the slower one counts: 90 degrees of azimuth and 30 of elevation
    // at 3 degrees a second take 30 s.
    return std::max(std::fabs(to.azimuth - from.azimuth), std::fabs(to.elevation - from.elevation)) / turn_rate;
}

std::vector<PlannedPass> plan_passes(std::vector<Candidate> candidates, const PlanSettings& settings) {
    std::vector<PlannedPass> plan;
    for (Candidate& c : candidates) {
        PlannedPass p;
        p.candidate = std::move(c);
        // A pass that never clears the mask keeps its own AOS and LOS for the report.
        if (!above_mask(p.candidate, settings.mask, p)) {
            p.aos = p.candidate.pass.aos;
            p.los = p.candidate.pass.los;
            p.reason = "never clears the horizon mask";
        } else if (p.max_elevation < p.candidate.min_elevation) {
            p.reason = "below the minimum elevation of " + whole(p.candidate.min_elevation) + " degrees (highest " +
                       whole(p.max_elevation) + ")";
        } else {
            p.work = true;
        }
        p.work_start = p.aos;
        plan.push_back(std::move(p));
    }
    // Overlaps: the best pass first, each taken when it overlaps none taken.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (plan[i].work) order.push_back(i);
    // Lower priority number first, then higher maximum elevation, then earlier AOS; full ties keep
    // the input order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const PlannedPass &x = plan[a], &y = plan[b];
        if (x.candidate.priority != y.candidate.priority) return x.candidate.priority < y.candidate.priority;
        if (x.max_elevation != y.max_elevation) return x.max_elevation > y.max_elevation;
        return x.aos < y.aos;
    });
    std::vector<std::size_t> taken;
    for (std::size_t i : order) {
        const PlannedPass* winner = nullptr;
        for (std::size_t t : taken)
            if (overlap(plan[i], plan[t])) winner = &plan[t];
        if (winner == nullptr) {
            taken.push_back(i);
            continue;
        }
        plan[i].work = false;
        plan[i].reason = "overlaps the pass of " + winner->candidate.name + " (priority " +
                         std::to_string(winner->candidate.priority) + ", highest " + whole(winner->max_elevation) +
                         " degrees)";
    }
    std::stable_sort(plan.begin(), plan.end(), [](const PlannedPass& a, const PlannedPass& b) {
        // Equal AOS is ordered by configuration entry, so the plan reads the same each time.
        return a.aos != b.aos ? a.aos < b.aos : a.candidate.satellite < b.candidate.satellite;
    });
    // The rotator's reach, in time order: from the last point of the pass
    // worked before to this one's first point it needs its travel time.
    const PlannedPass* previous = nullptr;
    // previous points into plan, which this loop never resizes; a skipped pass never becomes
    // previous, so the next is measured from the last pass really worked.
    for (PlannedPass& p : plan) {
        if (!p.work) continue;
        plan_route(p, settings);
        if (p.route.points.empty()) {
            p.work = false;
            p.reason = "no route for the rotator";
            continue;
        }
        if (previous != nullptr) {
            const double travel =
                travel_seconds(previous->route.points.back(), p.route.points.front(), settings.limits.turn_rate);
            // Travel rounds up to whole seconds: LOS 1000 and 12.3 s of travel make the rotator
            // ready at 1013.
            const auto ready = previous->los + static_cast<std::int64_t>(std::ceil(travel));
            if (ready > p.aos) {
                // A later start: the rotator goes straight on to where the
                // satellite will be then.
                if (ready >= p.los) {
                    p.work = false;
                    p.reason = "the rotator cannot reach it from the end of the pass of " +
                               previous->candidate.name;
                    continue;
                }
                p.work_start = ready;
                p.reason = "shortened by " + std::to_string(ready - p.aos) +
                           " s: the rotator comes from the end of the pass of " + previous->candidate.name;
            }
        }
        previous = &p;
    }
    return plan;
}

radio::LookAngles planned_position(const PlannedPass& pass, const PlanSettings& settings, const radio::LookAngles& sky,
                                   std::int64_t clock) {
    // Before work_start the clock is held at it, so a shortened pass waits at the point the
    // satellite will reach when work starts.
    const std::size_t i = point_index(pass, settings, std::max(clock, pass.work_start));
    if (clock < pass.work_start) return pass.route.points[i];
    // From work_start on, route_position gets the satellite's live angles and the route's azimuth
    // at that point.
    return radio::route_position(pass.route, sky, pass.route.points[i].azimuth, settings.range);
}

}  // namespace station
