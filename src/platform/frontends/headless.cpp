/*
 * Runs the program without a display, driven by a key script: parse_key_script turns text into
 * ScriptActions (plain characters, <named> keys and {directives}), and HeadlessFrontend replays
 * them whenever the program polls, waits or is about to block for a key. Waits advance the virtual
 * clock, and {wait} and {sleep} deadlines are measured on clock_now, while {signal} waits in real
 * time. Snapshots write the text screen or, through GraphicsSnapshotHook, a picture. The run ends
 * with its own exit status when the script is used up while the program wants input, or when a
 * wait times out.
 */
#include "platform/frontends/headless.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace platform {
namespace {

struct NamedKey {
    const char* name;
    int code;
    bool extended;
};

// Extended entries are pushed as extended keys by PC scan code, the rest as key codes; lt, gt,
// lbrace and rbrace type the characters that would otherwise open a name or directive.
constexpr NamedKey NamedKeys[] = {
    {"Enter", 13, false}, {"Esc", 27, false},   {"Tab", 9, false},     {"Backspace", 8, false}, {"BS", 8, false},
    {"Space", 32, false}, {"Ctrl-D", 4, false}, {"lt", '<', false},    {"gt", '>', false},      {"lbrace", '{', false},
    {"rbrace", '}', false}, {"F1", 0x3B, true},  {"F2", 0x3C, true},    {"F3", 0x3D, true},      {"F4", 0x3E, true},
    {"F5", 0x3F, true},   {"F6", 0x40, true},   {"F7", 0x41, true},    {"F8", 0x42, true},      {"F9", 0x43, true},
    {"F10", 0x44, true},  {"Home", 0x47, true}, {"Up", 0x48, true},    {"PgUp", 0x49, true},    {"Left", 0x4B, true},
    {"Right", 0x4D, true}, {"End", 0x4F, true}, {"Down", 0x50, true},  {"PgDn", 0x51, true},    {"Ins", 0x52, true},
    {"Del", 0x53, true},
};

bool parse_named(const std::string& name, ScriptAction& a) {
    for (const NamedKey& k : NamedKeys)
        if (name == k.name) {
            a.kind = k.extended ? ScriptAction::Extended : ScriptAction::Key;
            a.code = k.code;
            return true;
        }
    if (name == "Ctrl-C") {
        a.kind = ScriptAction::CtrlC;
        return true;
    }
    // Alt-X is accepted only for characters alt_scan_code knows.
    if (name.size() == 5 && name.compare(0, 4, "Alt-") == 0 && alt_scan_code(name[4]) != 0) {
        a.kind = ScriptAction::Extended;
        a.code = alt_scan_code(name[4]);
        return true;
    }
    if (name.size() == 6 && name.compare(0, 5, "Ctrl-") == 0 && std::isalpha(static_cast<unsigned char>(name[5]))) {
        a.kind = ScriptAction::Key;
        // The letter's low five bits: Ctrl-A (0x41) and Ctrl-a (0x61) both give 1.
        a.code = (name[5] & 0x1F);
        return true;
    }
    // Any byte by two hex digits, e.g. <0x1B> is 27; a non-hex character left over rejects the
    // name.
    if (name.size() == 4 && name.compare(0, 2, "0x") == 0) {
        char* end = nullptr;
        long v = std::strtol(name.c_str() + 2, &end, 16);
        if (*end == 0) {
            a.kind = ScriptAction::Key;
            a.code = static_cast<int>(v);
            return true;
        }
    }
    return false;
}

bool parse_directive(const std::string& body, ScriptAction& a, std::string& error) {
    // The verb runs to the first space and may carry ":seconds": {wait:5 Ready} waits up to 5
    // seconds for "Ready", while a plain {wait Ready} gets 60.
    std::string verb = body.substr(0, body.find(' '));
    std::string rest = body.size() > verb.size() ? body.substr(verb.size() + 1) : "";
    double limit = 60.0;
    auto colon = verb.find(':');
    if (colon != std::string::npos) {
        limit = std::atof(verb.c_str() + colon + 1);
        verb.resize(colon);
    }
    if (verb == "wait" && !rest.empty()) {
        a.kind = ScriptAction::Wait;
        a.text = rest;
        a.seconds = limit;
    } else if (verb == "sleep") {
        a.kind = ScriptAction::Sleep;
        a.seconds = std::atof(rest.c_str());
    } else if (verb == "snap" && !rest.empty()) {
        a.kind = ScriptAction::Snapshot;
        a.text = rest;
    } else if (verb == "signal" && !rest.empty() && rest.find('/') == std::string::npos) {
        a.kind = ScriptAction::Signal;
        a.text = rest;
        // A signal without a limit gets 30 seconds, not 60; a '/' is refused since the name
        // becomes a file name in the snapshot directory.
        a.seconds = colon != std::string::npos ? limit : 30.0;
    } else {
        error = "unknown directive {" + body + "}";
        return false;
    }
    return true;
}

}  // namespace

