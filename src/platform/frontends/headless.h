// The headless front-end: key scripts, virtual time, snapshots.
#pragma once

#include <string>
#include <vector>

#include "platform/frontend.h"

namespace platform {

// Exit statuses of a run that the script could not carry on.
constexpr int ExitScriptUsedUp = 75;
constexpr int ExitWaitTimedOut = 76;
constexpr int ExitBadScript = 77;

struct ScriptAction {
    enum Kind { Key, Extended, CtrlC, Wait, Sleep, Snapshot, Signal } kind;
    int code = 0;          // Key: byte; Extended: scan code
    std::string text;      // Wait: text to find; Snapshot, Signal: name
    double seconds = 0.0;  // Wait: limit; Sleep: duration (virtual seconds); Signal: limit (real seconds)
};

// Parses a key script; false with a message on a syntax error.
bool parse_key_script(const std::string& script, std::vector<ScriptAction>& actions, std::string& error);

// The text screen as a snapshot: text lines, then foreground and
// background/blink digits (see docs/headless.md).
std::string text_snapshot();
// Just the 25 text lines (UTF-8).
std::string screen_text();

Frontend* make_headless_frontend(std::string& error);

// Set by the graphics layer: writes a PNG of the framebuffer and returns
// true while a graphics mode is on, false in text mode.
extern bool (*GraphicsSnapshotHook)(const std::string& path);

}  // namespace platform
