/*
 * Opens a path for output, accepting only regular files and character devices such as a terminal,
 * and optionally wraps the descriptor in a stdio stream; failures give -1 or null with the reason
 * in error.
 */
#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr const char* NotRegular = "Not a regular file";
}

int open_output(const char* path, OutputMode mode, std::string& error) {
    // O_NONBLOCK: opening a FIFO that no one reads fails (ENXIO) at once
    // instead of waiting; O_TRUNC only after the kind is known.
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (mode == OutputMode::Append ? O_APPEND : 0);
    const int fd = ::open(path, flags, 0644);
    if (fd < 0) {
        // A FIFO with no reader fails with ENXIO, reported as not a regular file.
        error = errno == ENXIO ? NotRegular : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // fstat on the open descriptor checks what was actually opened, so a FIFO that does have a
    // reader is still refused here.
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
        error = NotRegular;
        ::close(fd);
        return -1;
    }
    // Only a regular file is truncated, and only it gets blocking writes back; a character device
    // stays non-blocking.
    if (S_ISREG(st.st_mode)) {
        if (mode == OutputMode::Replace && ::ftruncate(fd, 0) != 0) {
            error = std::strerror(errno);
            ::close(fd);
            return -1;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

std::FILE* open_output_stream(const char* path, OutputMode mode, std::string& error) {
    const int fd = open_output(path, mode, error);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, mode == OutputMode::Append ? "ab" : "wb");  // fdopen never truncates
    if (f == nullptr) {
        error = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

}  // namespace platform
