/*
 * Runs the station: a single loop keeps a plan of passes, points the rotator and tunes the rig
 * through each worked pass, starts the operator's hooks, journals every event and serves a status
 * feed. run loads the configuration, starts the rotor and plans, then repeats: poll the links,
 * collect hooks, replan when due or when the element file changes, fire pre-AOS hooks, work every
 * pass now due, send the feed, and sleep in poll until the next deadline, a signal or feed
 * traffic. Each pass's progress lives in states_ under its pass_key, apart from the plan, so
 * replanning keeps it.
 */
#include "station/runner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <poll.h>
#include <sys/signalfd.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include "platform/hamlib_link.h"
#include "platform/link_worker.h"
#include "radio/station_links.h"
#include "radio/transponder.h"
#include "station/feed.h"
#include "station/hooks.h"
#include "station/journal.h"
#include "station/station_data.h"

namespace station {

double monotonic_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // The monotonic clock measures real intervals that a change of the wall clock does not move.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A real clock always runs at rate 1, whatever rate was given; origin_ is the real instant that
// simulated time starts from.
StationClock::StationClock(bool simulated, std::int64_t start, double rate)
    : simulated_(simulated), start_(static_cast<double>(start)), rate_(simulated ? rate : 1.0),
      origin_(monotonic_seconds()) {}

double StationClock::now() const {
    // Start plus real seconds elapsed times the rate: start 1000 at rate 60, two real seconds
    // later, gives 1120.
    if (simulated_) return start_ + (monotonic_seconds() - origin_) * rate_;
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Clock seconds into real seconds: 120 clock seconds ahead at rate 60 is a 2 s sleep; a time
// already past gives 0.
double StationClock::real_seconds_until(double at) const { return std::max(0.0, (at - now()) / rate_); }

namespace {

constexpr double PlanHours = 24.0;
constexpr double ReplanSeconds = 12.0 * 3600.0;   // the plan is made again at least this often
constexpr double KepfileCheckSeconds = 30.0;      // real seconds between looks at the kepfile
constexpr double LinkRetrySeconds = 10.0;         // real seconds before a lost link is tried again
constexpr double InPassTick = 0.25;               // real seconds between updates in a pass, at most

// The signals come through a descriptor of the loop; hooks get them back
// unblocked (hooks.cpp).
sigset_t station_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    // SIGCHLD is among them so that a hook's end wakes the loop's poll.
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&signals, s);
    return signals;
}

// One pass's progress, each flag only ever set; it outlives the plan entry it came from.
struct PassState {
    bool pre_aos = false, started = false, ended = false;
    bool prepositioned = false;
    // Starts below any real elevation, so the first sample always raises it.
    double reached = -90.0;  // highest elevation seen
    radio::Transponder transponder;
    bool transponder_known = false;
};

class Station {
public:
    Station(const RunOptions& o) : options_(o), clock_(o.simulated, o.start, o.rate) {}
    int run();

private:
    // Floored, so a fractional simulated time truncates to its second.
    std::int64_t now_s() const { return static_cast<std::int64_t>(std::floor(clock_.now())); }
    std::int64_t now_ms() const { return static_cast<std::int64_t>(std::floor(clock_.now() * 1000.0)); }
    bool load(std::string& error);
    void replan(const char* why);
    void journal_plan();
    PlannedPass* current();
    void work(PlannedPass& p, PassState& st, double now);
    void run_hook(const std::string& event, const HookEntry& entry, PlannedPass& p, PassState& st);
    void know_transponder(PlannedPass& p, PassState& st);
    void poll_links();
    void collect_hooks();
    void send_feed();
    void park(const char* why);
    double next_deadline(double now);
    void shutdown(const char* why);

