// The NASA/NORAD two-line reader on any input.
#include "element_reader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_support::read_every_set(data::FormatNasa, data, size);
}
