// The radio: a link to Hamlib's rigctld (KORMELIN_RIG=host:port, default
// 127.0.0.1:4532) that sets and reads frequencies, split and modes.
#pragma once

#include <string>

namespace platform {

constexpr const char* DefaultRigAddress = "127.0.0.1:4532";

class RigLink {
public:
    virtual ~RigLink() = default;
    // Connects when not connected. 0, or -1 with the reason.
    virtual int connect(std::string& error) = 0;
    // One command of the rigctld protocol: a set command ("F 145800000",
    // "S 1 VFOB", "M USB 0", ...), 0 on RPRT 0, 1 refused or not understood
    // (the reason in `error`), -1 link lost.
    virtual int set(const std::string& command, std::string& error) = 0;
    // "f" or "i": the frequency in Hz. Same results.
    virtual int get_frequency(const std::string& command, double& hz, std::string& error) = 0;
    virtual void disconnect() = 0;
};

// The link in use: rigctld unless a test installed another.
RigLink& rig_link();
void set_rig_link(RigLink* link);  // nullptr: back to rigctld

std::string rig_address();

}  // namespace platform
