/*
 * Puts DefaultModel back to a freshly made Model{}, dropping all its state.
 */
#include "orbit/state.h"

namespace orbit {

void reset_orbit_state() { DefaultModel = Model{}; }

}  // namespace orbit
