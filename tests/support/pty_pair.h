// A pseudo-terminal pair for tests of the serial device layer: the program
// opens the slave by its path (through KORMELIN_COMn), the test plays the
// far end on the master.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace testing_support {

class PtyPair {
public:
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const char* name = ptsname(master_);
        if (name != nullptr) slave_ = name;
    }
    ~PtyPair() { close_master(); }
    bool ok() const { return master_ >= 0 && !slave_.empty(); }
    const std::string& slave_path() const { return slave_; }

    // Writes everything, waiting for room up to `seconds` in all.
    bool write_all(const std::string& bytes, double seconds = 10.0) {
        std::size_t done = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 50);
        }
        return true;
    }

    // Reads what the program sent, waiting up to `seconds` for `count` bytes.
    std::string read_some(std::size_t count, double seconds = 5.0) {
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Everything the program has sent so far: reads until the line stays
    // empty (what the program wrote before is there at once on a pseudo-
    // terminal, so a short quiet spell ends it).
    std::string drain() {
        std::string out;
        while (true) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) return out;
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) return out;
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // The far end goes away.
    void close_master() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    std::string slave_;
};

}  // namespace testing_support
