// The operator's hooks: each runs as `/bin/sh -c COMMAND` in a process
// group of its own, the operator's command text as written, the pass given
// only in environment variables (names come from downloaded element sets
// and are never put into a command). Starting one never waits; a hook still
// running at the next hook of the same pass is stopped; each end is
// collected without waiting.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace station {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct HookEnd {
    std::string hook;     // pre_aos, aos, los
    std::string pass;     // the pass's key
    pid_t pid = 0;
    int exit_status = -1;  // when it exited
    int signal = 0;        // when a signal ended it
    bool stopped = false;  // we stopped it
};

class HookRunner {
public:
    // Starts the hook; the pid, or -1 with the reason.
    pid_t start(const std::string& hook, const std::string& pass, const std::string& command, const Environment& env,
                std::string& error);
    // Stops (SIGTERM, then SIGKILL after `grace` seconds of the monotonic
    // clock) every hook of `pass` still running; all when pass is empty.
    void stop_pass(const std::string& pass, double now_monotonic, double grace = 5.0);
    // The same for every running hook of this kind (pre_aos, aos, los).
    void stop_hook(const std::string& hook, double now_monotonic, double grace = 5.0);
    // Collects the ended hooks and escalates stops; never waits.
    std::vector<HookEnd> collect(double now_monotonic);
    bool running() const { return !running_.empty(); }

private:
    struct Running {
        HookEnd end;
        double kill_at = -1.0;  // when a stopped hook gets SIGKILL
    };
    std::vector<Running> running_;
};

// The environment variables of a hook (KORMELIN_EVENT and the pass's).
struct HookPass {
    std::string satellite;
    std::int64_t catalog = 0;
    std::int64_t aos = 0, los = 0;
    double max_elevation = 0.0;
    double downlink_hz = 0.0, uplink_hz = 0.0;  // 0: none
};
Environment hook_environment(const std::string& event, const HookPass& pass);

}  // namespace station
