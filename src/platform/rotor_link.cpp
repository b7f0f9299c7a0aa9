#include "platform/rotor_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/output_file.h"

namespace platform {
namespace {

std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v != nullptr && v[0] != 0) ? std::string(v) : std::string(fallback);
}

// Whole degrees or tenths, always with a '.' whatever the locale.
std::string number_text(double value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
}

int milliseconds_left(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

class RotctldLink final : public RotorLink {
public:
    int connect(std::string& error) override {
        if (conn_.is_open()) return 0;
        return conn_.open(rotor_address(), error);
    }
    bool connected() const override { return conn_.is_open(); }
    int point(int azimuth, int elevation, std::string& error) override {
        if (!conn_.is_open()) {
            error = "Rotor link is not connected";
            return -1;
        }
        return conn_.set_position(azimuth, elevation, error);
    }
    int clear_table(std::string& error) override { return table().clear(error); }
    int add_entry(const std::uint8_t* entry, std::string& error) override { return table().add(entry, error); }
    void disconnect() override { conn_.close(); }

private:
    static RotorTableFile table() { return RotorTableFile(rotor_table_path(), rotor_table_capacity()); }
    RotctldConnection conn_;
};

RotctldLink& default_link() {
    static RotctldLink link;
    return link;
}

RotorLink* Installed = nullptr;

}  // namespace

RotorLink& rotor_link() { return Installed != nullptr ? *Installed : default_link(); }
void set_rotor_link(RotorLink* link) { Installed = link; }

std::string rotor_address() { return env_or("KORMELIN_ROTOR", DefaultRotorAddress); }
std::string rotor_table_path() { return env_or("KORMELIN_ROTOR_TABLE", DefaultRotorTable); }

int rotor_table_capacity() {
    const char* v = std::getenv("KORMELIN_ROTOR_TABLE_CAPACITY");
    if (v == nullptr || v[0] == 0) return RotorTableCapacity;
    int n = 0;
    auto r = std::from_chars(v, v + std::strlen(v), n);
    if (r.ec != std::errc() || *r.ptr != 0 || n < 1 || n > 1000000) return RotorTableCapacity;
    return n;
}

// ---------------------------------------------------------------- table file

RotorTableFile::RotorTableFile(std::string path, int capacity) : path_(std::move(path)), capacity_(capacity) {}

int RotorTableFile::count() const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
    return static_cast<int>(st.st_size / static_cast<off_t>(RotorTableEntrySize));
}

int RotorTableFile::clear(std::string& error) {
    std::string reason;
    const int fd = open_output(path_.c_str(), OutputMode::Replace, reason);
    if (fd < 0) {
        error = "Rotor table " + path_ + ": " + reason;
        return RotorTableError;
    }
    ::close(fd);
    return 0;
}

int RotorTableFile::add(const std::uint8_t* entry, std::string& error) {
    const int n = count();
    if (n < 0) {
        error = "Rotor table " + path_ + ": " + std::strerror(errno);
        return RotorTableError;
    }
    if (n >= capacity_) return RotorTableFull;
    // A partial entry left by an interrupted write is overwritten, so the
    // file always holds whole entries.
    std::string reason;
    const int fd = open_output(path_.c_str(), OutputMode::Update, reason);
    if (fd < 0) {
        error = "Rotor table " + path_ + ": " + reason;
        return RotorTableError;
    }
    const off_t at = static_cast<off_t>(n) * static_cast<off_t>(RotorTableEntrySize);
    bool ok = ::ftruncate(fd, at) == 0 &&
              ::pwrite(fd, entry, RotorTableEntrySize, at) == static_cast<ssize_t>(RotorTableEntrySize);
    if (!ok) error = "Rotor table " + path_ + ": " + std::strerror(errno);
    ::close(fd);
    return ok ? RotorEntryAdded : RotorTableError;
}

// ---------------------------------------------------------------- rotctld

RotctldConnection::~RotctldConnection() { close(); }

void RotctldConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pending_.clear();
}

int RotctldConnection::open(const std::string& address, std::string& error) {
    close();
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) {
        error = "Rotor address " + address + " is not host:port";
        return -1;
    }
    const std::string host = address.substr(0, colon), port = address.substr(colon + 1);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error = "Rotor address " + address + ": " + ::gai_strerror(rc);
        return -1;
    }
    error = "Rotor at " + address + ": no address";
    for (addrinfo* a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            rc = ::poll(&p, 1, RotorReplyMilliseconds);
            if (rc == 1) {
                int so = 0;
                socklen_t len = sizeof so;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &len);
                rc = so == 0 ? 0 : -1;
                errno = so;
            } else {
                if (rc == 0) errno = ETIMEDOUT;
                rc = -1;
            }
        }
        if (rc == 0) {
            fd_ = fd;
        } else {
            error = "Rotor at " + address + ": " + std::strerror(errno);
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    return fd_ >= 0 ? 0 : -1;
}

int RotctldConnection::read_line(std::string& line, std::string& error) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RotorReplyMilliseconds);
    while (true) {
        const auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return 0;
        }
        pollfd p{fd_, POLLIN, 0};
        int rc = ::poll(&p, 1, milliseconds_left(deadline));
        if (rc == 0) {
            error = "Rotor link: no answer from rotctld";
            return -1;
        }
        if (rc < 0) {
            if (errno == EINTR) continue;
            error = std::string("Rotor link: ") + std::strerror(errno);
            return -1;
        }
        char buf[256];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n == 0) {
            error = "Rotor link: rotctld closed the connection";
            return -1;
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            error = std::string("Rotor link: ") + std::strerror(errno);
            return -1;
        }
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

int RotctldConnection::exchange(const std::string& command, int lines, std::string& reply, std::string& error) {
    if (fd_ < 0) {
        error = "Rotor link is not connected";
        return -1;
    }
    pending_.clear();
    std::size_t sent = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RotorReplyMilliseconds);
    while (sent < command.size()) {
        ssize_t n = ::send(fd_, command.data() + sent, command.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, milliseconds_left(deadline)) > 0) continue;
            errno = ETIMEDOUT;
        }
        error = std::string("Rotor link: ") + std::strerror(errno);
        close();
        return -1;
    }
    reply.clear();
    for (int i = 0; i < lines; ++i) {
        std::string line;
        if (read_line(line, error) != 0) {
            close();
            return -1;
        }
        if (i > 0) reply += '\n';
        reply += line;
        if (line.rfind("RPRT", 0) == 0) break;  // an error ends the reply early
    }
    return 0;
}

int RotctldConnection::set_position(double azimuth, double elevation, std::string& error) {
    std::string reply;
    const std::string command = "P " + number_text(azimuth) + " " + number_text(elevation) + "\n";
    if (exchange(command, 1, reply, error) != 0) return -1;
    if (reply == "RPRT 0") return 0;
    error = "Rotor refused " + command.substr(0, command.size() - 1) + ": " + reply;
    return 1;
}

int RotctldConnection::get_position(double& azimuth, double& elevation, std::string& error) {
    std::string reply;
    if (exchange("p\n", 2, reply, error) != 0) return -1;
    const auto nl = reply.find('\n');
    if (nl == std::string::npos) {
        error = "Rotor position: " + reply;
        return 1;
    }
    auto read = [](const std::string& s, double& v) {
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        return r.ec == std::errc();
    };
    if (!read(reply.substr(0, nl), azimuth) || !read(reply.substr(nl + 1), elevation)) {
        error = "Rotor position: " + reply;
        return 1;
    }
    return 0;
}

}  // namespace platform
