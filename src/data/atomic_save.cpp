#include "data/atomic_save.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {
namespace {

// The file a name stands for: a symbolic link is followed, so that a save
// replaces the file it points to instead of the link. A name that does not
// exist yet stands for itself.
std::string write_target(const char* path) {
    char* resolved = ::realpath(path, nullptr);
    if (resolved == nullptr) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// The temporary's name pattern: hidden, beside the target, so that the
// rename stays within one file system.
std::string temporary_pattern(const std::string& target) {
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return dir + "." + base + ".XXXXXX";
}

// The mode a new file gets from open(..., 0644) under the process's umask.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0644 & ~mask;
}

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int write_file_atomically(const char* path, const std::uint8_t* data, std::size_t size, std::string& error) {
    const std::string target = write_target(path);
    struct stat old_file {};
    const bool existed = ::stat(target.c_str(), &old_file) == 0;
    if (existed && !S_ISREG(old_file.st_mode)) {
        error = S_ISDIR(old_file.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        return -1;
    }
    // mkostemp creates a name that did not exist (O_EXCL): a link or file
    // planted beside the target is never opened.
    std::string pattern = temporary_pattern(target);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    const char* tmp = name.data();
    auto fail = [&](int code) {
        error = std::strerror(code);
        ::close(fd);
        ::unlink(tmp);
        return -1;
    };
    // The new file keeps the old one's permissions and, where allowed, its owner.
    if (existed) {
        if (::fchown(fd, old_file.st_uid, old_file.st_gid) != 0) {
            // Only the superuser may give a file away; the caller's own file stays the caller's.
        }
    }
    if (::fchmod(fd, existed ? (old_file.st_mode & 07777) : new_file_mode()) != 0) return fail(errno);
    if (!write_all(fd, data, size)) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp);
        return -1;
    }
    if (std::rename(tmp, target.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp);
        return -1;
    }
    return 0;
}

}  // namespace data
