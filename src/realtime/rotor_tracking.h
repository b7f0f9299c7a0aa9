// Rotor tracking and radio tuning of the real-time displays: switching them
// on and off, following the satellite at each update, and the links'
// messages on row 24. The links work on their own threads (radio/), so an
// update never waits for a rotator or a radio. A lost link ends tracking
// (or tuning) with a message; a refusal or a reply that is no answer is
// shown once and tracking goes on; a message goes when the link works
// again.
#pragma once

#include <cstdint>
#include <string>

#include "data/records.h"
#include "orbit/state.h"
#include "radio/station_links.h"
#include "screen/display_clock.h"

namespace realtime {

struct DisplayLinks : radio::StationLinks {
    bool message_shown = false;
    std::string notice;  // the offset notice row 24 shows ("" none)
};

// The station's rotor text starts with Y or y: tracking starts (the driver
// is connected and its table cleared on the link's thread; the last
// pointing is forgotten so that the next call sends). False: the station
// has no driver.
bool start_rotor_tracking(DisplayLinks& links);

using screen::follow_with_rotor;

// Key T: tuning on for this satellite and mode letter (false: the mode has
// no frequency, with a message), or off.
bool start_tuning(DisplayLinks& links, const data::SatRecord& rec, char mode_letter);
void stop_tuning(DisplayLinks& links);
// At an update with tuning on: the radio follows the range rate.
void tune_radio(DisplayLinks& links, double range_rate);

// The links' results: messages shown or cleared on row 24; the flags say
// which link was lost.
struct LinkStops {
    bool rotor = false;
    bool rig = false;
};
LinkStops poll_links(DisplayLinks& links);

// While the rotor or the radio follows the display (`following`) and the
// displayed instant is `offset` seconds from the clock, row 24 says so and
// names the key n; a link's message keeps the row until it goes.
void show_offset_notice(DisplayLinks& links, bool following, std::int64_t offset);

}  // namespace realtime
