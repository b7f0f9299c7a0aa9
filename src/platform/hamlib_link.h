// The transport to Hamlib's daemons: rotctld for the rotator and rigctld
// for the radio speak the same protocol (a command line; reply lines; a set
// command answers "RPRT n", a get command its values or "RPRT n" when it
// fails). Every exchange is bounded in time and length, whatever the peer
// sends, and what the peer sent is shown only in printable form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printable.h"  // the peer's bytes in messages, cut at PeerShownBytes

namespace platform {

constexpr int PeerReplyMilliseconds = 2000;  // a whole exchange, connecting included
constexpr std::size_t PeerLineBytes = 256;   // a longer reply line is garbage
constexpr std::size_t PeerShownBytes = 40;   // of a peer's text in a message

// Results of an exchange.
enum PeerStatus : int {
    PeerOk = 0,        // the reply lines, or RPRT 0
    PeerRefused = 1,   // RPRT with a nonzero code: the link stays
    PeerGarbage = 2,   // a reply that is no answer to the command: the link is closed
    PeerLost = -1,     // no connection, no answer in time, or closed by the peer
};

// "RPRT n" (n an integer): true with its code.
bool parse_rprt(std::string_view line, int& code);

// One connection to a daemon at "host:port". `peer` names it in messages
// ("Rotor", "Rig").
class HamlibConnection {
public:
    explicit HamlibConnection(std::string peer = "Rotor") : peer_(std::move(peer)) {}
    ~HamlibConnection();
    HamlibConnection(const HamlibConnection&) = delete;
    HamlibConnection& operator=(const HamlibConnection&) = delete;

    int open(const std::string& address, std::string& error);
    // Takes a connected stream socket (tests and fuzzing); never reopened.
    void adopt(int fd);
    bool is_open() const { return fd_ >= 0; }
    void close();

    // Sends one command line (without its newline) and reads its reply:
    // `values` lines for a get command, or one RPRT line for a set command
    // (values 0). A connection the peer has closed since the last exchange
    // is opened again once before the command goes; one that sent more
    // than a reply line unasked is closed and the command not sent
    // (PeerGarbage; the next exchange connects anew). PeerStatus.
    int exchange(const std::string& command, int values, std::vector<std::string>& reply, std::string& error);

    // A set command: PeerOk on RPRT 0.
    int set(const std::string& command, std::string& error);
    // A get command of one number per line.
    int get_numbers(const std::string& command, std::vector<double>& numbers, std::string& error);

    const std::string& address() const { return address_; }

private:
    int exchange_once(const std::string& command, int values, std::vector<std::string>& reply, std::string& error,
                      bool& peer_closed);
    int read_line(std::string& line, long long deadline_ms, std::string& error, bool& peer_closed);
    int unasked_bytes(std::string& error);
    std::string peer_;
    std::string address_;
    int fd_ = -1;
    std::string pending_;
};

// Locale-independent numbers for the commands: `decimals` after the '.'.
std::string command_number(double value, int decimals);

// A setting's value ("host:port", a path), or the default when it is unset
// or empty.
std::string setting_or(const char* setting, const char* fallback);

// An exchange's status as the links' calls give it: 0 done, -1 the link is
// lost, 1 refused or no answer.
int link_result(int status);

}  // namespace platform
