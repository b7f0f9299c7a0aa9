/*
 * Speaks Hamlib's line protocol over a TCP stream: open resolves host:port and connects within the
 * reply bound, exchange sends one command and collects its reply lines, and set and get_numbers
 * wrap exchange for the two kinds of command. Bytes from the peer collect in pending_, which
 * read_line cuts into lines; exchange_once clears it before each command, and unasked_bytes counts
 * it with anything the socket received between exchanges. A lost or garbled link is closed, and
 * the next exchange reconnects to the stored address_, which adopt leaves empty so that an adopted
 * socket is never reopened.
 */
#include "platform/hamlib_link.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Milliseconds on the monotonic clock, so deadlines do not move when the wall clock is set.
long long steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Clamped at 0 so that poll gets 0 (return at once) once the deadline has passed, never a negative
// timeout, which poll takes as waiting forever.
int left_ms(long long deadline) {
    const long long left = deadline - steady_ms();
    return left < 0 ? 0 : static_cast<int>(left);
}

// The peer's bytes (or an address) as a message shows them.
std::string shown(std::string_view bytes) { return printable(bytes, PeerShownBytes); }

// A reply line is a number only when from_chars consumes all of it after leading spaces and
// trailing spaces or CRs are dropped: " 12.5\r" gives 12.5, "12.5 deg" and an empty line fail.
bool is_number(const std::string& s, double& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\r')) --e;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

}  // namespace

// "RPRT -1\r" gives true with code -1; "RPRT", "RPRT " and "RPRT 0 x" give false, since a whole
// integer must end the line.
bool parse_rprt(std::string_view line, int& code) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 5) != "RPRT ") return false;
    const std::string_view n = line.substr(5);
    auto r = std::from_chars(n.data(), n.data() + n.size(), code);
    return r.ec == std::errc() && r.ptr == n.data() + n.size();
}

// to_chars ignores the C locale, so the decimal point is always '.': 90 with 1 decimal gives
// "90.0". When the 48-byte buffer is too small the text is "0".
std::string command_number(double value, int decimals) {
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

// An empty value counts as unset.
std::string setting_or(const char* setting, const char* fallback) {
    const char* v = std::getenv(setting);
    return (v != nullptr && v[0] != 0) ? std::string(v) : std::string(fallback);
}

// PeerRefused and PeerGarbage both map to 1.
int link_result(int status) {
    if (status == PeerOk) return 0;
    return status == PeerLost ? -1 : 1;
}

HamlibConnection::~HamlibConnection() { close(); }

// The buffered bytes belonged to the old connection, so they go with it.
void HamlibConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pending_.clear();
}

// With address_ empty, a lost adopted link makes exchange report "not connected" instead of
// reconnecting.
void HamlibConnection::adopt(int fd) {
    close();
    address_.clear();
    fd_ = fd;
}

// Splits at the last colon, so "localhost:4533" gives host "localhost" and port "4533"; no colon,
// ":4533" or "host:" is refused. AI_NUMERICSERV takes the port only as a number. Each resolved
// address is tried in turn until one connects, all under one deadline, and error keeps the reason
// of the last failure.
int HamlibConnection::open(const std::string& address, std::string& error) {
    close();
    address_ = address;
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) {
        error = peer_ + " address " + shown(address) + " is not host:port";
        return PeerLost;
    }
    const std::string host = address.substr(0, colon), port = address.substr(colon + 1);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error = peer_ + " address " + shown(address) + ": " + ::gai_strerror(rc);
        return PeerLost;
    }
    const long long deadline = steady_ms() + PeerReplyMilliseconds;
    error = peer_ + " at " + shown(address) + ": no address";
    for (addrinfo* a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
        // Non-blocking so that connect returns EINPROGRESS and its wait is bounded by poll; the
        // socket stays non-blocking afterwards.
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            rc = ::poll(&p, 1, left_ms(deadline));
            // Writable means the connect finished; SO_ERROR says whether it succeeded, and its
            // code goes into errno for the message below.
            if (rc == 1) {
                int so = 0;
                socklen_t len = sizeof so;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &len);
                rc = so == 0 ? 0 : -1;
                errno = so;
            } else {
                // poll returning 0 means the deadline passed.
                if (rc == 0) errno = ETIMEDOUT;
                rc = -1;
            }
        }
        if (rc == 0) {
            fd_ = fd;
        } else {
            error = peer_ + " at " + shown(address) + ": " + std::strerror(errno);
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (fd_ >= 0) error.clear();
    return fd_ >= 0 ? PeerOk : PeerLost;
}

