#include "realtime/rotor_tracking.h"

#include <string>

#include "data/tables.h"
#include "platform/clock.h"
#include "realtime/display_message.h"
#include "screen/rotor.h"

namespace realtime {
namespace {

void show_message(DisplayLinks& links, const std::string& text) {
    show_display_message(text.c_str());
    links.message_shown = true;
}

}  // namespace

std::int64_t link_clock_ms() {
    const platform::ClockReading now = platform::clock_now();
    return now.seconds * 1000 + now.hundredths * 10;
}

bool start_rotor_tracking(DisplayLinks& links) {
    if (!reports::station_has_rotor(data::Qth)) return false;
    reports::LastRotorAzimuth = -999.0;
    reports::LastRotorElevation = -999.0;
    reports::RotorInterrupt = reports::rotor_interrupt_of(data::Qth);
    reports::RotorLinkMessage.clear();
    links.follower.forget();
    if (!links.settings_error.empty()) show_message(links, links.settings_error);
    links.rotor.start(link_clock_ms());
    return true;
}

void follow_with_rotor(DisplayLinks& links, const data::SatRecord& rec, const orbit::SatStateRecord& state,
                       std::int64_t displayed, bool due) {
    if (!links.rotor.on()) return;
    if (links.settings.planning)
        radio::follow_route(links, data::Qth, rec, {state.azimuth, state.elevation}, displayed,
                            reports::LastRotorAzimuth, reports::LastRotorElevation, link_clock_ms());
    else if (due)
        radio::point_if_moved(links, state.azimuth, state.elevation, false, reports::LastRotorAzimuth,
                              reports::LastRotorElevation, link_clock_ms());
}

bool start_tuning(DisplayLinks& links, const data::SatRecord& rec, char mode_letter) {
    std::string message;
    if (!radio::start_tuning(links, rec, mode_letter, link_clock_ms(), message)) {
        show_message(links, message);
        return false;
    }
    if (!links.settings_error.empty()) show_message(links, links.settings_error);
    return true;
}

void stop_tuning(DisplayLinks& links) { radio::stop_tuning(links); }

void tune_radio(DisplayLinks& links, double range_rate) { radio::tune(links, range_rate, link_clock_ms()); }

LinkStops poll_links(DisplayLinks& links) {
    const radio::LinkNews news = radio::poll_links(links);
    LinkStops stops;
    stops.rotor = news.rotor_stopped;
    stops.rig = news.rig_stopped;
    if (news.rotor_stopped) reports::RotorLinkMessage = news.message;
    if (!news.message.empty()) show_message(links, news.message);
    else if (news.clear_message && links.message_shown) {
        show_display_message("");
        links.message_shown = false;
    }
    return stops;
}

}  // namespace realtime
