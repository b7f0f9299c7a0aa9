#include "platform/data_dirs.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

// The install rules give the path from the bin directory to the data
// directory; this is their default layout.
#ifndef KORMELIN_DATA_FROM_BIN
#define KORMELIN_DATA_FROM_BIN "../share/kormelin"
#endif

namespace platform {

std::string data_dir_setting() {
    const char* v = std::getenv("KORMELIN_DATA_DIR");
    return v != nullptr ? std::string(v) : std::string();
}

std::string installed_data_dir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return (exe.parent_path() / KORMELIN_DATA_FROM_BIN).lexically_normal().string();
}

}  // namespace platform
