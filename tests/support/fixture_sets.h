// Element sets from the two-line fixtures, for tests and benchmarks.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "data/element_readers.h"
#include "data/records.h"

namespace testing_support {

// The fixture folder, found from this header's own path (the build passes
// absolute source paths).
inline std::string fixture_path(const char* file) {
    std::string path = __FILE__;
    return path.substr(0, path.rfind("/tests/")) + "/tests/fixtures/" + file;
}

// The first set of a two-line fixture whose name starts with `name`; an
// empty record (name[0] == 0) when the file or the set is missing.
inline data::SatRecord fixture_satellite(const char* name, const char* file = "mixed.tle") {
    data::SatRecord rec{};
    std::FILE* in = std::fopen(fixture_path(file).c_str(), "r");
    if (in == nullptr) return rec;
    for (;;) {
        data::SatRecord r{};
        const int status = data::read_nasa_set(in, r);
        if (status == data::EndOfInput) break;
        if (status == data::SetRead && std::strncmp(r.name, name, std::strlen(name)) == 0) {
            rec = r;
            break;
        }
    }
    std::fclose(in);
    return rec;
}

}  // namespace testing_support
