#include "radio/route_plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace radio {
namespace {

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
// some tenths below 0) are held, not refused.
constexpr double ElevationSlack = 1.0;

bool elevations_fit(const std::vector<LookAngles>& path, const RotorRange& r) {
    return std::all_of(path.begin(), path.end(), [&](const LookAngles& p) {
        return p.elevation >= r.elevation_min - ElevationSlack && p.elevation <= r.elevation_max + ElevationSlack;
    });
}

double held(double v, double low, double high) { return std::clamp(v, low, high); }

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

Route plan_route(const std::vector<LookAngles>& pass, const RotorRange& range) {
    Route best;
    if (pass.empty()) return best;
    double best_cost = std::numeric_limits<double>::infinity();
    const bool can_flip = range.elevation_max >= 180.0 - ElevationSlack;
    for (const bool flip : {false, true}) {
        if (flip && !can_flip) continue;
        const std::vector<LookAngles> path = unwrapped(pass, flip);
        if (!elevations_fit(path, range)) continue;
        double low = path[0].azimuth, high = low;
        for (const LookAngles& p : path) {
            low = std::min(low, p.azimuth);
            high = std::max(high, p.azimuth);
        }
        for (int turns = -3; turns <= 3; ++turns) {
            const double shift = 360.0 * turns;
            if (low + shift < range.azimuth_min || high + shift > range.azimuth_max) continue;
            // The plain way first, then the overwind, then the flip.
            const double cost = (flip ? 1000.0 : 0.0) + std::fabs(shift);
            if (cost >= best_cost) continue;
            best_cost = cost;
            best.flip = flip;
            // Plain: every azimuth where the range's first turn has it.
            const bool outside = low + shift < range.azimuth_min || high + shift >= range.azimuth_min + 360.0;
            best.kind = flip ? RouteKind::Flip : (outside ? RouteKind::Overwind : RouteKind::Plain);
            best.points.clear();
            for (const LookAngles& p : path)
                best.points.push_back({p.azimuth + shift, held(p.elevation, range.elevation_min, range.elevation_max)});
        }
    }
    if (std::isfinite(best_cost)) return best;
    // No way without a swing: each point on its own, nearest the last.
    best.kind = RouteKind::Swing;
    best.flip = false;
    best.points.clear();
    double previous = normalized(pass[0].azimuth);
    for (const LookAngles& p : pass) {
        best.points.push_back(route_position(best, p, previous, range));
        previous = best.points.back().azimuth;
    }
    return best;
}

LookAngles route_position(const Route& route, const LookAngles& sky, double previous_azimuth,
                          const RotorRange& range) {
    const LookAngles s = route.flip ? flipped(sky) : LookAngles{normalized(sky.azimuth), sky.elevation};
    double chosen = std::numeric_limits<double>::quiet_NaN();
    for (int turns = -3; turns <= 3; ++turns) {
        const double a = s.azimuth + 360.0 * turns;
        if (a < range.azimuth_min || a > range.azimuth_max) continue;
        if (std::isnan(chosen) || std::fabs(a - previous_azimuth) < std::fabs(chosen - previous_azimuth)) chosen = a;
    }
    if (std::isnan(chosen)) chosen = held(s.azimuth, range.azimuth_min, range.azimuth_max);
    return {chosen, held(s.elevation, range.elevation_min, range.elevation_max)};
}

const char* route_kind_name(RouteKind kind) {
    switch (kind) {
        case RouteKind::Plain: return "plain";
        case RouteKind::Overwind: return "overwind";
        case RouteKind::Flip: return "flip";
        case RouteKind::Swing: return "swing";
    }
    return "plain";
}

}  // namespace radio
