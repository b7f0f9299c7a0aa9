// The link's one RPRT parser, the escaping of a peer's bytes in messages,
// and what the link reads of a peer's bytes that answer nothing.
#include "platform/hamlib_link.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

struct RprtCase {
    const char* line;
    bool is_rprt;
    int code;
};

TEST(HamlibLink, RprtLines) {
    const RprtCase cases[] = {
        {"RPRT 0", true, 0},      {"RPRT -1", true, -1},   {"RPRT -11\r", true, -11}, {"RPRT", false, 0},
        {"RPRT x", false, 0},     {"RPRT 0 1", false, 0},  {"rprt 0", false, 0},      {"120.000000", false, 0},
        {"RPRT 99999999999", false, 0},
    };
    for (const RprtCase& c : cases) {
        int code = 12345;
        EXPECT_EQ(platform::parse_rprt(c.line, code), c.is_rprt) << c.line;
        if (c.is_rprt) {
            EXPECT_EQ(code, c.code) << c.line;
        }
    }
}

TEST(HamlibLink, PeerBytesArePrintable) {
    EXPECT_EQ(platform::printable("RPRT -1"), "RPRT -1");
    EXPECT_EQ(platform::printable(std::string("\x1b[2J\x07\0\\", 7)), "\\x1b[2J\\x07\\x00\\x5c");
    EXPECT_EQ(platform::printable("\xc3\xa9"), "\\xc3\\xa9");
    EXPECT_EQ(platform::printable(std::string(100, 'x'), 10), std::string(10, 'x') + "...");
}

TEST(HamlibLink, CommandNumbersIgnoreTheLocale) {
    EXPECT_EQ(platform::command_number(174.46, 1), "174.5");
    EXPECT_EQ(platform::command_number(-0.04, 1), "-0.0");
    EXPECT_EQ(platform::command_number(145961374.4, 0), "145961374");
}

// A connected pair: the link's end adopted, the peer's end returned.
int adopt_pair(platform::HamlibConnection& conn) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return -1;
    conn.adopt(fds[0]);
    return fds[1];
}

// What the peer got of our commands: the bytes waiting on its end now.
std::string waiting(int peer) {
    char buf[512];
    const ssize_t n = ::recv(peer, buf, sizeof buf, MSG_DONTWAIT);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

TEST(HamlibLink, AFloodOfUnaskedBytesDropsTheLinkWithoutReadingItAll) {
    platform::HamlibConnection conn("Rotor");
    const int peer = adopt_pair(conn);
    ASSERT_GE(peer, 0);
    // Lines, each a valid answer, well beyond one reply line (the old
    // reader drained them all, however many came).
    std::string flood;
    while (flood.size() < 64 * 1024) flood += "RPRT 0\n";
    ASSERT_EQ(::send(peer, flood.data(), flood.size(), 0), static_cast<ssize_t>(flood.size()));
    std::string error;
    EXPECT_EQ(conn.set("P 10.0 20.0", error), platform::PeerGarbage);
    EXPECT_EQ(error, "Rotor link: more than 256 bytes came unasked; connection dropped");
    EXPECT_FALSE(conn.is_open());
    EXPECT_EQ(waiting(peer), "");  // the command was not sent
    ::close(peer);
}

TEST(HamlibLink, AFewStrayBytesAreDroppedAndTheCommandGoes) {
    platform::HamlibConnection conn("Rotor");
    const int peer = adopt_pair(conn);
    ASSERT_GE(peer, 0);
    const std::string stray(platform::PeerLineBytes, 'x');
    ASSERT_EQ(::send(peer, stray.data(), stray.size(), 0), static_cast<ssize_t>(stray.size()));
    std::string got;
    std::thread answer([peer, &got] {
        pollfd p{peer, POLLIN, 0};
        if (::poll(&p, 1, 5000) == 1) got = waiting(peer);
        ::send(peer, "RPRT 0\n", 7, 0);
    });
    std::string error;
    EXPECT_EQ(conn.set("P 10.0 20.0", error), platform::PeerOk) << error;
    answer.join();
    EXPECT_EQ(got, "P 10.0 20.0\n");
    EXPECT_TRUE(conn.is_open());
    ::close(peer);
}

}  // namespace
