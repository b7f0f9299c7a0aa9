// A data file as the disk holds it: where its name leads, its contents read
// safely, what a program saw of it when it read it, and the one lock that
// every writer of the file (and of the files that go with it) takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// The file a name stands for: a symbolic link followed to the file itself
// (its companions belong beside the target). A name that does not exist
// yet stands for itself.
std::string resolve_data_path(std::string_view path);

// A file as read: whether it exists, its size, and up to the cap of its
// bytes.
struct FileContent {
    bool exists = false;
    std::uint64_t size = 0;
    std::string bytes;
};

// Reads at most `cap` bytes of a regular file. A name that does not exist
// is no error (`exists` false). Anything else that is no regular file (a
// directory, a FIFO, a device) is refused without blocking: -1 with the
// reason in `error` ("Is a directory", "Not a regular file"), as is a file
// larger than `cap` when `whole` is set. 0 when read.
int read_regular_file(const std::string& path, std::size_t cap, bool whole, FileContent& out, std::string& error);

// What a program saw of a file when it read it, so that it never writes
// its old copy over another program's later change.
struct FileStamp {
    bool known = false;  // never read: a write does not check
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;  // of the bytes read
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp_of(const FileContent& content);
FileStamp stamp_of_bytes(const std::string& bytes);

// The reason a write gives when the file changed since it was read.
constexpr const char* ChangedSinceRead = "changed by another program since it was read";
// What a write returns then (other failures are -1).
constexpr int FileChangedOnDisk = -2;

// The advisory lock of a data file: a hidden lock file beside the file the
// name stands for (".kepfile.lock"), which survives the renames of every
// save. One writer at a time; readers take no lock. Released by the
// destructor.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Takes the lock, waiting up to `wait_ms` (about ten seconds) for
    // another writer. False with the reason in `error` when it cannot be had.
    bool take(std::string_view path, std::string& error, int wait_ms = 10000);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

std::string lock_path(std::string_view path);

}  // namespace data