// What came from the peer since the last exchange, read without waiting:
// PeerOk when nothing did, or a few stray bytes (dropped: they answer no
// command of ours); PeerLost when the peer closed its end (rotctld
// restarted); PeerGarbage when more than a reply line came unasked, a peer
// that floods the link (draining it would never end).
int HamlibConnection::unasked_bytes(std::string& error) {
    // Reads and drops what is waiting, counting it together with what pending_ still holds: 10
    // bytes left over plus 250 received make 260, more than PeerLineBytes, so PeerGarbage.
    char buf[PeerLineBytes + 1];
    std::size_t got = pending_.size();  // left over after the last reply
    while (true) {
        const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        // recv returning 0 is the end of the stream.
        if (n == 0) return PeerLost;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Nothing more to read without waiting: the link is quiet.
            return errno == EAGAIN || errno == EWOULDBLOCK ? PeerOk : PeerLost;
        }
        got += static_cast<std::size_t>(n);
        if (got > PeerLineBytes) {
            error = peer_ + " link: more than " + std::to_string(PeerLineBytes) +
                    " bytes came unasked; connection dropped";
            return PeerGarbage;
        }
    }
}

// Returns the first line of pending_ once its newline is in it, otherwise polls and reads more
// until the caller's deadline; bytes after the newline stay in pending_ for the next line of the
// same reply.
int HamlibConnection::read_line(std::string& line, long long deadline, std::string& error, bool& peer_closed) {
    while (true) {
        const auto nl = pending_.find('\n');
        // A line of up to PeerLineBytes characters before its newline is accepted; a longer one is
        // caught below as soon as pending_ grows past the limit.
        if (nl != std::string::npos && nl <= PeerLineBytes) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return PeerOk;
        }
        if (pending_.size() > PeerLineBytes) {
            error = peer_ + " link: reply too long: " + shown(pending_);
            return PeerGarbage;
        }
        const int wait = left_ms(deadline);
        pollfd p{fd_, POLLIN, 0};
        // Past the deadline poll is skipped and the wait counts as timed out.
        const int rc = wait > 0 ? ::poll(&p, 1, wait) : 0;
        if (rc == 0) {
            error = peer_ + " link: no answer";
            if (!pending_.empty()) error += " (got " + shown(pending_) + ")";
            return PeerLost;
        }
        if (rc < 0) {
            if (errno == EINTR) continue;
            error = peer_ + " link: " + std::strerror(errno);
            return PeerLost;
        }
        char buf[256];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) {
            error = peer_ + " link: closed by the peer";
            // peer_closed tells exchange that reconnecting and resending once may help.
            peer_closed = true;
            return PeerLost;
        }
        if (n < 0) {
            // poll may report readable with nothing to read yet; the loop polls again.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            error = peer_ + " link: " + std::strerror(errno);
            peer_closed = errno == ECONNRESET;
            return PeerLost;
        }
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

