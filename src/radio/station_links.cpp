/*
 * Drives the rotator and the radio without blocking the caller: each channel posts its connect,
 * point, park or tuning exchange as a job to its own worker, and the job's status and error wait
 * in an outbox until poll() turns them into LinkNews. A negative status stops that channel; a
 * non-zero one is shown once and cleared by the next success. The rig's jobs share one Pass
 * object, locked around every read and change of the tuning and the last accepted downlink. The
 * free functions tie a StationLinks together: pointing only on real movement, acting on the route
 * follower, and starting, updating, stopping and polling the tuning.
 */
#include "radio/station_links.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/hamlib_link.h"
#include "platform/rig_link.h"
#include "platform/rotor_link.h"

namespace radio {
namespace {

// The trace's lock, and the time of its last line. Never destroyed: a link
// job left running when a display ended may still write while the program
// exits.
struct LinkLog {
    std::mutex mutex;
    // The highest millisecond stamp written so far; later lines never get a smaller one.
    std::int64_t last_ms = 0;
};
LinkLog& link_log() {
    static LinkLog* log = new LinkLog;
    return *log;
}

std::string hz_text(double hz) { return platform::command_number(hz, 0); }

// A problem is shown once; success after it clears it.
void report(int status, const std::string& text, std::string& shown, LinkNews& news) {
    // A repeated identical error adds no news; a success after any shown error asks once for the
    // message to be cleared. Example: refusals "busy", "busy", then a success give one message,
    // then one clear_message.
    if (status == 0) {
        if (!shown.empty()) {
            news.clear_message = true;
            shown.clear();
        }
        return;
    }
    if (text == shown) return;
    shown = text;
    news.message = text;
}

}  // namespace

void log_link(std::int64_t clock_ms, const char* peer, const std::string& command, int result,
              const std::string& detail) {
    // Read on every call, so an unset or empty variable makes each call return at once.
    const char* path = std::getenv("KORMELIN_LINK_LOG");
    if (path == nullptr || path[0] == 0) return;
    LinkLog& log = link_log();
    std::lock_guard<std::mutex> lock(log.mutex);
    // The line's time is taken with the log held, so that the lines of the
    // rotor's and the radio's threads come out in clock order: the display
    // clock when the exchange ended, never before the command was decided,
    // nor before the line above (a real clock set back).
    const platform::ClockReading now = platform::clock_peek();
    // Example: the clock reads 1000.50 s (1000500), clock_ms is 1000600 and last_ms is 1000700;
    // the line is stamped 1000700.
    const std::int64_t ms = std::max({now.seconds * 1000 + now.hundredths * 10, clock_ms, log.last_ms});
    // Opened and closed per line, so each line is flushed before the lock is released; when the
    // open fails, last_ms keeps its old value.
    std::FILE* f = std::fopen(path, "a");
    if (f == nullptr) return;
    std::fprintf(f, "%lld %s %s -> %d%s%s\n", static_cast<long long>(ms), peer,
                 platform::printable(command, 80).c_str(), result, detail.empty() ? "" : " ",
                 platform::printable(detail, 120).c_str());
    std::fclose(f);
    log.last_ms = ms;
}

// ---------------------------------------------------------------- rotor

void RotorChannel::start(std::int64_t clock_ms) {
    on_ = true;
    jobs_.post([clock_ms] {
        Result r;
        r.start = true;
        platform::RotorLink& link = platform::rotor_link();
        // Any failed connect becomes -1, which poll() treats as a lost link and ends the tracking.
        r.status = link.connect(r.error) == 0 ? 0 : -1;
        log_link(clock_ms, "rotor", "connect", r.status, r.error);
        if (r.status == 0) {
            std::string table_error;
            link.clear_table(table_error);
        }
        return r;
    });
}

bool RotorChannel::point(int azimuth, int elevation, std::int64_t clock_ms) {
    // Refused while the worker reports busy, so positions do not queue up behind a slow rotator.
    if (!on_ || jobs_.busy()) return false;
    return jobs_.post([azimuth, elevation, clock_ms] {
        Result r;
        r.status = platform::rotor_link().point(azimuth, elevation, r.error);
        log_link(clock_ms, "rotor", "P " + std::to_string(azimuth) + " " + std::to_string(elevation), r.status,
                 r.error);
        return r;
    });
}

bool RotorChannel::park(const LinkSettings& settings, std::int64_t clock_ms) {
    if (!on_ || jobs_.busy()) return false;
    // Without park_home, the park position is sent as an ordinary point, its angles cut toward
    // zero by the int conversions.
    if (!settings.park_home)
        return point(static_cast<int>(settings.park_at.azimuth), static_cast<int>(settings.park_at.elevation),
                     clock_ms);
    return jobs_.post([clock_ms] {
        Result r;
        r.status = platform::rotor_link().park(r.error);
        log_link(clock_ms, "rotor", "K", r.status, r.error);
        return r;
    });
}

void RotorChannel::poll(LinkNews& news) {
    for (const Result& r : jobs_.take()) {
        // stop() only clears on_, so results of jobs still running then are dropped here.
        if (!on_) continue;
        if (r.status < 0) {
            // The message the classic display gives for a driver that is
            // not there, with the reason.
            on_ = false;
            news.rotor_stopped = true;
            shown_ = "Rotor Driver not loaded: " + r.error;
            news.message = shown_;
            continue;
        }
        report(r.status, r.error, shown_, news);
    }
}

// ---------------------------------------------------------------- rig

void RigChannel::start(const LinkSettings& settings, const Transponder& transponder, std::int64_t clock_ms) {
    on_ = true;
    // A fresh Pass, so jobs still holding the previous one cannot change this pass's tuning.
    pass_ = std::make_shared<Pass>();
    pass_->tuning = DopplerTuning(transponder, settings.tuning);
    // The set-up's commands count for the least interval too.
    any_job_ = true;
    last_job_ms_ = clock_ms;
    interval_ms_ = settings.tuning.interval_ms;
    std::vector<std::string> commands{"V " + settings.down_vfo};
    if (transponder.uplink_mhz > 0.0) commands.push_back("S 1 " + settings.up_vfo);
    commands.push_back("M " + settings.mode + " 0");
    if (transponder.uplink_mhz > 0.0) commands.push_back("X " + uplink_mode(settings.mode, transponder.inverting) + " 0");
    jobs_.post([commands, clock_ms] {
        Result r;
        platform::RigLink& link = platform::rig_link();
        if (link.connect(r.error) != 0) {
            r.status = -1;
            log_link(clock_ms, "rig", "connect", r.status, r.error);
            return r;
        }
        for (const std::string& c : commands) {
            std::string error;
            const int rc = link.set(c, error);
            log_link(clock_ms, "rig", c, rc, error);
            // The first refusal is kept unless a loss comes later; a loss also ends the list.
            // Example: replies 1, 0, -1 leave -1 with the third command's error.
            if (rc < 0 || (rc > 0 && r.status == 0)) {
                r.status = rc;
                r.error = error;
            }
            if (rc < 0) break;
        }
        return r;
    });
}

void RigChannel::update(std::int64_t clock_ms, double range_rate) {
    if (!on_ || jobs_.busy()) return;
    // Example: interval 200 ms, last job at 1000; an update at 1150 is skipped, one at 1200 posts.
    if (any_job_ && clock_ms - last_job_ms_ < interval_ms_) return;
    any_job_ = true;
    last_job_ms_ = clock_ms;
    // The job holds its own copy of the shared_ptr, so a restart while it runs leaves it working
    // on the old Pass.
    jobs_.post([pass = pass_, range_rate, clock_ms] {
        Result r;
        platform::RigLink& link = platform::rig_link();
        double told = 0.0;
        {
            std::lock_guard<std::mutex> lock(pass->mutex);
            told = pass->radio_hz;
        }
        // The dial is read back only after the radio has accepted a downlink from us (radio_hz
        // above 0).
        if (told > 0.0) {
            double hz = 0.0;
            const int rc = link.get_frequency("f", hz, r.error);
            log_link(clock_ms, "rig", "f", rc, rc == 0 ? hz_text(hz) : r.error);
            if (rc != 0) {
                r.status = rc;
                return r;
            }
            std::lock_guard<std::mutex> lock(pass->mutex);
            // When dial_read accepts the reading, it becomes the reference for the next read back.
            if (pass->tuning.dial_read(hz, told, range_rate)) pass->radio_hz = hz;
        }
        TuningCommand c;
        {
            std::lock_guard<std::mutex> lock(pass->mutex);
            // Locks are held only around the tuning and radio_hz, never across a link call, so
            // tuning() on the display thread does not wait for the radio.
            c = pass->tuning.update(clock_ms, range_rate);
        }
        auto send = [&](const std::string& command) {
            std::string error;
            const int rc = link.set(command, error);
            log_link(clock_ms, "rig", command, rc, error);
            if (rc != 0 && (r.status == 0 || rc < 0)) {
                r.status = rc;
                r.error = error;
            }
            return rc;
        };
        if (c.downlink) {
            const int rc = send("F " + hz_text(c.frequencies.downlink_hz));
            // A lost link on the downlink skips the uplink command.
            if (rc < 0) return r;
            // A refused frequency left the radio where it was.
            if (rc == 0) {
                std::lock_guard<std::mutex> lock(pass->mutex);
                pass->radio_hz = std::round(c.frequencies.downlink_hz);
            }
        }
        // The uplink's outcome only affects the job's status; nothing about it is stored in the
        // Pass.
        if (c.uplink) send("I " + hz_text(c.frequencies.uplink_hz));
        return r;
    });
}

DopplerTuning RigChannel::tuning() const {
    // Returns a copy taken under the lock, consistent with the worker's last decision.
    std::lock_guard<std::mutex> lock(pass_->mutex);
    return pass_->tuning;
}

void RigChannel::poll(LinkNews& news) {
    for (const Result& r : jobs_.take()) {
        if (!on_) continue;
        if (r.status < 0) {
            on_ = false;
            news.rig_stopped = true;
            shown_ = "Rig link lost: " + r.error;
            news.message = shown_;
            continue;
        }
        report(r.status, r.error, shown_, news);
    }
}

}  // namespace radio

