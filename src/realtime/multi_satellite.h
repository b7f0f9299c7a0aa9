// Menu function F: every satellite of the current group followed in real
// time, one line each, with the countdown list to their next AOS or LOS and
// the rotor following the first satellite up (priority) or a chosen one
// (single).
#pragma once

#include "screen/session.h"

namespace realtime {

void multi_satellite(screen::Session& session);

}  // namespace realtime