    RunOptions options_;
    StationClock clock_;
    std::unique_ptr<StationData> data_;
    std::vector<PlannedPass> plan_;
    std::map<std::string, PassState> states_;
    std::set<std::string> journaled_;
    double planned_at_ = 0.0;
    Journal journal_;
    StatusFeed feed_;
    HookRunner hooks_;
    radio::RotorChannel rotor_;
    radio::RigChannel rig_;
    double rotor_retry_ = -1.0, rig_retry_ = -1.0;  // monotonic
    std::string active_;                             // the key of the pass the rig tunes
    radio::LookAngles last_sent_{-999.0, -999.0};
    bool parked_ = true;
    double next_feed_ = 0.0, next_kep_check_ = 0.0;  // monotonic
    std::string kep_signature_;
    std::optional<SkyTracker> tracker_;
    int tracker_slot_ = -1;
};

// The new data is built in its own object and data_ is replaced only at the end, so a failure
// anywhere leaves the running data in use.
bool Station::load(std::string& error) {
    auto d = std::make_unique<StationData>();
    if (load_station(options_.config, options_.engine, *d, error) != 0) return false;
    if (!d->note.empty()) std::fprintf(stderr, "kormelin-station: %s\n", d->note.c_str());
    kep_signature_ = file_signature(d->kepfile);
    const std::string journal = d->config.in_directory(d->config.journal);
    if (journal_.open(journal, error) != 0) return false;
    // The feed listener stays open across a reload unless its address or client limit changed, so
    // connected clients stay connected.
    const bool same_feed = data_ && data_->config.feed_listen == d->config.feed_listen &&
                           data_->config.feed_clients == d->config.feed_clients;
    if (!same_feed) {
        feed_.close_all();
        if (!d->config.feed_listen.empty() &&
            feed_.listen(d->config.feed_listen, d->config.feed_clients, error) != 0)
            return false;
    }
    data_ = std::move(d);
    // The tracker holds a satellite record copied from the old data and a slot that may now mean
    // another satellite.
    tracker_.reset();
    tracker_slot_ = -1;
    return true;
}

void Station::replan(const char* why) {
    const std::int64_t from = now_s();
    std::vector<PlannedPass> fresh = make_plan(*data_, from, from + static_cast<std::int64_t>(PlanHours * 3600.0));
    // A pass being worked stays as it is; the new plan goes on after it.
    std::vector<PlannedPass> kept;
    for (PlannedPass& p : plan_) {
        const auto s = states_.find(pass_key(p));
        // A pass counts as being worked from its pre-AOS hook, pre-position or start until it
        // ends.
        if (p.work && s != states_.end() && (s->second.started || s->second.prepositioned || s->second.pre_aos) &&
            !s->second.ended)
            kept.push_back(std::move(p));
    }
    // Fresh passes are compared only with these kept passes, not with each other.
    const std::size_t working = kept.size();
    for (PlannedPass& p : fresh) {
        bool clash = false;
        for (std::size_t i = 0; i < working; ++i) {
            const PlannedPass& k = kept[i];
            // A fresh pass is dropped when it has the same key as a kept one, or when it would be
            // worked and overlaps one; fresh skipped passes stay for the report.
            clash = clash || (p.work && p.aos <= k.los && k.aos <= p.los) || pass_key(p) == pass_key(k);
        }
        if (!clash) kept.push_back(std::move(p));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const PlannedPass& a, const PlannedPass& b) { return a.aos < b.aos; });
    plan_ = std::move(kept);
    planned_at_ = clock_.now();
    int work = 0, skip = 0;
    for (const PlannedPass& p : plan_) (p.work ? work : skip) += 1;
    journal_.write(from, "plan", {{"reason", why}, {"work", work}, {"skip", skip},
                                  {"until", iso_time(from + static_cast<std::int64_t>(PlanHours * 3600.0))}});
    journal_plan();
}

void Station::journal_plan() {
    for (const PlannedPass& p : plan_) {
        // The key includes the verdict, so each pass is journaled once per verdict across replans,
        // and again if it turns from work to skip.
        const std::string key = pass_key(p) + (p.work ? " work" : " skip");
        if (!journaled_.insert(key).second) continue;
        journal_.write(now_s(), p.work ? "planned" : "skipped", pass_fields(p));
    }
}

