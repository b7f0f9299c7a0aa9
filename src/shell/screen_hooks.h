// Connects the screens to what the shell and the serial subsystem do for
// them (the session's Shell, the data log's serial port).
#pragma once

#include "screen/session.h"

namespace shell {

void connect_screens(screen::Session& session);

}  // namespace shell
