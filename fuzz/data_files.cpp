// Loading the station, city and satellite files, whatever they hold, and
// building the group lists from them. The input is cut into the three files:
// byte 0 gives the station file's length, bytes 1 and 2 the city file's,
// the rest is the satellite file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "data/records.h"
#include "data/tables.h"

namespace {

std::string scratch_directory() {
    std::string dir = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    return dir + "/kormelin-fuzz-" + std::to_string(getpid());
}

void write_bytes(const char* path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        std::string d = scratch_directory();
        mkdir(d.c_str(), 0700);
        return d;
    }();
    if (size < 3) return 0;
    std::size_t qth = data[0];
    std::size_t city = (static_cast<std::size_t>(data[1]) | static_cast<std::size_t>(data[2]) << 8) % 6000;
    const std::uint8_t* p = data + 3;
    std::size_t left = size - 3;
    if (qth > left) qth = left;
    if (city > left - qth) city = left - qth;

    data::reset_tables();
    data::set_field(data::QthFileName, (dir + "/qthfile").c_str());
    data::set_field(data::CityFileName, (dir + "/cityfile").c_str());
    data::set_field(data::SatFileName, (dir + "/kepfile").c_str());
    write_bytes(data::QthFileName, p, qth);
    write_bytes(data::CityFileName, p + qth, city);
    write_bytes(data::SatFileName, p + qth + city, left - qth - city);

    std::string message;
    if (data::read_data_files(message) == 0) data::build_group_lists();
    // The tables go back out as the editors write them.
    for (const data::SatRecord& r : data::SatTable) (void)data::encode(r);
    for (const data::CityRecord& r : data::CityTable) (void)data::encode(r);
    (void)data::encode(data::Qth);
    return 0;
}
