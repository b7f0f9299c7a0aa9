#include "realtime/rotor_tracking.h"

#include <cmath>
#include <cstring>
#include <string>

#include "data/tables.h"
#include "platform/clock.h"
#include "realtime/display_message.h"
#include "reports/rotor.h"

namespace realtime {
namespace {

void show_message(DisplayLinks& links, const std::string& text) {
    show_display_message(text.c_str());
    links.message_shown = true;
}

// The classic pointing: whole degrees, a negative elevation as 0, only after
// a change of more than a degree.
void point_classic(DisplayLinks& links, const orbit::SatStateRecord& state) {
    const double az = state.azimuth, el = state.elevation;
    if (!std::isfinite(az) || !std::isfinite(el)) return;
    if (!(std::fabs(az - reports::LastRotorAzimuth) > 1.0 || std::fabs(el - reports::LastRotorElevation) > 1.0))
        return;
    const int elevation = el < 0.0 ? 0 : static_cast<int>(std::fmin(el, 1e6));
    const int azimuth = static_cast<int>(std::fmax(std::fmin(az, 1e6), -1e6));
    if (!links.rotor.point(azimuth, elevation, link_clock_ms())) return;  // sent at the next update
    reports::LastRotorAzimuth = az;
    reports::LastRotorElevation = el;
}

// A planned position: rounded, sent after a change of more than a degree.
bool point_route(DisplayLinks& links, const radio::LookAngles& at) {
    const double az = at.azimuth, el = at.elevation;
    if (!(std::fabs(az - reports::LastRotorAzimuth) > 1.0 || std::fabs(el - reports::LastRotorElevation) > 1.0))
        return false;
    if (!links.rotor.point(static_cast<int>(std::lround(az)), static_cast<int>(std::lround(el)), link_clock_ms()))
        return false;
    reports::LastRotorAzimuth = az;
    reports::LastRotorElevation = el;
    return true;
}

void follow_route(DisplayLinks& links, const data::SatRecord& rec, const orbit::SatStateRecord& state,
                  std::int64_t displayed) {
    const radio::RotorAction a =
        links.follower.next(links.settings, data::Qth, rec, {state.azimuth, state.elevation}, displayed);
    if (a.kind == radio::RotorAction::Park) {
        if (!links.rotor.park(links.settings, link_clock_ms())) return;
        reports::LastRotorAzimuth = -999.0;
        reports::LastRotorElevation = -999.0;
        links.follower.sent(a);
    } else if (a.kind == radio::RotorAction::Point && point_route(links, a.at)) {
        links.follower.sent(a);
    }
}

}  // namespace

DisplayLinks::DisplayLinks() { radio::read_link_settings(settings, settings_error); }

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
    if (links.settings.planning) follow_route(links, rec, state, displayed);
    else if (due) point_classic(links, state);
}

bool start_tuning(DisplayLinks& links, const data::SatRecord& rec, char mode_letter) {
    const radio::Transponder t = radio::read_transponder(rec.freqText, mode_letter);
    if (t.downlink_mhz <= 0.0) {
        show_message(links, std::string("No frequency for mode ") + (mode_letter > ' ' ? mode_letter : '?') +
                                " in the satellite's frequency text");
        return false;
    }
    if (!links.settings_error.empty()) show_message(links, links.settings_error);
    links.tuning = radio::DopplerTuning(t, links.settings.tuning);
    links.tuning_on = true;
    links.rig.start(links.settings, t, link_clock_ms());
    return true;
}

void stop_tuning(DisplayLinks& links) {
    links.tuning_on = false;
    links.rig.stop();
}

void tune_radio(DisplayLinks& links, double range_rate) {
    if (!links.tuning_on || !links.rig.on()) return;
    links.rig.update(links.tuning, link_clock_ms(), range_rate);
}

LinkStops poll_links(DisplayLinks& links) {
    radio::LinkNews news;
    links.rotor.poll(news);
    links.rig.poll(news, links.tuning);
    LinkStops stops;
    stops.rotor = news.rotor_stopped;
    stops.rig = news.rig_stopped;
    if (news.rig_stopped) links.tuning_on = false;
    if (news.rotor_stopped) reports::RotorLinkMessage = news.message;
    if (!news.message.empty()) show_message(links, news.message);
    else if (news.clear_message && links.message_shown) {
        show_display_message("");
        links.message_shown = false;
    }
    return stops;
}

}  // namespace realtime
