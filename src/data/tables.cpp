#include "data/tables.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/group_sites.h"

namespace data {

void reset_tables() {
    SatTable = {};
    CityTable = {};
    Qth = {};
    set_field(SatFileName, "kepfile");
    set_field(QthFileName, "qthfile");
    set_field(CityFileName, "cityfile");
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

// Opens a data file for reading. Only a regular file is a data file: a
// directory would read as empty and a FIFO would block start-up. nullptr
// with the reason in `reason` (`missing` when the name does not exist).
std::FILE* open_data_file(const char* path, std::string& reason, bool& missing) {
    missing = false;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        reason = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) {
        reason = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

// Reads up to `count` records of `size` bytes; returns the bytes read.
std::vector<std::uint8_t> read_records(std::FILE* f, std::size_t size, std::size_t count) {
    std::vector<std::uint8_t> bytes(size * count);
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    bytes.resize(got);
    return bytes;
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
    std::FILE* f = open_data_file(QthFileName, reason, missing);
    if (!f) {
        message = not_found("qth", QthFileName, reason);
        return 1;
    }
    auto bytes = read_records(f, QthRecordSize, 1);
    std::fclose(f);
    if (bytes.size() == QthRecordSize) Qth = decode_qth(bytes.data());
    if (!position_usable(Qth.latitude, Qth.longitude, Qth.height)) {
        // Nothing computed with such a station ends: treat the file as missing.
        Qth = {};
        message = not_found("qth", QthFileName, "the station's latitude, longitude or height is not usable");
        return 1;
    }
    SatGroup = Qth.satGroup;
    CityGroup = Qth.cityGroup;

    f = open_data_file(CityFileName, reason, missing);
    if (!f) {
        message = not_found("city", CityFileName, reason);
        return 2;
    }
    bytes = read_records(f, CityRecordSize, CitySlots);
    std::fclose(f);
    for (std::size_t i = 0; (i + 1) * CityRecordSize <= bytes.size(); ++i)
        CityTable[i] = decode_city(bytes.data() + i * CityRecordSize);

    f = open_data_file(SatFileName, reason, missing);
    if (!f) {
        message = not_found("satellite name", SatFileName, reason);
        return 3;
    }
    bytes = read_records(f, SatRecordSize, SatSlots);
    std::fclose(f);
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

int write_sat_file(std::string& error) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(SatRecordSize * SatSlots);
    for (const SatRecord& r : SatTable) {
        auto b = encode(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return write_file_atomically(SatFileName, bytes.data(), bytes.size(), error);
}

int write_qth_file(std::string& error) {
    auto b = encode(Qth);
    return write_file_atomically(QthFileName, b.data(), b.size(), error);
}

int write_city_file(std::string& error) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(CityRecordSize * CitySlots);
    for (const CityRecord& r : CityTable) {
        auto b = encode(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return write_file_atomically(CityFileName, bytes.data(), bytes.size(), error);
}

int write_city_record(int index, std::string& error) {
    if (index < 0 || index >= CitySlots) {
        error = "city index out of range";
        return -1;
    }
    // Rewrite one record in the file as it stands on disk; the other records
    // keep the file's bytes, and a short file grows only as far as needed.
    std::vector<std::uint8_t> bytes;
    std::string reason;
    bool missing = false;
    if (std::FILE* f = open_data_file(CityFileName, reason, missing)) {
        bytes = read_records(f, CityRecordSize, CitySlots);
        std::fclose(f);
    } else if (!missing) {
        // A FIFO or directory of that name is no city file to update.
        error = reason;
        return -1;
    }
    std::size_t end = static_cast<std::size_t>(index + 1) * CityRecordSize;
    if (bytes.size() < end) bytes.resize(end, 0);
    auto b = encode(CityTable[index]);
    std::memcpy(bytes.data() + static_cast<std::size_t>(index) * CityRecordSize, b.data(), b.size());
    return write_file_atomically(CityFileName, bytes.data(), bytes.size(), error);
}

}  // namespace data
