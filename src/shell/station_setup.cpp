#include "shell/station_setup.h"

#include <cctype>
#include <cstring>

#include "maps/map_files.h"
#include "maps/state.h"
#include "orbit/observer.h"
#include "platform/clock.h"
#include "data/tables.h"
#include "shell/screen_model.h"

namespace shell {

void set_up_station() {
    // The zone text is upper-cased in place, as the record then shows it.
    for (char& c : data::Qth.timeZone) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    data::Qth.timeZone[sizeof data::Qth.timeZone - 1] = 0;
    platform::set_time_zone(data::Qth.timeZone);
    observe_from_station();
}

void observe_from_station() { shell::set_observer(data::Qth.latitude, data::Qth.longitude, data::Qth.height); }

void prepare_group_cities() { orbit::prepare_city_sites(); }

int allocate_map_buffers_for_station() {
    bool ega = std::strncmp(data::Qth.graphics, "CGA", 3) != 0;
    if (ega) data::set_field(data::Qth.graphics, "EGA");
    maps::MapIsEga = ega ? 1 : 0;
    return maps::allocate_map_buffers(ega);
}

void release_map_buffers_for_station() { maps::release_map_buffers(); }

}  // namespace shell
