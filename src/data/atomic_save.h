// Whole-file replacement: a file is written completely or not at all. Every
// save of the program and its tools goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// One file of a write of several.
struct FileWrite {
    std::string path;
    std::string bytes;
};

// Replaces several files as one, as far as the system allows: every
// temporary is written and synced before the first rename, so that a full
// disk or a refused target leaves every file as it was; should a later
// rename fail, the files already replaced get their old contents back (a
// file that did not exist goes again). Each file as write_file_atomically
// treats it. 0, or -1 with the system's reason in `error` and the index of
// the file it concerns in `failed`.
int write_files_atomically(const std::vector<FileWrite>& files, std::string& error, std::size_t& failed);

}  // namespace data
