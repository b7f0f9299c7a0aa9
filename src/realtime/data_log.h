// The data log of the single-satellite display: bytes received on a serial
// port appended to "tmpdata." in whole 1024-byte blocks, unchanged (binary)
// or through the ASCII filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace realtime {

constexpr const char* LogFileName = "tmpdata.";
constexpr std::size_t LogBlockSize = 1024;

struct DataLog {
    std::FILE* file = nullptr;
    std::uint8_t* buffer = nullptr;  // LogBuffer: allocated while logging runs
    std::size_t fill = 0;
    int port = 0;
    bool binary = false;
};

inline DataLog LogState{};

// The logging port of a station's second port setting ("COM1:..." 0,
// "COM2:..." 1); -1 for "NONE" (any case): no logging.
int logging_port(const char* setting, std::size_t size);

// Opens the log file for appending and allocates the buffer. 0, or -1 with
// the reason (nothing open then); -2 when the buffer cannot be allocated.
int open_data_log(int port, bool binary, std::string& error);
// Moves waiting bytes into the buffer (at most up to a full block) and
// writes a full block. 0, or -1 when the write failed: logging has ended,
// what was written before stays, the reason is in error.
int transfer_data_log(std::string& error);
// Writes what the buffer holds, closes the file and releases the buffer.
// 0, or -1 when the last write failed (the reason in error).
int close_data_log(std::string& error);
bool data_log_open();

}  // namespace realtime