// The plan is in AOS order, so this is the first worked pass not yet ended; operator[] creates its
// state on the first look.
PlannedPass* Station::current() {
    for (PlannedPass& p : plan_) {
        if (!p.work) continue;
        PassState& st = states_[pass_key(p)];
        if (!st.ended) return &p;
    }
    return nullptr;
}

void Station::know_transponder(PlannedPass& p, PassState& st) {
    // Looked up once per pass, even when the lookup finds no frequencies.
    if (st.transponder_known) return;
    st.transponder_known = true;
    const data::SatRecord& rec = data_->satellites[static_cast<std::size_t>(p.candidate.satellite)];
    char letter = 0;
    const std::string& wanted = data_->config.satellites[static_cast<std::size_t>(p.candidate.satellite)].transponder;
    if (!wanted.empty()) {
        // A transponder named in the configuration gives its first letter as the mode.
        letter = wanted[0];
    } else {
        SkyTracker at(data_->qth, data_->engine_choice(), rec, p.work_start);
        // Propagates to work_start first, since mode_letter reads the model's last instant.
        at.at(p.work_start);
        letter = at.mode_letter();
    }
    st.transponder = radio::read_transponder(rec.freqText, letter);
}

void Station::run_hook(const std::string& event, const HookEntry& entry, PlannedPass& p, PassState& st) {
    const std::string key = pass_key(p);
    // A hook of this pass still running is stopped at the next one (whether
    // or not a command is set for it); a LOS hook still running at the next
    // pass's LOS too.
    hooks_.stop_pass(key, monotonic_seconds());
    // An LOS also stops LOS hooks of every pass, not just this one's.
    if (event == "los") hooks_.stop_hook("los", monotonic_seconds());
    // The stops above run even without a command, so an empty entry still ends the pass's earlier
    // hook.
    if (entry.command.empty()) return;
    know_transponder(p, st);
    HookPass hp;
    hp.satellite = p.candidate.name;
    hp.catalog = p.candidate.catalog;
    hp.aos = p.aos;
    hp.los = p.los;
    hp.max_elevation = p.max_elevation;
    // The transponder gives MHz; the hook's variables take Hz.
    hp.downlink_hz = st.transponder.downlink_mhz * 1e6;
    hp.uplink_hz = st.transponder.uplink_mhz * 1e6;
    std::string error;
    const pid_t pid = hooks_.start(event, key, entry.command, hook_environment(event, hp), error);
    nlohmann::json f = {{"hook", event}, {"satellite", p.candidate.name}, {"aos", iso_time(p.aos)}};
    // A hook that cannot start is journaled and the pass goes on.
    if (pid < 0) {
        f["error"] = error;
        journal_.write(now_s(), "hook_failed", f);
    } else {
        f["pid"] = pid;
        journal_.write(now_s(), "hook_started", f);
    }
}

