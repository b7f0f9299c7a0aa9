/*
 * Wraps the screen:: and radio:: link calls of the real-time displays and sends their messages to
 * row 24. In DisplayLinks, message_shown records that a link message owns the row.
 * show_offset_notice stays silent while it is set, and poll_links clears it once the links report
 * the trouble gone. notice holds the offset text last written, so the same text is not redrawn at
 * every update.
 */
#include "realtime/rotor_tracking.h"

#include <string>

#include "data/tables.h"
#include "platform/clock.h"
#include "realtime/display_message.h"
#include "screen/display_clock.h"
#include "screen/rotor.h"

namespace realtime {
namespace {

// Every link message passes through here, so message_shown always marks row 24 as taken.
void show_message(DisplayLinks& links, const std::string& text) {
    show_display_message(text.c_str());
    links.message_shown = true;
}

}  // namespace

bool start_rotor_tracking(DisplayLinks& links) {
    if (!reports::station_has_rotor(data::Qth)) {
        show_message(links, screen::NoRotorMessage);
        return false;
    }
    // A settings problem is shown but does not stop tracking; the result is whatever
    // screen::start_rotor_tracking returns.
    if (!links.settings_error.empty()) show_message(links, links.settings_error);
    return screen::start_rotor_tracking(links);
}

bool start_tuning(DisplayLinks& links, const data::SatRecord& rec, char mode_letter) {
    std::string message;
    if (!radio::start_tuning(links, rec, mode_letter, screen::clock_milliseconds(), message)) {
        show_message(links, message);
        return false;
    }
    if (!links.settings_error.empty()) show_message(links, links.settings_error);
    return true;
}

void stop_tuning(DisplayLinks& links) { radio::stop_tuning(links); }

void tune_radio(DisplayLinks& links, double range_rate) { radio::tune(links, range_rate, screen::clock_milliseconds()); }

LinkStops poll_links(DisplayLinks& links) {
    const radio::LinkNews news = radio::poll_links(links);
    LinkStops stops;
    stops.rotor = news.rotor_stopped;
    stops.rig = news.rig_stopped;
    // Showing a link message empties notice, so the offset notice is written again once the row is
    // free.
    if (news.rotor_stopped) reports::RotorLinkMessage = news.message;
    if (!news.message.empty()) {
        show_message(links, news.message);
        links.notice.clear();
    } else if (news.clear_message && links.message_shown) {
        show_display_message("");
        links.message_shown = false;
    }
    return stops;
}

void show_offset_notice(DisplayLinks& links, bool following, std::int64_t offset) {
    if (links.message_shown) return;
    // When not following, the text is empty, which clears a shown notice once. Equal text returns
    // early, so the row is written only when the text changes.
    const std::string text = following ? screen::offset_notice(offset) : std::string();
    if (text == links.notice) return;
    if (text.empty()) clear_display_message();
    else show_display_message(text.c_str());
    links.notice = text;
}

}  // namespace realtime
