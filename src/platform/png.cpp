/*
 * Writes and reads 8-bit RGB pictures through libpng, whose setjmp error path sends any library
 * failure to one branch that frees the structs and reports a reason. Writing goes to a ".tmp"
 * sibling, which is renamed over the target only after all rows are flushed, so a failed write
 * leaves the old file in place. Reading applies transforms so that every PNG comes out as 3 bytes
 * per pixel.
 */
#include "platform/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// Lets every early return close the file without an explicit fclose on each path.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool write_png_rgb(const char* path, int width, int height, const std::uint8_t* rgb, std::string& error) {
    std::string temp = std::string(path) + ".tmp";
    File file(std::fopen(temp.c_str(), "wb"));
    if (!file) {
        error = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // The info struct is skipped when the write struct failed, so one test covers both allocation
    // failures.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // libpng jumps back here on any error in the calls below; the half-written temporary is closed
    // and removed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        file.reset();
        std::remove(temp.c_str());
        error = std::string(path) + ": cannot write PNG";
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Each row is width*3 bytes, computed in size_t; for width 80, row 2 starts at byte 480.
        png_write_row(png, rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data is flushed and the error flag checked before closing, so a full disk is caught
    // before the rename.
    bool flushed = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    file.reset();
    if (!flushed || std::rename(temp.c_str(), path) != 0) {
        error = std::string(path) + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool read_png_rgb(const char* path, int& width, int& height, std::vector<std::uint8_t>& rgb, std::string& error) {
    File file(std::fopen(path, "rb"));
    if (!file) {
        error = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = std::string(path) + ": not a readable PNG";
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // These turn palette, grey, 16-bit and alpha images into 8-bit RGB; png_read_update_info must
    // follow so the size and row layout reflect them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace platform
