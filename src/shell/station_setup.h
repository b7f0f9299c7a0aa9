// Start-up steps that reach into other subsystems: the station as observer,
// the serial ports, the group cities and the map buffers.
#pragma once

namespace shell {

// TZ from the station record, the station as current observer, the ports.
void set_up_station();
// Programs the station record's two ports (comPort0, comPort1) unless they
// read "NONE"; a bad string is reported and the other port still programmed.
void program_station_ports();
// Removes the receive drivers at shutdown.
void close_station_ports();
void prepare_group_cities();
// Graphics adapter from the station record and its map buffers; 0 or -1.
int allocate_map_buffers_for_station();
void release_map_buffers_for_station();
// The station as the current observer again.
void observe_from_station();

}  // namespace shell
