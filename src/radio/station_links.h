// The rotator and the radio as the displays and the tools drive them: each
// link's exchanges run on its own worker (platform/link_worker.h), so the
// caller never waits for a peer; what came back is collected by poll().
// A problem is reported once, and its message cleared when the link works
// again; a lost link ends the rotor tracking or the tuning, a refusal or a
// reply that is no answer keeps them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/link_worker.h"
#include "radio/doppler_tuning.h"
#include "radio/link_settings.h"
#include "radio/pass_follower.h"
#include "radio/transponder.h"
#include "data/records.h"

namespace radio {

// A link's worker and the results its jobs leave for the next poll. The
// results outlive the worker's jobs, which may end after their channel.
template <typename Result>
class LinkJobs {
public:
    bool post(std::function<Result()> job) {
        return worker_.post([outbox = outbox_, job = std::move(job)] {
            Result r = job();
            std::lock_guard<std::mutex> lock(outbox->mutex);
            outbox->results.push_back(std::move(r));
        });
    }
    std::vector<Result> take() {
        std::vector<Result> results;
        std::lock_guard<std::mutex> lock(outbox_->mutex);
        results.swap(outbox_->results);
        return results;
    }
    bool busy() const { return worker_.busy(); }

private:
    struct Outbox {
        std::mutex mutex;
        std::vector<Result> results;
    };
    std::shared_ptr<Outbox> outbox_ = std::make_shared<Outbox>();
    platform::LinkWorker worker_{2};
};

// What a poll brings for the screen.
struct LinkNews {
    std::string message;         // a new problem to show on the message row
    bool clear_message = false;  // the problem shown before is gone
    bool rotor_stopped = false;  // the rotor link is lost: tracking ends
    bool rig_stopped = false;    // the rig link is lost: tuning ends
};

// Optional trace of every exchange (KORMELIN_LINK_LOG=file): one line per
// command with the display clock's milliseconds when it was written (never
// before `clock_ms`, when the command was decided), in clock order whichever
// link's thread writes, for operators and tests.
void log_link(std::int64_t clock_ms, const char* peer, const std::string& command, int result,
              const std::string& detail = std::string());

class RotorChannel {
public:
    // Connects and empties the rotor table (which pointing does not need:
    // a table that cannot be written does not stop the tracking).
    void start(std::int64_t clock_ms);
    void stop() { on_ = false; }
    bool on() const { return on_; }
    bool busy() const { return jobs_.busy(); }
    // Sends a position (or parks); false when the link is still busy with
    // the last one (the caller sends the newest later).
    bool point(int azimuth, int elevation, std::int64_t clock_ms);
    bool park(const LinkSettings& settings, std::int64_t clock_ms);
    void poll(LinkNews& news);

private:
    struct Result {
        bool start = false;
        int status = 0;  // the link call's: 0, 1 refused or garbage, -1 lost
        std::string error;
    };
    bool on_ = false;
    std::string shown_;
    LinkJobs<Result> jobs_;
};

// The radio over a pass. Reading the dial, deciding and sending are one
// job on the link's worker, against the frequency the radio was last told
// by that same worker: a difference is the user's dial, kept as an offset
// for the rest of the pass, and the program's own command is never read
// back as one. The display thread only posts range rates and reads what was
// decided.
class RigChannel {
public:
    // Connects and sets the VFOs, split and modes for this transponder; the
    // tuning starts afresh for it.
    void start(const LinkSettings& settings, const Transponder& transponder, std::int64_t clock_ms);
    void stop() { on_ = false; }
    bool on() const { return on_; }
    bool busy() const { return jobs_.busy(); }
    // One update for this range rate (km/s): reads the dial back, then
    // sends what the tuning decides. Nothing while the link is busy or
    // within the least interval.
    void update(std::int64_t clock_ms, double range_rate);
    void poll(LinkNews& news);
    // The tuning's decisions so far (frequencies sent, the dial's offset).
    DopplerTuning tuning() const;

private:
    // Shared with the worker's jobs, which may outlive the channel's pass:
    // a new start makes a new one.
    struct Pass {
        mutable std::mutex mutex;
        DopplerTuning tuning;
        double radio_hz = 0.0;  // the downlink the radio last accepted from us
    };
    struct Result {
        int status = 0;
        std::string error;
    };
    bool on_ = false;
    std::int64_t last_job_ms_ = 0;
    bool any_job_ = false;
    std::int64_t interval_ms_ = 200;
    std::string shown_;
    std::shared_ptr<Pass> pass_ = std::make_shared<Pass>();
    LinkJobs<Result> jobs_;
};

}  // namespace radio

namespace radio {

// Everything a display or a tool keeps for its rotator and radio.
struct StationLinks {
    StationLinks() { read_link_settings(settings, settings_error); }
    LinkSettings settings;
    std::string settings_error;  // a setting that could not be used
    RotorChannel rotor;
    RigChannel rig;
    bool tuning_on = false;
    PassFollower follower;  // the planned pass (route planning on)
};

// Sends a position when it moved by more than a degree from the last one
// sent (`last_azimuth`, `last_elevation`, updated when it went); `round`
// rounds to whole degrees, else they are truncated as the classic call does.
bool point_if_moved(StationLinks& links, double azimuth, double elevation, bool round, double& last_azimuth,
                    double& last_elevation, std::int64_t clock_ms);

// With route planning on: the planned route's next action for the
// satellite at these sky look angles at this clock instant.
void follow_route(StationLinks& links, const data::QthRecord& station, const data::SatRecord& rec,
                  const LookAngles& sky, std::int64_t clock, double& last_azimuth, double& last_elevation,
                  std::int64_t clock_ms);

// Tuning on for this satellite and mode letter: false (and the reason)
// when the mode has no frequency.
bool start_tuning(StationLinks& links, const data::SatRecord& rec, char mode_letter, std::int64_t clock_ms,
                  std::string& message);
void stop_tuning(StationLinks& links);
void tune(StationLinks& links, double range_rate, std::int64_t clock_ms);

// Both links' results; tuning ends with a lost rig link.
LinkNews poll_links(StationLinks& links);

}  // namespace radio
