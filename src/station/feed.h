// The status feed: a TCP listener (loopback unless told otherwise) that
// sends each client one JSON line a second. It is read-only: what a client
// sends is read and thrown away. Clients are limited in number; one that
// does not read its lines, or that floods, is dropped and never waited
// for. Every socket is nonblocking and the owner's poll drives them all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <poll.h>

namespace station {

class StatusFeed {
public:
    StatusFeed() = default;
    ~StatusFeed();
    StatusFeed(const StatusFeed&) = delete;
    StatusFeed& operator=(const StatusFeed&) = delete;

    // "host:port", "[v6]:port" or ":port" (loopback): 0, or -1 with the reason.
    int listen(const std::string& address, int max_clients, std::string& error);
    void close_all();
    bool listening() const { return listen_fd_ >= 0; }
    bool has_clients() const { return !clients_.empty(); }

    // The descriptors to poll, appended to `fds`; then handle() with them.
    void poll_fds(std::vector<pollfd>& fds) const;
    // Accepts, reads and drops, writes what is pending. `notes` receives
    // what the journal should know (a client dropped and why).
    void handle(const std::vector<pollfd>& fds, std::vector<std::string>& notes);
    // Queues a line (a newline is added) for every client.
    void send_line(const std::string& line, std::vector<std::string>& notes);

    // A client with this much unsent is too slow; one that sent this much is
    // flooding.
    static constexpr std::size_t PendingLimit = 64 * 1024;
    static constexpr std::size_t ReceivedLimit = 64 * 1024;

private:
    struct Client {
        int fd = -1;
        std::string peer;
        std::string pending;
        std::size_t received = 0;
    };
    void drop(std::size_t i, const std::string& why, std::vector<std::string>& notes);
    void flush(Client& c, bool& lost);
    int listen_fd_ = -1;
    int max_clients_ = 4;
    std::vector<Client> clients_;
};

}  // namespace station
