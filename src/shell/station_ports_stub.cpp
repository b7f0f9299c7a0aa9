// Placeholder until the serial driver lands: programming the station's
// serial ports does nothing yet.
#include "shell/station_setup.h"

namespace shell {

void program_station_ports() {}

}  // namespace shell
