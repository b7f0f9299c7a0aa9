// Start-up steps that reach into other subsystems: the station as observer,
// the serial ports, the group cities and the map buffers.
#pragma once

namespace shell {

// TZ from the station record, the station as current observer, the ports.
void set_up_station();
void prepare_group_cities();
// Graphics adapter from the station record and its map buffers; 0 or -1.
int allocate_map_buffers_for_station();
void release_map_buffers_for_station();
// The station as the current observer again.
void observe_from_station();
// Programs the serial ports the station record names (those not "NONE").
void program_station_ports();

}  // namespace shell
