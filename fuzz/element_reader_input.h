// Shared body of the two element reader targets: every set of the input is
// read, and each one read is merged into the satellite table as an import
// of all satellites would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "editors/element_import.h"
#include "data/element_readers.h"
#include "data/tables.h"

namespace fuzz_support {

// Answers every question at once: overwrite names, continue after errors.
class SilentConsole final : public editors::ImportConsole {
public:
    void clear() override {}
    void show(const std::string&) override {}
    std::string read_line(const char*) override { return {}; }
    int read_key() override { return 'O'; }
    void cursor(bool) override {}
};

inline int read_every_set(int format, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!in) return 0;
    data::SatTable = {};
    SilentConsole console;
    // Every call consumes at least one line, so the input bounds the loop.
    for (std::size_t calls = 0; calls <= size + 1; ++calls) {
        data::SatRecord set{};
        int result = data::read_element_set(format, in, set);
        if (result == data::EndOfInput) break;
        if (result == data::SetRead)
            editors::merge_element_set(set, true, 0, static_cast<int>(size % 3), console);
    }
    std::fclose(in);
    return 0;
}

}  // namespace fuzz_support