bool parse_key_script(const std::string& script, std::vector<ScriptAction>& actions, std::string& error) {
    for (std::size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        if (c == '\n' || c == '\r') continue;  // line breaks only lay a script out
        ScriptAction a{ScriptAction::Key, 0, {}, 0.0};
        // A name or directive runs to the next closing character, so neither can nest.
        if (c == '<' || c == '{') {
            char close = c == '<' ? '>' : '}';
            std::size_t end = script.find(close, i + 1);
            if (end == std::string::npos) {
                error = std::string("unclosed ") + c + " in key script";
                return false;
            }
            std::string body = script.substr(i + 1, end - i - 1);
            if (c == '<' ? !parse_named(body, a) : !parse_directive(body, a, error)) {
                // parse_named sets no message of its own, so an unknown name gets this one.
                if (error.empty()) error = "unknown key <" + body + ">";
                return false;
            }
            i = end;
        } else {
            // Any other byte, a space included, is typed as itself.
            a.code = static_cast<unsigned char>(c);
        }
        actions.push_back(a);
    }
    return true;
}

std::string screen_text() {
    std::string out;
    for (int r = 1; r <= ScreenRows; ++r) {
        for (int c = 1; c <= ScreenCols; ++c) out += cp437_to_utf8(read_cell(r, c).ch);
        out += '\n';
    }
    return out;
}

// Three blocks separated by "--": the characters as UTF-8, then one hex foreground digit per cell,
// then the background digit with 8 added when the cell blinks.
std::string text_snapshot() {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = screen_text();
    out += "--\n";
    for (int r = 1; r <= ScreenRows; ++r) {
        for (int c = 1; c <= ScreenCols; ++c) out += hex[cell_foreground(read_cell(r, c).attr)];
        out += '\n';
    }
    out += "--\n";
    for (int r = 1; r <= ScreenRows; ++r) {
        for (int c = 1; c <= ScreenCols; ++c) {
            std::uint8_t a = read_cell(r, c).attr;
            out += hex[cell_background(a) | (cell_blinks(a) ? 8 : 0)];
        }
        out += '\n';
    }
    return out;
}

// GraphicsSnapshotHook is defined with the graphics it snapshots (graphics.cpp).

namespace {

class HeadlessFrontend : public Frontend {
public:
    HeadlessFrontend(std::vector<ScriptAction> actions, std::string snapshot_dir)
        : actions_(std::move(actions)), dir_(std::move(snapshot_dir)) {}

    void present() override {}

    void poll_input() override { run_script(); }

    void wait_input(int milliseconds) override {
        run_script();
        // With no script left and no key queued, nothing could ever arrive for this wait, so the
        // run stops before time passes.
        if (script_done() && key_queue_empty()) end_run(ExitScriptUsedUp, "key script used up while the program waits");
        clock_advance_virtual(static_cast<std::int64_t>(milliseconds) * 1000);
    }

    void pass_time(int milliseconds) override {
        run_script();
        // Unlike wait_input, running out of script here is not an end, since the program is
        // waiting for no key.
        clock_advance_virtual(static_cast<std::int64_t>(milliseconds) * 1000);
    }

    void before_blocking_read() override {
        run_script();
        if (script_done() && key_queue_empty())
            end_run(ExitScriptUsedUp, "key script used up while the program waits for a key");
    }

    void shutdown() override {}

private:
    bool script_done() const { return next_ >= actions_.size(); }