// The steps run in order within one call, so a single call can pre-position, start, track and end
// a pass when the clock has jumped ahead.
void Station::work(PlannedPass& p, PassState& st, double now) {
    const radio::LinkSettings& settings = data_->links;
    const Config& c = data_->config;
    const auto t = static_cast<std::int64_t>(std::floor(now));
    // Passes the station came too late for altogether.
    if (now > static_cast<double>(p.los) && !st.started) {
        st.ended = true;
        journal_.write(t, "missed", pass_fields(p));
        return;
    }
    const data::SatRecord& rec = data_->satellites[static_cast<std::size_t>(p.candidate.satellite)];
    // Inside the lead window before work_start; planned_position reads no sky angles before
    // work_start, hence the empty ones.
    if (now >= static_cast<double>(p.work_start - settings.lead_seconds) && now < static_cast<double>(p.work_start)) {
        st.prepositioned = true;
        const radio::LookAngles at = planned_position(p, data_->plan, {}, t);
        // last_sent_ changes only when the rotor accepted the command, so a refused command is
        // tried again on the next call.
        if (rotor_.on() && radio::moved_enough(last_sent_, at) &&
            rotor_.point(static_cast<int>(std::lround(at.azimuth)), static_cast<int>(std::lround(at.elevation)), now_ms())) {
            last_sent_ = at;
            parked_ = false;
        }
    }
    if (!st.started && now >= static_cast<double>(p.work_start)) {
        st.started = true;
        nlohmann::json f = pass_fields(p);
        // Two or more clock seconds after work_start, the start is flagged late.
        if (now >= static_cast<double>(p.work_start) + 2.0) f["late"] = true;
        journal_.write(t, "started", f);
        run_hook("aos", c.aos, p, st);
        know_transponder(p, st);
        active_ = pass_key(p);
        // The rig is started only when a downlink is known.
        if (st.transponder.downlink_mhz > 0.0) {
            rig_.start(settings, st.transponder, now_ms());
            rig_retry_ = -1.0;
        }
    }
    if (st.started && !st.ended && now <= static_cast<double>(p.los)) {
        // A tracker is rebuilt only when the satellite slot changes, so consecutive passes of one
        // satellite keep theirs.
        if (!tracker_ || tracker_slot_ != p.candidate.slot) {
            tracker_.emplace(data_->qth, data_->engine_choice(), rec, t);
            tracker_slot_ = p.candidate.slot;
        }
        const SkySample s = tracker_->at(t);
        st.reached = std::max(st.reached, s.elevation);
        const radio::LookAngles at = planned_position(p, data_->plan, {s.azimuth, s.elevation}, t);
        if (rotor_.on() && radio::moved_enough(last_sent_, at) &&
            rotor_.point(static_cast<int>(std::lround(at.azimuth)), static_cast<int>(std::lround(at.elevation)), now_ms())) {
            last_sent_ = at;
            parked_ = false;
        }
        if (rig_.on()) rig_.update(now_ms(), s.range_rate);
    }
    if (st.started && !st.ended && now > static_cast<double>(p.los)) {
        st.ended = true;
        nlohmann::json f = pass_fields(p);
        f["max_elevation_reached"] = std::round(st.reached * 10.0) / 10.0;
        // The ended line carries the LOS time, not the possibly later now.
        journal_.write(p.los, "ended", f);
        run_hook("los", c.los, p, st);
        rig_.stop();
        active_.clear();
        // Parked unless the next pass's pre-position is already due.
        const PlannedPass* next = current();
        const bool due = next != nullptr && now >= static_cast<double>(next->work_start - settings.lead_seconds);
        if (!due) park("pass ended");
    }
}

void Station::park(const char* why) {
    const radio::LinkSettings& settings = data_->links;
    if (!settings.park || !rotor_.on() || parked_) return;
    // The last position may still be on its way: the park goes after it.
    for (int i = 0; i < 40 && rotor_.busy(); ++i) ::usleep(50 * 1000);
    if (rotor_.park(settings, now_ms())) {
        parked_ = true;
        last_sent_ = {-999.0, -999.0};
        journal_.write(now_s(), "parked", {{"reason", why}});
    }
}

void Station::poll_links() {
    radio::LinkNews news;
    rotor_.poll(news);
    // A stopped link is journaled with its retry and restarted after LinkRetrySeconds of real
    // time; other messages are only journaled.
    if (news.rotor_stopped) {
        journal_.write(now_s(), "link", {{"peer", "rotor"}, {"problem", news.message}, {"retry_seconds", LinkRetrySeconds}});
        rotor_retry_ = monotonic_seconds() + LinkRetrySeconds;
        last_sent_ = {-999.0, -999.0};
    } else if (!news.message.empty()) {
        journal_.write(now_s(), "link", {{"peer", "rotor"}, {"problem", news.message}});
    }
    radio::LinkNews rig_news;
    rig_.poll(rig_news);
    if (rig_news.rig_stopped) {
        journal_.write(now_s(), "link", {{"peer", "rig"}, {"problem", rig_news.message}, {"retry_seconds", LinkRetrySeconds}});
        rig_retry_ = monotonic_seconds() + LinkRetrySeconds;
    } else if (!rig_news.message.empty()) {
        journal_.write(now_s(), "link", {{"peer", "rig"}, {"problem", rig_news.message}});
    }
    const double mono = monotonic_seconds();
    if (rotor_retry_ >= 0.0 && mono >= rotor_retry_ && !rotor_.busy()) {
        rotor_retry_ = -1.0;
        rotor_.start(now_ms());
        // After a restart the rotor's position is unknown, so a later park is not skipped.
        parked_ = false;
    }
    if (rig_retry_ >= 0.0 && mono >= rig_retry_ && !rig_.busy()) {
        rig_retry_ = -1.0;
        // The rig is restarted only while the key it tuned still names a pass in the plan.
        for (PlannedPass& p : plan_)
            if (pass_key(p) == active_) {
                PassState& st = states_[active_];
                rig_.start(data_->links, st.transponder, now_ms());
            }
    }
}

