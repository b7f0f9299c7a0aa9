// The SGP4 engine on a model: its satellite prepared from the record, and
// propagation into the state the look angles, sun, eclipse, Doppler and
// sub-satellite code read.
#pragma once

#include "data/records.h"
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

// The element fault (orbit/element_check.h) the SGP4 engine found at the
// prepared time, ElementsUsable for none. PerigeeFault: the orbit has gone
// through the earth; the engine's decay shows as is_decayed.
constexpr int PerigeeFault = 100;
int sgp4_fault(const Model& m);

// The value a fault of sgp4_fault is about: B* as the engine took it for
// BstarFault, otherwise the record's (fault_value).
double sgp4_fault_value(const Model& m, const data::SatRecord& rec, int fault);

// The SGP4 engine has lost the satellite to decay at the model time (its
// radius below the earth's, or drag spent); false with the classic engine.
bool sgp4_decayed(const Model& m);

}  // namespace orbit
