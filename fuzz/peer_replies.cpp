// The rotor and rig link's reply reading on any bytes a peer may send: an
// exchange ends (bounded in time and length), and what it reports is
// printable.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/hamlib_link.h"

namespace {

void check_printable(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size < 60000 ? size : 60000);
    int code = 0;
    platform::parse_rprt(bytes, code);
    check_printable(platform::printable(bytes, 200));
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
    // The peer answers each command line with the fuzzed bytes, then ends.
    std::thread peer([&bytes, fd = fds[1]] {
        char c = 0;
        while (::recv(fd, &c, 1, 0) == 1 && c != '\n') {
        }
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
    });
    platform::HamlibConnection conn("Rotor");
    conn.adopt(fds[0]);
    std::string error;
    std::vector<double> numbers(2);
    conn.get_numbers("p", numbers, error);
    check_printable(error);
    conn.close();
    ::shutdown(fds[1], SHUT_RDWR);
    peer.join();
    ::close(fds[1]);
    return 0;
}