namespace radio {

bool point_if_moved(StationLinks& links, double azimuth, double elevation, bool round, double& last_azimuth,
                    double& last_elevation, std::int64_t clock_ms) {
    // Non-finite angles send nothing and leave the last values as they were.
    if (!std::isfinite(azimuth) || !std::isfinite(elevation)) return false;
    if (!moved_enough({last_azimuth, last_elevation}, {azimuth, elevation})) return false;
    int az = 0, el = 0;
    if (round) {
        // Clamped before lround so the int conversion stays in range. Example: 359.6 becomes 360.
        az = static_cast<int>(std::lround(std::clamp(azimuth, -1e6, 1e6)));
        el = static_cast<int>(std::lround(std::clamp(elevation, -1e6, 1e6)));
    } else {
        // Whole degrees toward zero, a negative elevation as 0.
        el = elevation < 0.0 ? 0 : static_cast<int>(std::fmin(elevation, 1e6));
        // Truncation toward zero: azimuth -12.7 becomes -12.
        az = static_cast<int>(std::clamp(azimuth, -1e6, 1e6));
    }
    // The last values change only when the post went through, so a refused position is tried again
    // with the next update.
    if (!links.rotor.point(az, el, clock_ms)) return false;  // busy: the next update sends
    last_azimuth = azimuth;
    last_elevation = elevation;
    return true;
}

void follow_route(StationLinks& links, const data::QthRecord& station, const data::SatRecord& rec,
                  const LookAngles& sky, std::int64_t clock, double& last_azimuth, double& last_elevation,
                  std::int64_t clock_ms) {
    const RotorAction a = links.follower.next(links.settings, station, rec, sky, clock);
    if (a.kind == RotorAction::Park) {
        if (!links.rotor.park(links.settings, clock_ms)) return;
        // Far from any real angle, so the next position after a park is sent.
        last_azimuth = -999.0;
        last_elevation = -999.0;
        // The follower hears of an action only once its command was posted.
        links.follower.sent(a);
    } else if (a.kind == RotorAction::Point &&
               point_if_moved(links, a.at.azimuth, a.at.elevation, true, last_azimuth, last_elevation, clock_ms)) {
        links.follower.sent(a);
    }
}

bool start_tuning(StationLinks& links, const data::SatRecord& rec, char mode_letter, std::int64_t clock_ms,
                  std::string& message) {
    const Transponder t = read_transponder(rec.freqText, mode_letter);
    if (t.downlink_mhz <= 0.0) {
        // A letter outside printable ASCII is shown as '?'.
        message = std::string("No frequency for mode ") + (mode_letter > ' ' && mode_letter <= '~' ? mode_letter : '?') +
                  " in the satellite's frequency text";
        return false;
    }
    links.tuning_on = true;
    links.rig.start(links.settings, t, clock_ms);
    return true;
}

void stop_tuning(StationLinks& links) {
    links.tuning_on = false;
    links.rig.stop();
}

void tune(StationLinks& links, double range_rate, std::int64_t clock_ms) {
    // Once the rig link was lost, on() stays false and no update is posted.
    if (!links.tuning_on || !links.rig.on()) return;
    links.rig.update(clock_ms, range_rate);
}

LinkNews poll_links(StationLinks& links) {
    LinkNews news;
    // Rotor first, then rig: when both bring a message, the rig's replaces the rotor's in
    // news.message.
    links.rotor.poll(news);
    links.rig.poll(news);
    if (news.rig_stopped) links.tuning_on = false;
    return news;
}

}  // namespace radio
