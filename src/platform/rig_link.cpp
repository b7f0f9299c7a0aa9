#include "platform/rig_link.h"

#include <vector>

#include "platform/hamlib_link.h"

namespace platform {
namespace {

class RigctldLink final : public RigLink {
public:
    int connect(std::string& error) override {
        if (conn_.is_open()) return 0;
        return conn_.open(rig_address(), error) == PeerOk ? 0 : -1;
    }
    int set(const std::string& command, std::string& error) override {
        if (conn_.address().empty() && connect(error) != 0) return -1;
        return link_result(conn_.set(command, error));
    }
    int get_frequency(const std::string& command, double& hz, std::string& error) override {
        if (conn_.address().empty() && connect(error) != 0) return -1;
        std::vector<double> values(1);
        const int rc = conn_.get_numbers(command, values, error);
        if (rc == PeerOk) hz = values[0];
        return link_result(rc);
    }
    void disconnect() override { conn_.close(); }

private:
    HamlibConnection conn_{"Rig"};
};

// Global: the one radio of the station; tests install a fake in its place.
RigLink* Installed = nullptr;

// Never destroyed: a link job left running when a display ended may still
// use it while the program exits.
RigctldLink& default_link() {
    static RigctldLink* link = new RigctldLink;
    return *link;
}

}  // namespace

RigLink& rig_link() { return Installed != nullptr ? *Installed : default_link(); }
void set_rig_link(RigLink* link) { Installed = link; }

std::string rig_address() { return setting_or("KORMELIN_RIG", DefaultRigAddress); }

}  // namespace platform
