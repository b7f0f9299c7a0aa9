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

std::string directory_of(const std::string& target) {
    const auto slash = target.rfind('/');
    return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

// A hidden name pattern beside the target, so that the rename stays within
// one file system.
std::string temporary_pattern(const std::string& target) {
    const auto slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return directory_of(target) + "." + base + ".XXXXXX";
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

// A file written beside its target, not yet renamed over it.
struct Prepared {
    std::string target;
    std::string temporary;
    bool existed = false;
    std::string backup;  // a second name of the old file while later renames may fail
};

// Writes the temporary of one file: 0, or -1 with the reason (nothing left behind).
int prepare(const char* path, const std::uint8_t* data, std::size_t size, Prepared& out, std::string& error) {
    out.target = write_target(path);
    struct stat old_file {};
    out.existed = ::stat(out.target.c_str(), &old_file) == 0;
    if (out.existed && !S_ISREG(old_file.st_mode)) {
        error = S_ISDIR(old_file.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        return -1;
    }
    // mkostemp creates a name that did not exist (O_EXCL): a link or file
    // planted beside the target is never opened.
    std::string pattern = temporary_pattern(out.target);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    out.temporary = name.data();
    auto fail = [&](int code) {
        error = std::strerror(code);
        ::close(fd);
        ::unlink(out.temporary.c_str());
        return -1;
    };
    // The new file keeps the old one's permissions and, where allowed, its owner.
    if (out.existed) {
        if (::fchown(fd, old_file.st_uid, old_file.st_gid) != 0) {
            // Only the superuser may give a file away; the caller's own file stays the caller's.
        }
    }
    if (::fchmod(fd, out.existed ? (old_file.st_mode & 07777) : new_file_mode()) != 0) return fail(errno);
    if (!write_all(fd, data, size)) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(out.temporary.c_str());
        return -1;
    }
    return 0;
}

// A second name for the old target, so that it can come back after the
// rename: a fresh unique name (never an existing one), then a hard link.
bool keep_old(Prepared& p) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string pattern = temporary_pattern(p.target);
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(name.data());
        if (::link(p.target.c_str(), name.data()) == 0) {
            p.backup = name.data();
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// The directory entry of the renames reaches the disk (best effort: some
// file systems refuse to sync a directory).
void sync_directory(const std::string& target) {
    const std::string dir = directory_of(target);
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

int write_file_atomically(const char* path, const std::uint8_t* data, std::size_t size, std::string& error) {
    Prepared p;
    if (prepare(path, data, size, p, error) != 0) return -1;
    if (std::rename(p.temporary.c_str(), p.target.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(p.temporary.c_str());
        return -1;
    }
    return 0;
}

int write_files_atomically(const std::vector<FileWrite>& files, std::string& error, std::size_t& failed) {
    std::vector<Prepared> prepared;
    auto discard = [&] {
        for (const Prepared& p : prepared) {
            ::unlink(p.temporary.c_str());
            if (!p.backup.empty()) ::unlink(p.backup.c_str());
        }
    };
    for (const FileWrite& f : files) {
        Prepared p;
        if (prepare(f.path.c_str(), reinterpret_cast<const std::uint8_t*>(f.bytes.data()), f.bytes.size(), p, error) !=
            0) {
            failed = prepared.size();
            discard();
            return -1;
        }
        prepared.push_back(p);
    }
    // Every file but the last keeps a second name of its old contents until
    // all renames are done (where the file system has no hard links, the
    // files are replaced without that way back).
    for (std::size_t i = 0; i + 1 < prepared.size(); ++i)
        if (prepared[i].existed) keep_old(prepared[i]);
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        if (std::rename(prepared[i].temporary.c_str(), prepared[i].target.c_str()) == 0) {
            prepared[i].temporary.clear();
            continue;
        }
        error = std::strerror(errno);
        failed = i;
        // Back to the old contents, newest first.
        for (std::size_t j = i; j-- > 0;) {
            if (prepared[j].existed) {
                if (!prepared[j].backup.empty() &&
                    std::rename(prepared[j].backup.c_str(), prepared[j].target.c_str()) == 0)
                    prepared[j].backup.clear();
            } else {
                ::unlink(prepared[j].target.c_str());
            }
        }
        discard();
        return -1;
    }
    for (const Prepared& p : prepared)
        if (!p.backup.empty()) ::unlink(p.backup.c_str());
    if (!prepared.empty()) sync_directory(prepared.front().target);
    return 0;
}

}  // namespace data
