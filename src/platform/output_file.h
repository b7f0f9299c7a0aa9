// Output files that never block the program: a FIFO, socket or directory
// of an output's name is refused with a reason instead of waiting for a
// reader for ever (the data files are read the same way).
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Append: every write at the end; Replace: emptied first; Update: kept,
// written where the caller positions it.
enum class OutputMode { Append, Replace, Update };

// Opens `path` for writing, creating it (mode 0644 under the umask). It
// must be a regular file or a character device (a printer port, /dev/null,
// /dev/full), which stays non-blocking, so that a write it cannot take
// fails instead of waiting; anything else gives "Not a regular file" (or
// the system's reason, "Is a directory"). The descriptor, or -1 with the
// reason in `error`.
int open_output(const char* path, OutputMode mode, std::string& error);

// The same as a stream; nullptr with the reason.
std::FILE* open_output_stream(const char* path, OutputMode mode, std::string& error);

}  // namespace platform