void Station::collect_hooks() {
    for (const HookEnd& e : hooks_.collect(monotonic_seconds())) {
        nlohmann::json f = {{"hook", e.hook}, {"pass", e.pass}, {"pid", e.pid}, {"stopped", e.stopped}};
        // A hook ended by a signal reports the signal; otherwise its exit status.
        if (e.signal != 0) f["signal"] = e.signal;
        else f["status"] = e.exit_status;
        journal_.write(now_s(), "hook_ended", f);
    }
}

void Station::send_feed() {
    std::vector<std::string> notes;
    const std::int64_t t = now_s();
    nlohmann::json line = {{"time", iso_time(t)}};
    // The feed follows the current pass even before it starts, with frequencies corrected for
    // Doppler at this instant.
    PlannedPass* target = current();
    if (target != nullptr) {
        const data::SatRecord& rec = data_->satellites[static_cast<std::size_t>(target->candidate.satellite)];
        if (!tracker_ || tracker_slot_ != target->candidate.slot) {
            tracker_.emplace(data_->qth, data_->engine_choice(), rec, t);
            tracker_slot_ = target->candidate.slot;
        }
        const SkySample s = tracker_->at(t);
        PassState& st = states_[pass_key(*target)];
        know_transponder(*target, st);
        const radio::TuningFrequencies f = radio::DopplerTuning(st.transponder, {}).corrected(s.range_rate);
        line["target"] = target->candidate.name;
        line["catalog_number"] = target->candidate.catalog;
        line["in_pass"] = st.started;
        line["azimuth"] = std::round(s.azimuth * 10.0) / 10.0;
        line["elevation"] = std::round(s.elevation * 10.0) / 10.0;
        line["range_km"] = std::round(s.range_km * 10.0) / 10.0;
        line["range_rate_km_s"] = std::round(s.range_rate * 1000.0) / 1000.0;
        line["downlink_hz"] = std::llround(f.downlink_hz);
        line["uplink_hz"] = std::llround(f.uplink_hz);
    } else {
        line["target"] = nullptr;
    }
    nlohmann::json next = nlohmann::json::array();
    for (const PlannedPass& p : plan_) {
        // Up to three worked passes not yet past LOS, the current one included.
        if (!p.work || p.los < t || next.size() >= 3) continue;
        next.push_back({{"satellite", p.candidate.name}, {"aos", iso_time(p.work_start)}, {"los", iso_time(p.los)},
                        {"max_elevation", std::round(p.max_elevation * 10.0) / 10.0}});
    }
    line["next"] = next;
    feed_.send_line(json_text(line), notes);
    for (const std::string& n : notes) journal_.write(t, "feed", {{"note", n}});
}

