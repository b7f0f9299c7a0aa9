// Rotor tracking of the real-time displays: switching it on (the station
// has a driver and rotctld answers) and pointing the antenna at a
// satellite. A driver that cannot be reached or is lost leaves tracking off
// with a message on row 24; the display goes on.
#pragma once

#include "orbit/state.h"

namespace realtime {

// The station's rotor text starts with Y or y, the driver answers and its
// table was cleared: tracking may start (the last pointing is forgotten so
// that the next call sends). False: tracking stays off; when the station
// has a driver that does not answer, the reason is shown.
bool start_rotor_tracking();

// Points the antenna at the satellite of this state (1-degree rule). False
// when the link was lost: the caller switches tracking off (the reason is
// shown).
bool point_rotor_at(const orbit::SatStateRecord& state);

}  // namespace realtime
