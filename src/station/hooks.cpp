/*
 * Runs pass hooks as "/bin/sh -c" children through posix_spawn and keeps each one in running_
 * until it is reaped. The pass's details reach the hook as environment variables. stop_pass and
 * stop_hook send SIGTERM to each child's process group and set a kill deadline. collect() reaps
 * without blocking, returns the finished HookEnds and sends SIGKILL to stopped hooks past their
 * deadline. Times are plain doubles compared only with the caller's own now.
 */
#include "station/hooks.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "station/journal.h"

extern char** environ;

namespace station {
namespace {

std::string fixed1(double v) {
    char text[32];
    // Rounds to one decimal first, so 45.26 becomes "45.3".
    const auto r = std::to_chars(text, text + sizeof text, std::round(v * 10.0) / 10.0, std::chars_format::fixed, 1);
    return std::string(text, r.ptr);
}

std::string hz(double v) {
    // Zero, negative or NaN frequencies become an empty value.
    if (!(v > 0.0)) return "";
    return std::to_string(std::llround(v));
}

}  // namespace

Environment hook_environment(const std::string& event, const HookPass& p) {
    return {{"KORMELIN_EVENT", event},
            {"KORMELIN_SATELLITE", p.satellite},
            {"KORMELIN_CATALOG_NUMBER", std::to_string(p.catalog)},
            {"KORMELIN_AOS", iso_time(p.aos)},
            {"KORMELIN_LOS", iso_time(p.los)},
            {"KORMELIN_MAX_ELEVATION", fixed1(p.max_elevation)},
            {"KORMELIN_DOWNLINK_HZ", hz(p.downlink_hz)},
            {"KORMELIN_UPLINK_HZ", hz(p.uplink_hz)}};
}

pid_t HookRunner::start(const std::string& hook, const std::string& pass, const std::string& command,
                        const Environment& env, std::string& error) {
    // The hook's environment: the station's own, without any variable of
    // the same names as the pass's, and the pass's.
    std::vector<std::string> entries;
    // Inherited entries whose name matches one of the pass's variables are dropped, so each such
    // name appears once.
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const auto& [name, value] : env) replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced) entries.push_back(entry);
    }
    for (const auto& [name, value] : env) {
        // A byte 0 would cut the value short; names in element sets hold none.
        std::string v = value;
        v.erase(std::remove(v.begin(), v.end(), '\0'), v.end());
        entries.push_back(name + "=" + v);
    }
    std::vector<char*> envp;
    // envp points into entries, which must stay alive and unchanged until posix_spawn returns.
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string shell = "/bin/sh", dash_c = "-c", text = command;
    char* argv[] = {shell.data(), dash_c.data(), text.data(), nullptr};

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t files;
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&files);
    // Its own process group (stopped as a whole), the signals the station
    // blocks or catches back to their defaults, and no input.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 makes the child's pid its group id, so kill(-pid) reaches the shell and everything
    // it starts.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    // SIGKILL and SIGSTOP cannot be reset to defaults, so they are left out of the set.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigdefault(&attr, &all);
    // The hook's standard input is /dev/null.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, "/bin/sh", &files, &attr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns its error number instead of setting errno.
    if (rc != 0) {
        error = std::string("/bin/sh: ") + std::strerror(rc);
        return -1;
    }
    Running r;
    r.end.hook = hook;
    r.end.pass = pass;
    r.end.pid = pid;
    running_.push_back(r);
    return pid;
}

void HookRunner::stop_pass(const std::string& pass, double now, double grace) {
    for (Running& r : running_) {
        // An empty pass name stops every running hook.
        if (!pass.empty() && r.end.pass != pass) continue;
        if (r.end.stopped) continue;
        r.end.stopped = true;
        r.kill_at = now + grace;
        ::kill(-r.end.pid, SIGTERM);
    }
}

void HookRunner::stop_hook(const std::string& hook, double now, double grace) {
    for (Running& r : running_) {
        if (r.end.hook != hook || r.end.stopped) continue;
        r.end.stopped = true;
        r.kill_at = now + grace;
        ::kill(-r.end.pid, SIGTERM);
    }
}

std::vector<HookEnd> HookRunner::collect(double now) {
    std::vector<HookEnd> ended;
    for (auto it = running_.begin(); it != running_.end();) {
        int status = 0;
        const pid_t got = ::waitpid(it->end.pid, &status, WNOHANG);
        // ECHILD means the child was reaped elsewhere; it is still reported, with no exit status
        // or signal.
        if (got == it->end.pid || (got < 0 && errno == ECHILD)) {
            HookEnd e = it->end;
            if (got == it->end.pid && WIFEXITED(status)) e.exit_status = WEXITSTATUS(status);
            if (got == it->end.pid && WIFSIGNALED(status)) e.signal = WTERMSIG(status);
            // What the shell started in its group goes with it.
            if (e.stopped) ::kill(-e.pid, SIGKILL);
            ended.push_back(e);
            it = running_.erase(it);
            continue;
        }
        // kill_at is set to -1 once SIGKILL is sent, so it is sent only once per hook.
        if (it->end.stopped && it->kill_at >= 0.0 && now >= it->kill_at) {
            ::kill(-it->end.pid, SIGKILL);
            it->kill_at = -1.0;
        }
        ++it;
    }
    return ended;
}

}  // namespace station
