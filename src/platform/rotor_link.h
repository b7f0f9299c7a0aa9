// The antenna rotor: a link to Hamlib's rotctld (KORMELIN_ROTOR=host:port,
// default 127.0.0.1:4533) for pointing, and the table of 29-byte entries
// kept in a file (KORMELIN_ROTOR_TABLE, default "rotor.tbl") that the
// play-back command sends to rotctld at the entries' times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/hamlib_link.h"

namespace platform {

constexpr std::size_t RotorTableEntrySize = 29;
constexpr int RotorTableCapacity = 4096;  // entries
constexpr const char* DefaultRotorAddress = "127.0.0.1:4533";
constexpr const char* DefaultRotorTable = "rotor.tbl";
constexpr int RotorReplyMilliseconds = PeerReplyMilliseconds;  // every exchange with rotctld

// Replies of add_entry.
constexpr int RotorEntryAdded = 0;
constexpr int RotorTableFull = 2;
constexpr int RotorTableError = -1;

class RotorLink {
public:
    virtual ~RotorLink() = default;
    // Presence: connects when not connected. 0, or -1 with the reason.
    virtual int connect(std::string& error) = 0;
    virtual bool connected() const = 0;
    // Points the antenna. 0 sent and accepted; 1 refused by the rotator or
    // answered with garbage (the reason in `error`; the next call tries
    // again); -1 link lost (closed; the reason in `error`).
    virtual int point(int azimuth, int elevation, std::string& error) = 0;
    // The table: emptied; one entry appended (RotorEntryAdded,
    // RotorTableFull, or RotorTableError with the reason).
    virtual int clear_table(std::string& error) = 0;
    virtual int add_entry(const std::uint8_t* entry, std::string& error) = 0;
    virtual void disconnect() = 0;
    // Parks the antenna (rotctld's K). Same results as point.
    virtual int park(std::string& error) {
        error.clear();
        return 0;
    }
};

// The link in use: rotctld unless a test installed another.
RotorLink& rotor_link();
void set_rotor_link(RotorLink* link);  // nullptr: back to rotctld

// A table file of whole entries with a fixed capacity.
class RotorTableFile {
public:
    RotorTableFile(std::string path, int capacity);
    int clear(std::string& error);
    int add(const std::uint8_t* entry, std::string& error);
    // Entries now in the file; -1 when it cannot be read.
    int count() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int capacity_;
};

// Settings: "host:port" and the table file's path and capacity.
std::string rotor_address();
std::string rotor_table_path();
int rotor_table_capacity();

}  // namespace platform
