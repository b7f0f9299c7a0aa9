// What follows a write of the station or the city file: the tables read
// again, and everything start-up derived from them made anew, so that the
// change shows at once without a restart.
#pragma once

#include "screen/session.h"

namespace shell {

// After the station file was written: the data files and group lists, the
// time zone, the station as observer, the serial ports, the group cities'
// sites, the map buffers and map files of the adapter now named (the map
// overlay is drawn again at the next map display) and the status panel's
// passes. A map file that none of the places has is a message (the program
// goes on). 0, or -1 when the map buffers cannot be allocated.
int reload_after_station_write(screen::Session& session);

// After the city file was written: the data files and group lists, the group
// cities' sites, the map overlay and the status panel's passes.
void reload_after_city_write(screen::Session& session);

}  // namespace shell
