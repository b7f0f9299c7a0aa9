/*
 * Runs the status feed as nonblocking sockets driven by the owner's poll loop. The owner appends
 * descriptors with poll_fds, polls, and passes the results to handle(). handle() accepts up to 16
 * connections per call, drains and discards input, and flushes pending output. send_line appends a
 * line to every client's pending buffer and flushes it at once. Clients that fail, flood or fall
 * too far behind are dropped. Each drop is reported in notes rather than logged here.
 */
#include "station/feed.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace station {
namespace {

// Gives "host:port"; an address of any other family comes out as "?:0".
std::string peer_name(const sockaddr_storage& a) {
    char host[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
        port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
        port = ntohs(v6->sin6_port);
    }
    return std::string(host) + ":" + std::to_string(port);
}

}  // namespace

StatusFeed::~StatusFeed() { close_all(); }

void StatusFeed::close_all() {
    for (Client& c : clients_) ::close(c.fd);
    clients_.clear();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    listen_fd_ = -1;
}

int StatusFeed::listen(const std::string& address, int max_clients, std::string& error) {
    // A second listen first closes the old listener and every client.
    close_all();
    max_clients_ = max_clients;
    std::string host, port;
    // rfind keeps the colons of an IPv6 address: "[::1]:7000" yields host "::1" and port "7000".
    const auto colon = address.rfind(':');
    if (colon == std::string::npos) {
        error = "feed address " + address + " is not host:port";
        return -1;
    }
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) host = "127.0.0.1";
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Numeric host and port only; no name lookup is made.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error = "feed address " + address + ": " + gai_strerror(rc) + " (a numeric address and port)";
        return -1;
    }
    // Only the first address getaddrinfo returns is tried.
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 8) != 0) {
        error = "feed " + address + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        freeaddrinfo(found);
        return -1;
    }
    freeaddrinfo(found);
    listen_fd_ = fd;
    return 0;
}

void StatusFeed::poll_fds(std::vector<pollfd>& fds) const {
    if (listen_fd_ >= 0) fds.push_back({listen_fd_, POLLIN, 0});
    for (const Client& c : clients_)
        fds.push_back({c.fd, static_cast<short>(POLLIN | (c.pending.empty() ? 0 : POLLOUT)), 0});
}

void StatusFeed::drop(std::size_t i, const std::string& why, std::vector<std::string>& notes) {
    notes.push_back("feed client " + clients_[i].peer + " dropped: " + why);
    ::close(clients_[i].fd);
    // Erasing shifts later clients down one index, so callers must not advance past i after a
    // drop.
    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
}

void StatusFeed::flush(Client& c, bool& lost) {
    while (!c.pending.empty()) {
        // MSG_NOSIGNAL keeps a peer that has gone from raising SIGPIPE.
        const ssize_t n = ::send(c.fd, c.pending.data(), c.pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // A partial send removes only the bytes sent; the rest waits for the next flush.
            c.pending.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // A zero return or any other error counts as a lost connection.
        lost = true;
        return;
    }
}

void StatusFeed::handle(const std::vector<pollfd>& fds, std::vector<std::string>& notes) {
    for (const pollfd& p : fds) {
        if (p.revents == 0) continue;
        if (p.fd == listen_fd_) {
            // Every waiting connection: beyond the limit each is closed at once.
            for (int i = 0; i < 16; ++i) {
                sockaddr_storage from{};
                socklen_t len = sizeof from;
                const int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&from), &len,
                                         SOCK_NONBLOCK | SOCK_CLOEXEC);
                // Failure, including no more waiting connections, ends the accept loop.
                if (fd < 0) break;
                if (static_cast<int>(clients_.size()) >= max_clients_) {
                    ::close(fd);
                    notes.push_back("feed client " + peer_name(from) + " refused: " +
                                    std::to_string(max_clients_) + " clients already");
                    continue;
                }
                // A small send buffer: a client that stops reading shows
                // within minutes, not after megabytes.
                int buffer = 16 * 1024;
                setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
                Client c;
                c.fd = fd;
                c.peer = peer_name(from);
                clients_.push_back(c);
            }
            continue;
        }
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            Client& c = clients_[i];
            if (c.fd != p.fd) continue;
            // A POLLHUP alone still goes through recv, which then sees 0 and reports "closed".
            bool lost = (p.revents & (POLLERR | POLLNVAL)) != 0;
            std::string why = "connection failed";
            if (!lost && (p.revents & (POLLIN | POLLHUP))) {
                char sink[4096];
                // One read of up to 4096 bytes per event; the bytes are thrown away but counted.
                const ssize_t n = ::recv(c.fd, sink, sizeof sink, MSG_DONTWAIT);
                if (n == 0) {
                    lost = true;
                    why = "closed";
                } else if (n > 0) {
                    c.received += static_cast<std::size_t>(n);
                    // The count covers the connection's whole life, not a rate, so 64 KiB in total
                    // ends it.
                    if (c.received > ReceivedLimit) {
                        lost = true;
                        why = "it sends too much (the feed is read-only)";
                    }
                } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    lost = true;
                }
            }
            if (!lost && (p.revents & POLLOUT)) flush(c, lost);
            if (lost) drop(i, why, notes);
            // Descriptors are unique, so the first match is the only one; the loop also must not
            // go on after drop() erased it.
            break;
        }
    }
}

void StatusFeed::send_line(const std::string& line, std::vector<std::string>& notes) {
    for (std::size_t i = 0; i < clients_.size();) {
        Client& c = clients_[i];
        c.pending += line;
        c.pending += '\n';
        bool lost = false;
        flush(c, lost);
        if (lost) {
            drop(i, "connection failed", notes);
            continue;
        }
        // Checked after the flush, so only data the socket would not take counts against the
        // limit.
        if (c.pending.size() > PendingLimit) {
            drop(i, "it does not read", notes);
            continue;
        }
        ++i;
    }
}

}  // namespace station