double Station::next_deadline(double now) {
    // At most an hour ahead, in clock seconds.
    double at = now + 3600.0;
    const Config& c = data_->config;
    for (const PlannedPass& p : plan_) {
        const double pre = static_cast<double>(p.work_start - c.pre_aos.seconds);
        // Only the first pending pre-AOS time in plan order counts.
        if (p.work && !c.pre_aos.command.empty() && pre > now && !states_[pass_key(p)].pre_aos) {
            at = std::min(at, pre);
            break;
        }
    }
    if (PlannedPass* p = current()) {
        const PassState& st = states_[pass_key(*p)];
        const auto lead = static_cast<double>(data_->links.lead_seconds);
        // The current pass's pre-AOS, pre-position, start and just past LOS; the 0.001 lands after
        // LOS because work ends a pass only once now exceeds it.
        for (double e : {static_cast<double>(p->work_start - c.pre_aos.seconds), static_cast<double>(p->work_start) - lead,
                         static_cast<double>(p->work_start), static_cast<double>(p->los) + 0.001})
            if (e > now) at = std::min(at, e);
        const bool busy = st.prepositioned || st.started;
        // In a pass: a few updates a real second, about one a second of
        // the clock when it runs fast.
        const double real_tick = clock_.rate() <= 1.0 ? InPassTick : std::max(0.05, std::min(InPassTick, 1.0 / clock_.rate()));
        if (busy || now >= static_cast<double>(p->work_start) - lead) at = std::min(at, now + real_tick * clock_.rate());
    }
    // The replan and the until time bound the sleep too.
    at = std::min(at, planned_at_ + ReplanSeconds);
    if (options_.until >= 0) at = std::min(at, static_cast<double>(options_.until));
    return at;
}

// Journals a running pass as interrupted, stops the rig, parks, then stops every hook with 2 s
// before SIGKILL and collects them for up to 3 s.
void Station::shutdown(const char* why) {
    const std::int64_t t = now_s();
    if (PlannedPass* p = current()) {
        PassState& st = states_[pass_key(*p)];
        if (st.started && !st.ended) {
            nlohmann::json f = pass_fields(*p);
            f["max_elevation_reached"] = std::round(st.reached * 10.0) / 10.0;
            f["interrupted"] = true;
            journal_.write(t, "ended", f);
        }
    }
    rig_.stop();
    radio::LinkNews news;
    rotor_.poll(news);
    // Forces the park even when the station believes it is parked already.
    parked_ = false;
    park(why);
    // The park's answer, and the hooks still running stopped.
    platform::wait_for_links(platform::PeerReplyMilliseconds * 4);
    hooks_.stop_pass("", monotonic_seconds(), 2.0);
    const double give_up = monotonic_seconds() + 3.0;
    while (hooks_.running() && monotonic_seconds() < give_up) {
        collect_hooks();
        ::usleep(20 * 1000);
    }
    collect_hooks();
    journal_.write(t, "stopped", {{"reason", why}, {"parked", parked_}});
}

