// Element sets from the two-line fixtures, for tests and benchmarks.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "editors/element_readers.h"
#include "shell/records.h"

namespace testing_support {

// The fixture folder, found from this header's own path (the build passes
// absolute source paths).
inline std::string fixture_path(const char* file) {
    std::string path = __FILE__;
    return path.substr(0, path.rfind("/tests/")) + "/tests/fixtures/" + file;
}

// The first set of a two-line fixture whose name starts with `name`; an
// empty record (name[0] == 0) when the file or the set is missing.
inline shell::SatRecord fixture_satellite(const char* name, const char* file = "mixed.tle") {
    shell::SatRecord rec{};
    std::FILE* in = std::fopen(fixture_path(file).c_str(), "r");
    if (in == nullptr) return rec;
    for (;;) {
        shell::SatRecord r{};
        const int status = editors::read_nasa_set(in, r);
        if (status == editors::EndOfInput) break;
        if (status == editors::SetRead && std::strncmp(r.name, name, std::strlen(name)) == 0) {
            rec = r;
            break;
        }
    }
    std::fclose(in);
    return rec;
}

}  // namespace testing_support
