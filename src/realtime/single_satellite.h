// Menu function D: one satellite followed in real time on the text screen,
// with the next-pass block, rotor tracking, satellite changes, pause and
// the optional blocks.
#pragma once

#include "screen/session.h"

namespace realtime {

void single_satellite(screen::Session& session);

}  // namespace realtime
