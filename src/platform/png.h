// PNG files of 8-bit RGB pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes width x height pixels of RGB bytes; false with a reason on error.
bool write_png_rgb(const char* path, int width, int height, const std::uint8_t* rgb, std::string& error);

// Reads a PNG as 8-bit RGB (alpha dropped, palettes expanded).
bool read_png_rgb(const char* path, int& width, int& height, std::vector<std::uint8_t>& rgb, std::string& error);

}  // namespace platform