int HamlibConnection::exchange_once(const std::string& command, int values, std::vector<std::string>& reply,
                                    std::string& error, bool& peer_closed) {
    peer_closed = false;
    // Drops leftovers so that this reply cannot start with lines from an earlier one.
    pending_.clear();
    const long long deadline = steady_ms() + PeerReplyMilliseconds;
    const std::string line = command + "\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE ending the
        // process.
        const ssize_t n = ::send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        // When the socket is full, waits for room until the deadline; running out reports
        // ETIMEDOUT.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, left_ms(deadline)) > 0) continue;
            errno = ETIMEDOUT;
        }
        peer_closed = errno == EPIPE || errno == ECONNRESET;
        error = peer_ + " link: " + std::strerror(errno);
        return PeerLost;
    }
    reply.clear();
    // Reads up to max(values, 1) lines. With values 0, "RPRT 0" gives PeerOk, another code
    // PeerRefused, any other line PeerGarbage below. With values 2 and "RPRT 0" first, the loop
    // stops with one line in reply, so PeerGarbage.
    const int lines = values > 0 ? values : 1;
    for (int i = 0; i < lines; ++i) {
        std::string got;
        const int rc = read_line(got, deadline, error, peer_closed);
        if (rc != PeerOk) return rc;
        if (!got.empty() && got.back() == '\r') got.pop_back();
        reply.push_back(got);
        int code = 0;
        if (parse_rprt(got, code)) {
            if (values > 0 && i > 0) break;  // a value line before it: garbage below
            if (code == 0 && values == 0) return PeerOk;
            if (code == 0) break;  // RPRT 0 where values were asked for
            error = peer_ + " refused " + shown(command) + ": RPRT " + std::to_string(code);
            return PeerRefused;
        }
    }
    if (values == 0 || static_cast<int>(reply.size()) != values) {
        std::string text;
        for (const std::string& r : reply) text += (text.empty() ? "" : " ") + r;
        error = peer_ + " link: unexpected reply to " + shown(command) + ": " + shown(text);
        return PeerGarbage;
    }
    return PeerOk;
}

int HamlibConnection::exchange(const std::string& command, int values, std::vector<std::string>& reply,
                               std::string& error) {
    // An idle link is checked before sending: a flood closes it and the command is not sent, and a
    // close by the peer closes our end so that the block below reconnects.
    if (fd_ >= 0) {
        const int before = unasked_bytes(error);
        if (before == PeerGarbage) {
            // Dropped; the next exchange connects anew.
            close();
            return PeerGarbage;
        }
        if (before == PeerLost) close();
    }
    // One new connection when there is none or the peer has closed it.
    const bool reopened = fd_ < 0;
    if (fd_ < 0) {
        if (address_.empty()) {
            error = peer_ + " link is not connected";
            return PeerLost;
        }
        if (open(address_, error) != PeerOk) return PeerLost;
    }
    bool peer_closed = false;
    int rc = exchange_once(command, values, reply, error, peer_closed);
    // Only a connection that was open before this call is reopened, and only once: a fresh one
    // that the peer closes at once is reported lost instead of reconnected in a loop.
    if (rc == PeerLost && peer_closed && !reopened) {
        close();
        if (open(address_, error) != PeerOk) return PeerLost;
        rc = exchange_once(command, values, reply, error, peer_closed);
    }
    // A link whose replies no longer pair with our commands is closed; the
    // next exchange starts on a fresh connection.
    if (rc == PeerLost || rc == PeerGarbage) close();
    return rc;
}

// With values 0 exactly one line, an RPRT, is expected.
int HamlibConnection::set(const std::string& command, std::string& error) {
    std::vector<std::string> reply;
    return exchange(command, 0, reply, error);
}

// The size of numbers on entry is how many lines are asked for, and each is parsed in place: size
// 2 and the lines "180.000000" and "45.000000" give 180 and 45. An empty vector makes it behave
// like set.
int HamlibConnection::get_numbers(const std::string& command, std::vector<double>& numbers, std::string& error) {
    std::vector<std::string> reply;
    const int count = static_cast<int>(numbers.size());
    const int rc = exchange(command, count, reply, error);
    if (rc != PeerOk) return rc;
    for (int i = 0; i < count; ++i) {
        if (i >= static_cast<int>(reply.size()) || !is_number(reply[static_cast<std::size_t>(i)], numbers[static_cast<std::size_t>(i)])) {
            std::string text;
            for (const std::string& r : reply) text += (text.empty() ? "" : " ") + r;
            error = peer_ + " link: unexpected reply to " + shown(command) + ": " + shown(text);
            // A line that is no number means replies no longer pair with commands, so the link is
            // closed as exchange does for garbage.
            close();
            return PeerGarbage;
        }
    }
    return PeerOk;
}

}  // namespace platform
