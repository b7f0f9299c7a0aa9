// The SGP4 engine on a model: its satellite prepared from the record, and
// propagation into the state the look angles, sun, eclipse, Doppler and
// sub-satellite code read.
#pragma once

#include <vector>

#include "data/omm.h"
#include "data/records.h"
#include "orbit/element_check.h"
#include "orbit/state.h"

namespace orbit {

// Initialises m.sgp4 when the record's elements or B* changed, and takes
// the engine's status at m.time (no position is written).
void prepare_sgp4(Model& m, const data::SatRecord& rec);

// propagate's Full and Fast modes on the SGP4 engine: time advanced by the
// step, orbit count and mean anomaly of the mean elements, earth-fixed
// position, inertial (TEME) velocity, sidereal angle, range vector and
// (Full) look angles. A fault of the engine keeps the set's last position
// (the earth's centre when it has none).
void propagate_sgp4(Model& m, int mode, const data::SatRecord& rec);

// The SGP4 engine has lost the satellite to decay at the model time (its
// radius below the earth's, or drag spent); false with the classic engine.
bool sgp4_decayed(const Model& m);

// The engine's angle to the sun, from its own position (orbit/engine_ops.h).
double sgp4_sun_satellite_cosine(const Model& m, const data::SatRecord& rec, const Vec3& sun, double distance);

// B* (1/earth radii) of the record from the companion sets, false when
// none has its catalogue number and epoch.
bool companion_bstar(const std::vector<data::OmmRecord>* companion, const data::SatRecord& rec, double& bstar);

}  // namespace orbit
