#include "data/tables.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include "data/element_files.h"
#include "data/group_sites.h"

namespace data {

void reset_tables() {
    SatTable = {};
    CityTable = {};
    Qth = {};
    set_field(SatFileName, "kepfile");
    set_field(QthFileName, "qthfile");
    set_field(CityFileName, "cityfile");
    SatFileStamp = {};
    QthFileStamp = {};
    CityFileStamp = {};
    SatGroup = 0;
    CityGroup = 0;
    SatGroupList.fill(-1);
    CityGroupList.fill(-1);
    SatStatus.fill(StatusUnknown);
    CityStatus.fill(StatusUnknown);
    data::GroupSites = {};
}

bool in_group(const char* groups, std::size_t size, char group) {
    if (group == 0) return true;
    for (std::size_t i = 0; i < size && groups[i] != 0; ++i)
        if (groups[i] == group) return true;
    return false;
}

namespace {

// Reads up to `count` records of `size` bytes of a data file. Only a
// regular file is a data file: a directory would read as empty and a FIFO
// would block start-up. False with the reason in `reason` (`missing` when
// the name does not exist); `stamp` tells what was read.
bool read_records(const char* path, std::size_t size, std::size_t count, std::vector<std::uint8_t>& bytes,
                  FileStamp& stamp, std::string& reason, bool& missing) {
    FileContent content;
    missing = false;
    if (read_regular_file(path, size * count, false, content, reason) != 0) return false;
    if (!content.exists) {
        missing = true;
        reason = std::strerror(ENOENT);
        return false;
    }
    stamp = stamp_of(content);
    bytes.assign(content.bytes.begin(), content.bytes.end());
    return true;
}

// Takes the lock of a data file and checks that the file is still the one
// the tables were read from. 0, or a writer's failure with its reason.
int lock_unchanged(const char* path, const FileStamp& seen, std::size_t cap, FileLock& lock, std::string& error) {
    if (!lock.take(path, error)) return -1;
    if (!seen.known) return 0;
    FileContent now;
    if (read_regular_file(path, cap, false, now, error) != 0) return -1;
    if (stamp_of(now) == seen) return 0;
    error = ChangedSinceRead;
    return FileChangedOnDisk;
}

// Writes one whole data file under its lock, unless it changed since read.
int write_data_file(const char* path, FileStamp& seen, std::size_t cap, const std::string& bytes, std::string& error) {
    FileLock lock;
    if (const int status = lock_unchanged(path, seen, cap, lock, error); status != 0) return status;
    if (write_file_atomically(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error) != 0)
        return -1;
    seen = stamp_of_bytes(bytes);
    return 0;
}

}  // namespace

namespace {

// One line: the classic words, the file's name and the reason.
std::string not_found(const char* what, const char* name, const std::string& reason) {
    return std::string(what) + " file selected not found: " + name + ": " + reason + "\n";
}

}  // namespace

int read_data_files(std::string& message) {
    std::string reason;
    bool missing = false;
    std::vector<std::uint8_t> bytes;
    if (!read_records(QthFileName, QthRecordSize, 1, bytes, QthFileStamp, reason, missing)) {
        message = not_found("qth", QthFileName, reason);
        return 1;
    }
    if (bytes.size() == QthRecordSize) Qth = decode_qth(bytes.data());
    if (!position_usable(Qth.latitude, Qth.longitude, Qth.height)) {
        // Nothing computed with such a station ends: treat the file as missing.
        Qth = {};
        message = not_found("qth", QthFileName, "the station's latitude, longitude or height is not usable");
        return 1;
    }
    SatGroup = Qth.satGroup;
    CityGroup = Qth.cityGroup;

    if (!read_records(CityFileName, CityRecordSize, CitySlots, bytes, CityFileStamp, reason, missing)) {
        message = not_found("city", CityFileName, reason);
        return 2;
    }
    for (std::size_t i = 0; (i + 1) * CityRecordSize <= bytes.size(); ++i)
        CityTable[i] = decode_city(bytes.data() + i * CityRecordSize);

    if (!read_records(SatFileName, SatRecordSize, SatSlots, bytes, SatFileStamp, reason, missing)) {
        message = not_found("satellite name", SatFileName, reason);
        return 3;
    }
    for (std::size_t i = 0; (i + 1) * SatRecordSize <= bytes.size(); ++i)
        SatTable[i] = decode_sat(bytes.data() + i * SatRecordSize);
    return 0;
}

void build_group_lists() {
    SatGroupList.fill(-1);
    CityGroupList.fill(-1);
    int n = 0;
    for (int i = 0; i < SatSlots && n < 14; ++i) {
        const SatRecord& r = SatTable[i];
        if (!is_empty(r) && in_group(r.groups, sizeof r.groups, SatGroup)) SatGroupList[n++] = static_cast<std::int16_t>(i);
    }
    n = 0;
    for (int i = 0; i < CitySlots && n < 14; ++i) {
        const CityRecord& c = CityTable[i];
        if (is_empty(c) || !in_group(c.groups, sizeof c.groups, CityGroup)) continue;
        data::GroupSite& site = data::GroupSites[n];
        std::memcpy(site.name, c.name, sizeof site.name);
        site.name[sizeof site.name - 1] = 0;
        site.latitude = c.latitude;
        site.longitude = c.longitude;
        site.height = c.height;
        CityGroupList[n++] = static_cast<std::int16_t>(i);
    }
    // Slots beyond the group keep no stale names.
    for (; n < 14; ++n) data::GroupSites[n].name[0] = 0;
}

int write_sat_file(std::string& error) { return write_sat_files({}, error); }

int write_sat_files(const std::vector<OmmRecord>& fresh, std::string& error) {
    constexpr std::size_t Cap = SatRecordSize * SatSlots;
    FileLock lock;
    if (const int status = lock_unchanged(SatFileName, SatFileStamp, Cap, lock, error); status != 0) return status;
    if (write_element_files(SatFileName, SatTable, fresh, error) != 0) return -1;
    SatFileStamp = stamp_of_bytes(satellite_file_bytes(SatTable));
    return 0;
}

int write_qth_file(std::string& error) {
    const QthBytes b = encode(Qth);
    return write_data_file(QthFileName, QthFileStamp, QthRecordSize, std::string(b.begin(), b.end()), error);
}

int write_city_file(std::string& error) {
    std::string bytes;
    bytes.reserve(CityRecordSize * CitySlots);
    for (const CityRecord& r : CityTable) {
        const CityBytes b = encode(r);
        bytes.append(b.begin(), b.end());
    }
    return write_data_file(CityFileName, CityFileStamp, CityRecordSize * CitySlots, bytes, error);
}

int write_city_record(int index, std::string& error) {
    if (index < 0 || index >= CitySlots) {
        error = "city index out of range";
        return -1;
    }
    // Rewrite one record in the file as it stands on disk; the other records
    // keep the file's bytes, and a short file grows only as far as needed.
    constexpr std::size_t Cap = CityRecordSize * CitySlots;
    FileLock lock;
    if (const int status = lock_unchanged(CityFileName, CityFileStamp, Cap, lock, error); status != 0) return status;
    FileContent now;
    // A FIFO or directory of that name is no city file to update.
    if (read_regular_file(CityFileName, Cap, false, now, error) != 0) return -1;
    std::string bytes = now.bytes;
    const std::size_t end = static_cast<std::size_t>(index + 1) * CityRecordSize;
    if (bytes.size() < end) bytes.resize(end, 0);
    const CityBytes b = encode(CityTable[static_cast<std::size_t>(index)]);
    std::copy(b.begin(), b.end(), bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(index) * CityRecordSize));
    if (write_file_atomically(CityFileName, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error) != 0)
        return -1;
    CityFileStamp = stamp_of_bytes(bytes);
    return 0;
}

}  // namespace data
