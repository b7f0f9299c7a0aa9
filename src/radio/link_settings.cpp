/*
 * Reads the rotator and radio settings from KORMELIN_ environment variables, checking each value's
 * form and range. A bad value gets its default back and is reported, and reading goes on, keeping
 * the message of the first failure only. It also gives the route planner its limits and picks the
 * uplink mode for an inverting transponder.
 */
#include "radio/link_settings.h"

#include <cstdlib>
#include <cstring>

#include "data/number_text.h"

namespace radio {
namespace {

// An unset variable and an empty one both give "", and callers skip both.
std::string setting(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::string() : std::string(v);
}

// value is written only on success: "3601" is refused for the lead's 0..3600.
bool read_number(const std::string& text, double low, double high, double& value) {
    double v = 0.0;
    if (!data::read_finite(text, v) || !(v >= low && v <= high)) return false;
    value = v;
    return true;
}

// Hamlib's names of VFOs and modes: letters and digits only, so that a
// setting cannot add a command of its own.
bool is_name(const std::string& s) {
    // Empty names and names longer than 16 characters are refused.
    if (s.empty() || s.size() > 16) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

int read_link_settings(LinkSettings& s, std::string& error) {
    s = LinkSettings{};
    int rc = 0;
    // Every bad value makes the result -1, but only the first one names itself in error.
    auto bad = [&](const char* name, const std::string& value) {
        if (rc == 0) error = std::string(name) + "=" + value + " is not usable";
        rc = -1;
    };
    if (const std::string az = setting("KORMELIN_ROTOR_AZ"); !az.empty()) {
        // The span must be at least 360 degrees: "0:450" is accepted.
        if (read_range(az, s.range.azimuth_min, s.range.azimuth_max) && s.range.azimuth_max - s.range.azimuth_min >= 360.0)
            s.planning = true;
        else {
            // Reset because read_range was given these fields themselves.
            s.range.azimuth_min = 0.0;
            s.range.azimuth_max = 360.0;
            bad("KORMELIN_ROTOR_AZ", az);
        }
    }
    if (const std::string el = setting("KORMELIN_ROTOR_EL"); !el.empty()) {
        if (read_range(el, s.range.elevation_min, s.range.elevation_max) && s.range.elevation_min >= -90.0 &&
            s.range.elevation_max <= 180.0)
            s.planning = true;
        else {
            s.range.elevation_min = 0.0;
            s.range.elevation_max = 90.0;
            bad("KORMELIN_ROTOR_EL", el);
        }
    }
    if (const std::string lead = setting("KORMELIN_ROTOR_LEAD"); !lead.empty()) {
        double v = 0.0;
        // Fractions are cut off: "120.9" gives 120.
        if (read_number(lead, 0.0, 3600.0, v)) s.lead_seconds = static_cast<int>(v);
        else bad("KORMELIN_ROTOR_LEAD", lead);
    }
    if (const std::string beam = setting("KORMELIN_ROTOR_BEAM"); !beam.empty()) {
        if (!read_number(beam, 1.0, 180.0, s.beam)) bad("KORMELIN_ROTOR_BEAM", beam);
    }
    if (const std::string park = setting("KORMELIN_ROTOR_PARK"); !park.empty()) {
        double az = 0.0, el = 0.0;
        const auto colon = park.find(':');
        // "K" leaves park_home true, "none" turns parking off, and "180:10" parks at that azimuth
        // and elevation.
        if (park == "K") {
            s.park_home = true;
        } else if (park == "none") {
            s.park = false;
        } else if (colon != std::string::npos) {
            if (read_number(park.substr(0, colon), -360.0, 720.0, az) &&
                read_number(park.substr(colon + 1), -90.0, 180.0, el)) {
                s.park_home = false;
                s.park_at = {az, el};
            } else {
                bad("KORMELIN_ROTOR_PARK", park);
            }
        } else {
            bad("KORMELIN_ROTOR_PARK", park);
        }
    }
    if (const std::string vfo = setting("KORMELIN_RIG_VFO"); !vfo.empty()) {
        const auto slash = vfo.find('/');
        // Both halves must be names, so "VFOA/" and "VFOA" are refused.
        if (slash != std::string::npos && is_name(vfo.substr(0, slash)) && is_name(vfo.substr(slash + 1))) {
            s.down_vfo = vfo.substr(0, slash);
            s.up_vfo = vfo.substr(slash + 1);
        } else {
            bad("KORMELIN_RIG_VFO", vfo);
        }
    }
    if (const std::string mode = setting("KORMELIN_RIG_MODE"); !mode.empty()) {
        if (is_name(mode)) s.mode = mode;
        else bad("KORMELIN_RIG_MODE", mode);
    }
    if (const std::string step = setting("KORMELIN_RIG_STEP"); !step.empty()) {
        if (!read_number(step, 1.0, 100000.0, s.tuning.step_hz)) bad("KORMELIN_RIG_STEP", step);
    }
    if (const std::string interval = setting("KORMELIN_RIG_INTERVAL"); !interval.empty()) {
        double v = 0.0;
        // The value is cut to whole milliseconds.
        if (read_number(interval, 200.0, 60000.0, v)) s.tuning.interval_ms = static_cast<std::int64_t>(v);
        else bad("KORMELIN_RIG_INTERVAL", interval);
    }
    return rc;
}

// Only the beam and the step are set; the other fields keep RouteLimits' defaults.
RouteLimits route_limits(const LinkSettings& settings, double step_seconds) {
    RouteLimits limits;
    limits.beam = settings.beam;
    limits.step_seconds = step_seconds;
    return limits;
}

// Other modes, FM among them, stay as they are.
std::string uplink_mode(const std::string& mode, bool inverting) {
    if (!inverting) return mode;
    if (mode == "USB") return "LSB";
    if (mode == "LSB") return "USB";
    if (mode == "CWR") return "CW";
    if (mode == "CW") return "CWR";
    return mode;
}

}  // namespace radio
