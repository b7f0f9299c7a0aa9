// Connects the screens to what the shell and the serial subsystem do for
// them (screen::Shell, the data log's serial port).
#pragma once

namespace shell {

void connect_screens();

}  // namespace shell