    void run_script() {
        while (next_ < actions_.size()) {
            ScriptAction& a = actions_[next_];
            double now = static_cast<double>(clock_now().seconds) + clock_now().hundredths / 100.0;
            switch (a.kind) {
                case ScriptAction::Key:
                case ScriptAction::Extended:
                case ScriptAction::CtrlC:
                    // One key at a time, as a typist would: only into an empty queue.
                    if (queue_busy()) return;
                    if (a.kind == ScriptAction::Key) push_key(a.code);
                    else if (a.kind == ScriptAction::Extended) push_extended(a.code);
                    else std::raise(SIGINT);
                    ++next_;
                    return;
                case ScriptAction::Wait:
                    if (screen_text().find(a.text) != std::string::npos) {
                        ++next_;
                        // deadline_ is shared by Wait and Sleep and reset to -1 when either
                        // finishes, so the next timed action sets its own deadline when first
                        // reached.
                        deadline_ = -1;
                        continue;
                    }
                    // Example: a 5-second wait first reached at 12.30 seconds times out once now
                    // passes 17.30.
                    if (deadline_ < 0) deadline_ = now + a.seconds;
                    if (now > deadline_) end_run(ExitWaitTimedOut, ("timed out waiting for \"" + a.text + "\"").c_str());
                    return;
                case ScriptAction::Sleep:
                    if (deadline_ < 0) deadline_ = now + a.seconds;
                    // The script stays here while the program's own waits advance the clock toward
                    // the deadline.
                    if (now < deadline_) return;
                    deadline_ = -1;
                    ++next_;
                    continue;
                case ScriptAction::Snapshot:
                    write_snapshot(a.text);
                    ++next_;
                    continue;
                case ScriptAction::Signal:
                    signal_and_wait(a);
                    ++next_;
                    continue;
            }
        }
    }

    bool queue_busy() {
        // key_waiting() would call back into poll_input; look at the queue directly.
        return !key_queue_empty();
    }

    void write_snapshot(const std::string& name) {
        if (dir_.empty()) return;
        std::string base = dir_ + "/" + name;
        // When the hook writes a picture, no text snapshot is written.
        if (GraphicsSnapshotHook && GraphicsSnapshotHook(base + ".png")) return;
        std::ofstream out(base + ".txt", std::ios::binary);
        out << text_snapshot();
    }

    // A test acts on the world at this point of the script (turns a radio's
    // dial, say): NAME.signal in the snapshot directory holds the clock's
    // seconds and milliseconds; the run waits, with the virtual clock
    // stopped, until the test writes NAME.done (at most the limit, in real
    // seconds).
    void signal_and_wait(const ScriptAction& a) {
        if (dir_.empty()) end_run(ExitBadScript, "{signal} needs KORMELIN_SNAPSHOTS");
        const std::string base = dir_ + "/" + a.text;
        {
            const ClockReading r = clock_now();
            // Written under a temporary name and then renamed, so a test that watches for
            // NAME.signal finds the file already complete.
            std::ofstream out(base + ".signal.tmp", std::ios::binary);
            // Hundredths times 10 gives milliseconds: 42 hundredths is written as 420.
            out << r.seconds << ' ' << r.hundredths * 10 << '\n';
        }
        std::rename((base + ".signal.tmp").c_str(), (base + ".signal").c_str());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.seconds);
        while (!std::filesystem::exists(base + ".done")) {
            if (std::chrono::steady_clock::now() > deadline)
                end_run(ExitWaitTimedOut, ("timed out waiting for " + a.text + ".done").c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    [[noreturn]] void end_run(int status, const char* why) {
        std::fprintf(stderr, "kormelin headless: %s\n%s", why, screen_text().c_str());
        std::fflush(nullptr);
        // _Exit skips atexit handlers and static destructors; the streams were flushed just
        // before.
        std::_Exit(status);
    }

    std::vector<ScriptAction> actions_;
    std::string dir_;
    std::size_t next_ = 0;
    double deadline_ = -1;
};

}  // namespace

Frontend* make_headless_frontend(std::string& error) {
    std::string script;
    // KORMELIN_KEYS names a script file, or, when no such file opens, is the script text itself.
    if (const char* keys = std::getenv("KORMELIN_KEYS")) {
        std::ifstream in(keys, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            script = ss.str();
        } else {
            script = keys;
        }
    }
    std::vector<ScriptAction> actions;
    if (!parse_key_script(script, actions, error)) {
        std::fprintf(stderr, "kormelin headless: %s\n", error.c_str());
        // A bad script ends the run at start-up with ExitBadScript instead of returning false to
        // the caller.
        std::_Exit(ExitBadScript);
    }
    const char* dir = std::getenv("KORMELIN_SNAPSHOTS");
    static HeadlessFrontend* instance = nullptr;
    // Only one headless front-end exists at a time; a new call deletes and replaces the previous
    // one.
    delete instance;
    instance = new HeadlessFrontend(std::move(actions), dir ? dir : "");
    return instance;
}

}  // namespace platform