int Station::run() {
    const sigset_t signals = station_signals();
    // The signals are already blocked in run_station, so they arrive only as reads on sfd.
    const int sfd = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (sfd < 0) {
        std::fprintf(stderr, "kormelin-station: signalfd: %s\n", std::strerror(errno));
        return 1;
    }
    std::string error;
    if (!load(error)) {
        std::fprintf(stderr, "kormelin-station: %s\n", error.c_str());
        ::close(sfd);
        return 1;
    }
    journal_.write(now_s(), "start", {{"config", options_.config}, {"simulated", options_.simulated},
                                      {"rate", clock_.rate()}, {"engine", orbit::engine_name(data_->engine)}});
    rotor_.start(now_ms());
    // The rotor's position is unknown at start, so a park will be sent.
    parked_ = false;
    replan("start");
    // systemd hears ready only after the first plan.
    sd_notify(0, "READY=1");
    const char* stop_reason = nullptr;
    while (stop_reason == nullptr) {
        const double now = clock_.now();
        if (options_.until >= 0 && now >= static_cast<double>(options_.until)) {
            stop_reason = "until";
            break;
        }
        poll_links();
        collect_hooks();
        if (now >= planned_at_ + ReplanSeconds) replan("daily");
        const double mono = monotonic_seconds();
        if (mono >= next_kep_check_) {
            next_kep_check_ = mono + KepfileCheckSeconds;
            // Compared every 30 real seconds; after a failed reload the new signature is recorded,
            // so the same bad file is reported once.
            if (file_signature(data_->kepfile) != kep_signature_) {
                if (load(error)) replan("element sets changed");
                else {
                    journal_.write(now_s(), "error", {{"problem", error}});
                    kep_signature_ = file_signature(data_->kepfile);
                }
            }
        }
        // The pre-AOS hooks may fall within the pass before.
        for (PlannedPass& p : plan_) {
            if (!p.work || data_->config.pre_aos.command.empty()) continue;
            PassState& st = states_[pass_key(p)];
            if (st.pre_aos || now < static_cast<double>(p.work_start - data_->config.pre_aos.seconds)) continue;
            st.pre_aos = true;
            // pre_aos is set even when it is too late, so the hook never runs after work_start.
            if (now < static_cast<double>(p.work_start)) run_hook("pre_aos", data_->config.pre_aos, p, st);
        }
        // Every pass due by now, in order (a pass that ends lets the next begin).
        for (int guard = 0; guard < 1000; ++guard) {
            PlannedPass* p = current();
            if (p == nullptr) break;
            PassState& st = states_[pass_key(*p)];
            work(*p, st, now);
            // The first pass not ended stops the loop; the next waits for it.
            if (!st.ended) break;
        }
        if (feed_.listening() && feed_.has_clients() && mono >= next_feed_) {
            send_feed();
            next_feed_ = mono + 1.0;
        }
        if (const std::string problem = journal_.take_problem(); !problem.empty())
            std::fprintf(stderr, "kormelin-station: journal: %s\n", problem.c_str());

        // Sleep until the next thing to do; signals, hooks and feed clients wake it.
        double wait = clock_.real_seconds_until(next_deadline(clock_.now()));
        if (feed_.has_clients()) wait = std::min(wait, std::max(0.0, next_feed_ - monotonic_seconds()));
        if (rotor_retry_ >= 0.0) wait = std::min(wait, std::max(0.0, rotor_retry_ - monotonic_seconds()));
        if (rig_retry_ >= 0.0) wait = std::min(wait, std::max(0.0, rig_retry_ - monotonic_seconds()));
        if (hooks_.running()) wait = std::min(wait, 1.0);
        if (rotor_.busy() || rig_.busy()) wait = std::min(wait, 0.05);
        wait = std::min(wait, std::max(0.0, next_kep_check_ - monotonic_seconds()));
        std::vector<pollfd> fds{{sfd, POLLIN, 0}};
        feed_.poll_fds(fds);
        // Rounded up, so poll does not wake just before the deadline.
        const int ms = static_cast<int>(std::ceil(wait * 1000.0));
        const int ready = ::poll(fds.data(), fds.size(), ms);
        // A timeout or an error goes back to the top of the loop.
        if (ready <= 0) continue;
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            // Every queued signal is read; SIGCHLD only wakes the loop, and hooks are collected on
            // the next turn.
            while (::read(sfd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                if (info.ssi_signo == SIGTERM) stop_reason = "SIGTERM";
                else if (info.ssi_signo == SIGINT) stop_reason = "SIGINT";
                else if (info.ssi_signo == SIGHUP) {
                    sd_notify(0, "RELOADING=1");
                    // A failed reload keeps the running configuration and plan.
                    if (load(error)) {
                        journal_.write(now_s(), "reloaded", {{"config", options_.config}});
                        replan("SIGHUP");
                    } else {
                        journal_.write(now_s(), "error", {{"problem", error}, {"kept", "the configuration before"}});
                    }
                    sd_notify(0, "READY=1");
                }
            }
        }
        std::vector<std::string> notes;
        feed_.handle(fds, notes);
        for (const std::string& n : notes) journal_.write(now_s(), "feed", {{"note", n}});
    }
    sd_notify(0, "STOPPING=1");
    shutdown(stop_reason);
    ::close(sfd);
    return 0;
}

}  // namespace

int run_station(const RunOptions& options) {
    // Blocked before any link thread starts: every thread inherits it.
    const sigset_t signals = station_signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A write to a feed client gone away then fails with EPIPE instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    Station s(options);
    return s.run();
}

}  // namespace station
