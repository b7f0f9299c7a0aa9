// The data log of the single-satellite display: bytes received on a serial
// port appended to "tmpdata." in whole 1024-byte blocks, unchanged (binary)
// or through the ASCII filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "screen/session.h"

namespace realtime {

constexpr const char* LogFileName = "tmpdata.";
constexpr std::size_t LogBlockSize = 1024;

// The logging port of a station's second port setting: the index of the
// port it names ("COM1:..." 0, "COM2:..." 1, "COM3:..." 2), -1 for "NONE"
// (any case): no logging; -2 for a setting that names no port.
int logging_port(const char* setting, std::size_t size);
constexpr int LogDriverPorts = 2;  // only COM1 and COM2 have a receive driver

// Whether the logging port can deliver bytes now (opening it again when its
// device came back). 0, or -1 with the message to show.
int check_logging_port(screen::Session& session, int port, std::string& message);
// Once per update while logging: the port going away and coming back. A
// message to show (true), or an empty one to clear the one shown (true),
// or nothing new (false).
bool watch_logging_port(screen::Session& session, std::string& message);

// Opens the log file for appending and allocates the buffer. 0, or -1 with
// the reason (nothing open then); -2 when the buffer cannot be allocated.
int open_data_log(screen::Session& session, int port, bool binary, std::string& error);
// Moves waiting bytes into the buffer (at most up to a full block) and
// writes a full block. 0, or -1 when the write failed: logging has ended,
// what was written before stays, the reason is in error.
int transfer_data_log(screen::Session& session, std::string& error);
// Writes what the buffer holds, closes the file and releases the buffer.
// 0, or -1 when the last write failed (the reason in error).
int close_data_log(screen::Session& session, std::string& error);
bool data_log_open(const screen::Session& session);

}  // namespace realtime
