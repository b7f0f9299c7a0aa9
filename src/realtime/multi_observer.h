// Menu function H: one satellite followed in real time from the home
// station (a full line) and from every city of the current city group (a
// short line each), once per displayed second.
#pragma once

#include "screen/session.h"

namespace realtime {

void multi_observer(screen::Session& session);

}  // namespace realtime
