#include "radio/route_plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace radio {
namespace {

constexpr double Pi = 3.14159265358979323846;

double normalized(double azimuth) {
    double a = std::fmod(azimuth, 360.0);
    if (a < 0.0) a += 360.0;
    return a;
}

// The change from a to b taken the short way round (-180, 180].
double short_turn(double a, double b) {
    double d = std::fmod(b - a, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

LookAngles flipped(const LookAngles& sky) { return {normalized(sky.azimuth + 180.0), 180.0 - sky.elevation}; }

// The pass as one unbroken azimuth path starting within 0-360.
std::vector<LookAngles> unwrapped(const std::vector<LookAngles>& pass, bool flip) {
    std::vector<LookAngles> path;
    path.reserve(pass.size());
    for (const LookAngles& p : pass) {
        const LookAngles sky = flip ? flipped(p) : LookAngles{normalized(p.azimuth), p.elevation};
        if (path.empty()) path.push_back(sky);
        else path.push_back({path.back().azimuth + short_turn(path.back().azimuth, sky.azimuth), sky.elevation});
    }
    return path;
}

// Elevations a little outside the range (a pass's horizon points sit at
// some tenths below 0) are held without counting as a hold.
constexpr double ElevationSlack = 1.0;

double held(double v, double low, double high) { return std::clamp(v, low, high); }

// A second off the satellite weighs more the higher it is: twice as much
// overhead as on the horizon, where the signal is weakest.
double worth(double elevation) { return 1.0 + std::clamp(elevation, 0.0, 90.0) / 90.0; }

// What a stretch of a route costs: points outside half the beam (their
// worth, and the highest sky elevation among them), points held at a stop
// (and the farthest the satellite is from the antenna then).
struct Tally {
    int lost = 0;
    double lost_worth = 0.0;
    double lost_elevation = -90.0;
    int held = 0;
    double held_degrees = 0.0;
    void add(const Tally& o) {
        lost += o.lost;
        lost_worth += o.lost_worth;
        lost_elevation = std::max(lost_elevation, o.lost_elevation);
        held += o.held;
        held_degrees = std::max(held_degrees, o.held_degrees);
    }
};

// The pass at one turn (and flip), held within the range: the rotator's
// points and, for every stretch from the start or to the end, its tally.
struct Way {
    bool flip = false;
    double shift = 0.0;
    std::vector<LookAngles> want;  // where the satellite is
    std::vector<LookAngles> at;    // where the antenna can be
    std::vector<Tally> before;     // before[k]: points 0 .. k-1
    std::vector<Tally> after;      // after[k]: points k .. n-1
};

Way way_through(const std::vector<LookAngles>& path, const std::vector<LookAngles>& pass, bool flip, double shift,
                const RotorRange& r, double half_beam) {
    Way w;
    w.flip = flip;
    w.shift = shift;
    const std::size_t n = path.size();
    std::vector<Tally> own(n);
    for (std::size_t i = 0; i < n; ++i) {
        const LookAngles want{path[i].azimuth + shift, path[i].elevation};
        const LookAngles at{held(want.azimuth, r.azimuth_min, r.azimuth_max),
                            held(want.elevation, r.elevation_min, r.elevation_max)};
        w.want.push_back(want);
        w.at.push_back(at);
        const bool is_held = at.azimuth != want.azimuth || want.elevation < r.elevation_min - ElevationSlack ||
                             want.elevation > r.elevation_max + ElevationSlack;
        const double off = (at.azimuth == want.azimuth && at.elevation == want.elevation) ? 0.0 : angle_between(at, want);
        if (is_held) {
            own[i].held = 1;
            own[i].held_degrees = off;
        }
        if (off > half_beam) {
            own[i].lost = 1;
            own[i].lost_worth = worth(pass[i].elevation);
            own[i].lost_elevation = pass[i].elevation;
        }
    }
    w.before.resize(n + 1);
    w.after.resize(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        w.before[i + 1] = w.before[i];
        w.before[i + 1].add(own[i]);
    }
    for (std::size_t i = n; i-- > 0;) {
        w.after[i] = w.after[i + 1];
        w.after[i].add(own[i]);
    }
    return w;
}

// A way through the range, with a swing from `first` to `second` at
// `swing_at` (0: none), and what it costs.
struct Choice {
    const Way* first = nullptr;
    const Way* second = nullptr;
    std::size_t swing_at = 0, swing_points = 0;
    Tally tally;
    double preference = 0.0;
};

bool better(const Choice& a, const Choice& b) {
    if (std::fabs(a.tally.lost_worth - b.tally.lost_worth) > 1e-9) return a.tally.lost_worth < b.tally.lost_worth;
    // A turn round costs nothing in this reckoning but wears the rotator.
    if ((a.second == nullptr) != (b.second == nullptr)) return a.second == nullptr;
    if ((a.tally.held == 0) != (b.tally.held == 0)) return a.tally.held == 0;
    if (std::fabs(a.tally.held_degrees - b.tally.held_degrees) > 1e-9) return a.tally.held_degrees < b.tally.held_degrees;
    return a.preference < b.preference;
}

}  // namespace

bool read_range(const std::string& text, double& low, double& high) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    auto r1 = std::from_chars(b, b + colon, low);
    auto r2 = std::from_chars(b + colon + 1, e, high);
    return r1.ec == std::errc() && r1.ptr == b + colon && r2.ec == std::errc() && r2.ptr == e &&
           std::isfinite(low) && std::isfinite(high) && low < high && high - low <= 1080.0;
}

double angle_between(const LookAngles& a, const LookAngles& b) {
    const double e1 = a.elevation * Pi / 180.0, e2 = b.elevation * Pi / 180.0;
    const double d = (a.azimuth - b.azimuth) * Pi / 180.0;
    const double c = std::sin(e1) * std::sin(e2) + std::cos(e1) * std::cos(e2) * std::cos(d);
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / Pi;
}

Route plan_route(const std::vector<LookAngles>& pass, const RotorRange& range, const RouteLimits& limits) {
    Route route;
    if (pass.empty()) return route;
    const std::size_t n = pass.size();
    const double half_beam = limits.beam / 2.0;
    const double step = limits.step_seconds > 0.0 ? limits.step_seconds : 1.0;
    const double rate = limits.turn_rate > 0.0 ? limits.turn_rate : 6.0;
    const bool can_flip = range.elevation_max >= 180.0 - ElevationSlack;
    // Every turn of the path, plain and flipped (at most three turns either
    // way cover every range read_range takes). A turn that never meets the
    // range is no way through it, unless no turn does.
    std::vector<Way> ways;
    for (const bool meeting : {true, false}) {
        for (const bool flip : {false, true}) {
            if (flip && !can_flip) continue;
            const std::vector<LookAngles> path = unwrapped(pass, flip);
            const auto [low, high] = std::minmax_element(
                path.begin(), path.end(), [](const LookAngles& x, const LookAngles& y) { return x.azimuth < y.azimuth; });
            for (int turns = -3; turns <= 3; ++turns) {
                const double shift = 360.0 * turns;
                if (meeting && (high->azimuth + shift < range.azimuth_min || low->azimuth + shift > range.azimuth_max))
                    continue;
                ways.push_back(way_through(path, pass, flip, shift, range, half_beam));
            }
        }
        if (!ways.empty()) break;
    }
    Choice best;
    bool found = false;
    auto consider = [&](const Choice& c) {
        if (!found || better(c, best)) best = c;
        found = true;
    };
    for (const Way& w : ways) {
        Choice c;
        c.first = &w;
        c.tally = w.before[n];
        // The plain way first, then the overwind, then the flip.
        c.preference = (w.flip ? 1000.0 : 0.0) + std::fabs(w.shift);
        consider(c);
    }
    // One swing round: the first stretch on one turn, the rest on the next.
    for (const Way& a : ways) {
        for (const Way& b : ways) {
            if (a.flip != b.flip || std::fabs(std::fabs(a.shift - b.shift) - 360.0) > 1e-9) continue;
            for (std::size_t j = 1; j < n; ++j) {
                const double turn = std::fabs(b.at[j].azimuth - a.at[j - 1].azimuth);
                // The antenna is off the satellite while it turns.
                std::size_t m = static_cast<std::size_t>(std::ceil(turn / rate / step - 1e-9));
                m = std::clamp<std::size_t>(m, 1, n - j);
                // The stretches alone already lose more than the best so far.
                if (found && a.before[j].lost_worth + b.after[j + m].lost_worth > best.tally.lost_worth + 1e-9) continue;
                Choice c;
                c.first = &a;
                c.second = &b;
                c.swing_at = j;
                c.swing_points = m;
                c.tally = a.before[j];
                // Where the antenna is while it turns (from the last point
                // on the first stretch, at the rotator's rate, elevation
                // alongside), against where the satellite is.
                const LookAngles from = a.at[j - 1], to = b.at[j];
                Tally swing;
                for (std::size_t i = j; i < j + m; ++i) {
                    const double moved = rate * step * static_cast<double>(i - j);
                    const LookAngles antenna{
                        from.azimuth + std::copysign(std::min(moved, turn), to.azimuth - from.azimuth),
                        from.elevation +
                            std::copysign(std::min(moved, std::fabs(to.elevation - from.elevation)),
                                          to.elevation - from.elevation)};
                    if (angle_between(antenna, b.want[i]) > half_beam) {
                        ++swing.lost;
                        swing.lost_worth += worth(pass[i].elevation);
                        swing.lost_elevation = std::max(swing.lost_elevation, pass[i].elevation);
                    }
                }
                c.tally.add(swing);
                c.tally.add(b.after[j + m]);
                c.preference = 2000.0 + (a.flip ? 1000.0 : 0.0) + std::fabs(a.shift);
                consider(c);
            }
        }
    }
    const Way& first = *best.first;
    route.flip = first.flip;
    route.points = first.at;
    if (best.second != nullptr) {
        std::copy(best.second->at.begin() + static_cast<std::ptrdiff_t>(best.swing_at), best.second->at.end(),
                  route.points.begin() + static_cast<std::ptrdiff_t>(best.swing_at));
        route.kind = RouteKind::Swing;
        route.swing_at = best.swing_at;
        route.swing_degrees =
            std::fabs(route.points[best.swing_at].azimuth - route.points[best.swing_at - 1].azimuth);
    } else if (best.tally.held > 0) {
        route.kind = RouteKind::Hold;
    } else if (first.flip) {
        route.kind = RouteKind::Flip;
    } else {
        const auto [low, high] = std::minmax_element(
            route.points.begin(), route.points.end(),
            [](const LookAngles& x, const LookAngles& y) { return x.azimuth < y.azimuth; });
        // Plain: every azimuth where the range's first turn has it.
        const bool outside = low->azimuth < range.azimuth_min || high->azimuth >= range.azimuth_min + 360.0;
        route.kind = outside ? RouteKind::Overwind : RouteKind::Plain;
    }
    route.lost_seconds = best.tally.lost * step;
    route.lost_elevation = best.tally.lost > 0 ? best.tally.lost_elevation : 0.0;
    route.held_seconds = best.tally.held * step;
    route.held_degrees = best.tally.held_degrees;
    return route;
}

LookAngles route_position(const Route& route, const LookAngles& sky, double planned_azimuth, const RotorRange& range) {
    const LookAngles s = route.flip ? flipped(sky) : LookAngles{normalized(sky.azimuth), sky.elevation};
    double azimuth = s.azimuth;
    if (std::isfinite(planned_azimuth) && std::fabs(planned_azimuth) < 1e6)
        azimuth += 360.0 * std::round((planned_azimuth - s.azimuth) / 360.0);
    return {held(azimuth, range.azimuth_min, range.azimuth_max), held(s.elevation, range.elevation_min, range.elevation_max)};
}

const char* route_kind_name(RouteKind kind) {
    switch (kind) {
        case RouteKind::Plain: return "plain";
        case RouteKind::Overwind: return "overwind";
        case RouteKind::Flip: return "flip";
        case RouteKind::Hold: return "hold";
        case RouteKind::Swing: return "swing";
    }
    return "plain";
}

}  // namespace radio
