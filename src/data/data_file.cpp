#include "data/data_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

std::string resolve_data_path(std::string_view path) {
    const std::string name(path);
    char* resolved = ::realpath(name.c_str(), nullptr);
    if (resolved == nullptr) return name;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

int read_regular_file(const std::string& path, std::size_t cap, bool whole, FileContent& out, std::string& error) {
    out = {};
    // O_NONBLOCK: a FIFO must not hold the reader until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return 0;
        error = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        ::close(fd);
        return -1;
    }
    out.exists = true;
    out.size = static_cast<std::uint64_t>(st.st_size);
    if (whole && out.size > cap) {
        error = "larger than " + std::to_string(cap) + " bytes";
        ::close(fd);
        return -1;
    }
    // The size may change while it is read: never more than the cap.
    char buffer[65536];
    while (out.bytes.size() < cap) {
        const std::size_t want = std::min(sizeof buffer, cap - out.bytes.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return -1;
        }
        if (n == 0) break;
        out.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return 0;
}

namespace {
// FNV-1a, 64 bits: enough to tell one version of a small file from another.
std::uint64_t hash_of(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}
}  // namespace

FileStamp stamp_of(const FileContent& content) {
    return {true, content.exists, content.exists ? content.size : 0, content.exists ? hash_of(content.bytes) : 0};
}

FileStamp stamp_of_bytes(const std::string& bytes) { return {true, true, bytes.size(), hash_of(bytes)}; }

std::string lock_path(std::string_view path) {
    const std::string target = resolve_data_path(path);
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return dir + "." + base + ".lock";
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor lets the lock go
    fd_ = -1;
}

bool FileLock::take(std::string_view path, std::string& error, int wait_ms) {
    release();
    const std::string name = lock_path(path);
    // Never through a link, never a FIFO: only a plain file of that name.
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot lock " + name + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot lock " + name + ": Not a regular file";
        ::close(fd);
        return false;
    }
    // Another writer holds it for the few milliseconds of a save; wait for
    // it, but never for ever (a stopped program keeps its lock).
    constexpr int PauseMs = 20;
    const int attempts = std::max(wait_ms, 0) / PauseMs + 1;
    int reason = EWOULDBLOCK;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        reason = errno;
        if (reason != EWOULDBLOCK && reason != EINTR) break;
        if (attempt + 1 == attempts) break;
        const timespec pause{0, PauseMs * 1'000'000L};
        ::nanosleep(&pause, nullptr);
    }
    error = reason == EWOULDBLOCK || reason == EINTR ? "another program is writing it (" + name + " is locked)"
                                 : "cannot lock " + name + ": " + std::strerror(reason);
    ::close(fd);
    return false;
}

}  // namespace data
