/*
 * Pushes the station record in data::Qth out to the subsystems that depend on it: the time zone,
 * the observer position, the serial ports, the group cities and the map buffers. set_up_station
 * normalises and applies the zone first, then makes the station the observer, then programs the
 * ports. The map-buffer step decides the graphics mode from the record and writes that choice back
 * into it.
 */
#include "shell/station_setup.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include "maps/map_files.h"
#include "maps/state.h"
#include "orbit/observer.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "serial/port_setting.h"
#include "serial/serial_driver.h"
#include "data/tables.h"
#include "screen/screen_model.h"

namespace shell {

void set_up_station() {
    // The zone text is upper-cased in place, as the record then shows it.
    for (char& c : data::Qth.timeZone) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Terminates the zone text even when the field was full, so set_time_zone never reads past it.
    data::Qth.timeZone[sizeof data::Qth.timeZone - 1] = 0;
    platform::set_time_zone(data::Qth.timeZone);
    observe_from_station();
    program_station_ports();
}

namespace {

template <std::size_t N>
void program_station_port(char (&field)[N]) {
    // Only the first four characters are compared, ignoring case, so "none" and "NONE2" are both
    // skipped.
    if (strncasecmp(field, "NONE", 4) == 0) return;
    // The summary line starts a line of its own.
    if (platform::cursor_col() != 1) platform::put_text("\r\n");
    // N is the field's declared size, so the driver is told how far the text may reach.
    serial::program_port(field, N);
}

}  // namespace

void program_station_ports() {
    program_station_port(data::Qth.comPort0);
    program_station_port(data::Qth.comPort1);
}

void close_station_ports() {
    for (int i = 0; i < serial::DriverPorts; ++i) serial::serial_close(i);
}

void observe_from_station() { screen::set_observer(data::Qth.latitude, data::Qth.longitude, data::Qth.height); }

void prepare_group_cities() { orbit::prepare_city_sites(data::GroupSites, data::CityGroupList); }

int allocate_map_buffers_for_station() {
    // Anything not starting with "CGA", even an empty field, counts as EGA and is rewritten as
    // "EGA".
    bool ega = std::strncmp(data::Qth.graphics, "CGA", 3) != 0;
    if (ega) data::set_field(data::Qth.graphics, "EGA");
    maps::MapIsEga = ega ? 1 : 0;
    return maps::allocate_map_buffers(ega);
}

void release_map_buffers_for_station() { maps::release_map_buffers(); }

}  // namespace shell
