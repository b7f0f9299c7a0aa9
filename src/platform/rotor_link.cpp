#include "platform/rotor_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/output_file.h"

namespace platform {
namespace {

// The rotator's position may be asked and set by several programs at once;
// our connection is the one we opened for the display or the tool.
class RotctldLink final : public RotorLink {
public:
    int connect(std::string& error) override {
        if (conn_.is_open()) return 0;
        return conn_.open(rotor_address(), error) == PeerOk ? 0 : -1;
    }
    bool connected() const override { return conn_.is_open(); }
    int point(int azimuth, int elevation, std::string& error) override {
        if (conn_.address().empty()) {
            error = "Rotor link is not connected";
            return -1;
        }
        return link_result(conn_.set("P " + command_number(azimuth, 1) + " " + command_number(elevation, 1), error));
    }
    int park(std::string& error) override {
        if (conn_.address().empty()) {
            error = "Rotor link is not connected";
            return -1;
        }
        return link_result(conn_.set("K", error));
    }
    int clear_table(std::string& error) override { return table().clear(error); }
    int add_entry(const std::uint8_t* entry, std::string& error) override { return table().add(entry, error); }
    void disconnect() override { conn_.close(); }

private:
    static RotorTableFile table() { return RotorTableFile(rotor_table_path(), rotor_table_capacity()); }
    HamlibConnection conn_{"Rotor"};
};

// Never destroyed: a link job left running when a display ended may still
// use it while the program exits.
RotctldLink& default_link() {
    static RotctldLink* link = new RotctldLink;
    return *link;
}

// Global: the one rotator of the station; tests install a fake in its place.
RotorLink* Installed = nullptr;

}  // namespace

RotorLink& rotor_link() { return Installed != nullptr ? *Installed : default_link(); }
void set_rotor_link(RotorLink* link) { Installed = link; }

std::string rotor_address() { return setting_or("KORMELIN_ROTOR", DefaultRotorAddress); }
std::string rotor_table_path() { return setting_or("KORMELIN_ROTOR_TABLE", DefaultRotorTable); }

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

}  // namespace platform
