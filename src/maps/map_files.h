// The map images: allocation, loading from the map files, the station and
// city overlay, the map screen with its legend, and the CGA drawing shared
// by the map displays.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "maps/projection.h"
#include "maps/state.h"
#include "data/records.h"

namespace maps {

// Sizes of the map files.
constexpr std::size_t CgaMapFileSize = 16000;      // "qzmap.map"
constexpr std::size_t CgaZoomFileSize = 57600;     // "qzzoom.map"
constexpr int EgaWorldRecords = 310;               // "qz0.map" .. "qz3.map", 80 bytes each
constexpr int EgaRecordSize = 80;
constexpr int EgaZoomRowSize = 160;                // "qzz0.map" .. "qzz3.map"
constexpr int EgaZoomMinRows = 701;
constexpr int CgaRowBytes = 80;
constexpr int CgaZoomRowBytes = 160;

// Allocates the buffers of one adapter (EGA or CGA). 0 on success, -1 when
// memory is short (nothing is kept then).
int allocate_map_buffers(bool ega);
void release_map_buffers();

// The places a map file is looked for, in this order: the current
// directory (""), KORMELIN_DATA_DIR when it is set, the installed
// share/kormelin.
std::vector<std::string> map_directories();

// Opens a map file for reading ("rb") from the first place that has it;
// nullptr when none has. The EGA zoom planes are opened through it too.
std::FILE* open_map_file(const char* name);

// The message for a map file that none of the places has: "map not found"
// and, on a second line, the places looked in.
std::string map_not_found_message(const char* name);

// A message on one line, for the screen: its line ends become ": ".
std::string one_line(const std::string& message);

// The zoom planes "qzz0.map" .. "qzz3.map", each at least `rows` rows of
// EgaZoomRowSize bytes. Returns 0 with all four open in EgaZoomFiles, or
// MapNotFound with its message (none left open).
int open_ega_zoom_files(int rows, std::string& message);
void close_ega_zoom_files();

// A map file the display could not read: back in text mode, the message at
// the foot of the screen until a key; nothing when the message is empty.
void report_map_problem(const std::string& message);

// Status of load_map_images.
constexpr int MapNotFound = -1;

// Reads the map files of the current adapter into the buffers. Returns 0,
// or MapNotFound with its message when a file cannot be opened; the caller
// decides what follows (start-up ends the program with it).
int load_map_images(std::string& message);
int load_map_images();

// The colours of the map files that fill areas (sea, land, and on EGA the
// coast and the grid), as mkmaps draws them; the rest of a map screen is
// lines, marks and text. A terminal keeps the areas as background colour.
constexpr std::uint16_t CgaMapFillColors = (1u << 0) | (1u << 1);
constexpr std::uint16_t EgaMapFillColors = (1u << 1) | (1u << 2) | (1u << 9) | (1u << 10);
// Tells the platform which colours those are (after each change of mode).
void set_map_fill_colors();

// Sets up the map screen (graphics mode, clip region, picture) and burns
// the station and city overlay into the images the first time.
void show_map_screen();

// The old text of a CGA text field (what the screen shows there).
constexpr int OldTextSize = 32;
using OldText = std::array<char, OldTextSize>;

// The fixed texts of the map screen. The display's old texts are emptied,
// so that its next values are written in full over the fresh legend.
void show_map_legend(std::span<OldText> old_texts, const data::SatRecord& satellite);

// Writes the characters of new_text[0..n-1] from the first one that differs
// from old_text on, in reverse video, and copies them into old_text.
void cga_write_field(const char* new_text, char* old_text, int n, int row, int column);

void cga_show_world(int offset);
void cga_show_zoom(int offset, int centre_row);
void cga_mark_satellite(int x, int offset, int y, bool zoomed);

// Sets pixel x of an image row to colour 3, as the overlay does; pixels
// beyond the row continue on the next or previous row, pixels beyond the
// buffer are dropped.
void cga_image_or_pixel(std::uint8_t* image, std::size_t size, int row_bytes, int row, int x);

}  // namespace maps
