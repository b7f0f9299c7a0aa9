// The station's settings for the rotator and the radio, from the
// environment (documented in the README):
//   KORMELIN_ROTOR_AZ     azimuth range "low:high" (0:360, -180:180, 0:450)
//   KORMELIN_ROTOR_EL     elevation range (0:90, or 0:180 for a flip rotator)
//   KORMELIN_ROTOR_LEAD   seconds before AOS the antenna goes to the AOS position (120)
//   KORMELIN_ROTOR_PARK   after LOS: "K" (rotctld's park) or "az:el", "none"
//   KORMELIN_ROTOR_BEAM   the antenna's beam width, degrees (30): the route
//                         waits at an end stop while the satellite stays
//                         within half of it
//   KORMELIN_RIG_VFO      "VFOA/VFOB" (down/up, the default) or "Main/Sub"
//   KORMELIN_RIG_MODE     the downlink's mode (USB); the uplink's is the
//                         other sideband when the transponder inverts
//   KORMELIN_RIG_STEP     least change sent, Hz (10)
//   KORMELIN_RIG_INTERVAL least time between two sends, ms (200)
// Route planning is on when either range is set.
#pragma once

#include <cstdint>
#include <string>

#include "radio/doppler_tuning.h"
#include "radio/route_plan.h"

namespace radio {

struct LinkSettings {
    RotorRange range;
    bool planning = false;
    int lead_seconds = 120;
    double beam = 30.0;         // degrees
    bool park = true;           // after LOS
    bool park_home = true;      // K; else park_at
    LookAngles park_at;
    TuningSettings tuning;
    std::string down_vfo = "VFOA", up_vfo = "VFOB";
    std::string mode = "USB";
};

// 0, or -1 with the first unusable setting named in `error` (the settings
// then hold the defaults for it).
int read_link_settings(LinkSettings& settings, std::string& error);

// What the route planner weighs, for a pass sampled every `step_seconds`.
RouteLimits route_limits(const LinkSettings& settings, double step_seconds);

// The other sideband for an inverting transponder's uplink.
std::string uplink_mode(const std::string& mode, bool inverting);

}  // namespace radio
