// Code page 437, the PC's character set, as Unicode.
#pragma once

#include <string>

namespace platform {

extern const char32_t Cp437ToUnicode[256];
std::string cp437_to_utf8(unsigned char byte);

}  // namespace platform
