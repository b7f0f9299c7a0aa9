// Whole-file replacement: a file is written completely or not at all. Every
// save of the program and its tools goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace data {

// Replaces the file at `path` with `size` bytes: a new temporary file of a
// unique name beside the target (never an existing name, never through a
// link), written, synced and renamed over the target. A target that is a
// symbolic link is saved through it, to the file it points to; a target that
// exists but is not a regular file is refused. The new file keeps the old
// one's permissions and, where allowed, its owner. 0, or -1 with the
// system's reason in `error`; the target is then unchanged and no temporary
// file is left.
int write_file_atomically(const char* path, const std::uint8_t* data, std::size_t size, std::string& error);

}  // namespace data
