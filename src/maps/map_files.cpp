/*
 * Loads the world and zoom map images for CGA and EGA and draws them, with the station and city
 * marks and CGA text fields. The buffers are global vectors. allocate_map_buffers sizes them,
 * release_map_buffers frees them, and load_map_images fills them from files found through
 * map_directories. show_map_screen sets the video mode and copies the image to the screen. The
 * first time after reset_map_state it also draws the overlay, which is tracked by MapOverlayDone.
 * The other CGA functions write changed text, the legend, scrolled world and zoom views and the
 * satellite mark. A missing file comes back as MapNotFound with a message for report_map_problem.
 */
#include "maps/map_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "orbit/observer.h"
#include "data/group_sites.h"
#include "platform/data_dirs.h"
#include "platform/graphics.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "data/tables.h"

namespace maps {

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
// Map rows 1 to 308 land on screen rows 14 to 321, the same span as the clip region set in
// show_map_screen.
constexpr int EgaMapFirstRow = 1, EgaMapLastRow = 308;  // rows of EgaPlanes on screen
constexpr int EgaScreenRowOffset = 13;                   // screen row = map row + 13
// These four bytes lead EgaLineImage, and ega_line_plane skips them to reach the planes.
constexpr std::uint8_t EgaLineHeader[4] = {0x80, 0x02, 0x01, 0x00};
constexpr int ReverseWordsPerCell = 4;  // bank rows of one 8x8 cell in each bank
constexpr int TeletypeColor = 7;
constexpr const char* EgaHeading =
    "  Az/ El    Lng/Lat   Height/Range/ Ph/Md   PA/E/V     Dop.    ES  SSE  Orbit ";

// Reads up to `size` bytes of a map file; false when it cannot be opened.
// A short file leaves the rest of the buffer as it was.
bool read_map_file(const char* name, std::uint8_t* buffer, std::size_t size) {
    std::FILE* file = open_map_file(name);
    if (!file) return false;
    std::size_t got = std::fread(buffer, 1, size, file);
    (void)got;
    std::fclose(file);
    return true;
}

int map_not_found(const char* name, std::string& message) {
    message = map_not_found_message(name);
    return MapNotFound;
}

void or_site_plus(std::vector<std::uint8_t>& image, int row_bytes, MapPixel p) {
    // The pixel of projected row y lies in image row y - 1.
    const int row = p.y - 1;
    // Three pixels across and two above and below make a five-pixel plus.
    for (int dx = -1; dx <= 1; ++dx) cga_image_or_pixel(image.data(), image.size(), row_bytes, row, p.x + dx);
    for (int dy = -1; dy <= 1; dy += 2) cga_image_or_pixel(image.data(), image.size(), row_bytes, row + dy, p.x);
}

// The station's geocentric latitude (deg) for its mark, from a model of its
// own: drawing the overlay leaves the current observer alone.
double station_geocentric_latitude() {
    orbit::Model station = screen::home_model();
    const double year = 2000.0;  // the sidereal reference plays no part here
    // The value returned by set_observer is multiplied by DegreesPerRadian to give the latitude in
    // degrees.
    return orbit::set_observer(station, data::Qth.latitude, data::Qth.longitude, data::Qth.height, year) *
           DegreesPerRadian;
}

void cga_overlay() {
    const double phi = station_geocentric_latitude();
    or_site_plus(CgaWorldImage, CgaRowBytes, cga_world_site(phi, data::Qth.longitude));
    or_site_plus(CgaZoomImage, CgaZoomRowBytes, cga_zoom_site(phi, data::Qth.longitude));
    // Only cities with a non-negative CityGroupList entry are marked, with one pixel on each
    // image; the station gets a plus.
    for (int k = 0; k < data::GroupSize; ++k) {
        if (data::CityGroupList[static_cast<std::size_t>(k)] < 0) continue;
        const data::GroupSite& site = data::GroupSites[static_cast<std::size_t>(k)];
        const double city_phi = city_geocentric_latitude(site);
        MapPixel w = cga_world_site(city_phi, site.longitude);
        cga_image_or_pixel(CgaWorldImage.data(), CgaWorldImage.size(), CgaRowBytes, w.y - 1, w.x);
        MapPixel z = cga_zoom_site(city_phi, site.longitude);
        cga_image_or_pixel(CgaZoomImage.data(), CgaZoomImage.size(), CgaZoomRowBytes, z.y - 1, z.x);
    }
}

void copy_file_image_to_screen() {
    std::span<std::uint8_t> even = platform::cga_bank(0), odd = platform::cga_bank(1);
    // The screen is interlaced: even rows go to bank 0 and odd rows to bank 1, each at row / 2.
    // For example, row 5 goes to bank 1 at 2 * CgaRowBytes.
    for (int row = 0; row < platform::cga::Height; ++row) {
        std::span<std::uint8_t> bank = (row & 1) ? odd : even;
        std::memcpy(bank.data() + static_cast<std::size_t>(row / 2) * CgaRowBytes,
                    CgaFileImage.data() + static_cast<std::size_t>(row) * CgaRowBytes, CgaRowBytes);
    }
}

// Draws a white horizontal bar, then black rows that narrow by one pixel per step above and below,
// then a white vertical bar. With h = 2, rows y±1 span x-1 to x+1 and rows y±2 only x.
void ega_mark(MapPixel p, int h) {
    platform::set_color(15);
    platform::draw_line(p.x - h, p.y, p.x + h, p.y);
    platform::set_color(0);
    for (int d = 1; d <= h; ++d) {
        platform::draw_line(p.x + d - h, p.y + d, p.x - d + h, p.y + d);
        platform::draw_line(p.x + d - h, p.y - d, p.x - d + h, p.y - d);
    }
    platform::set_color(15);
    platform::draw_line(p.x, p.y - h, p.x, p.y + h);
}

// Each plane takes EgaRecordSize bytes after the 4 header bytes.
std::uint8_t* ega_line_plane(int p) { return EgaLineImage.data() + 4 + static_cast<std::size_t>(p) * EgaRecordSize; }
std::uint8_t* ega_map_row(int p, int k) {
    return EgaPlanes[static_cast<std::size_t>(p)].data() + static_cast<std::size_t>(k) * EgaRecordSize;
}

void ega_overlay() {
    const double phi = station_geocentric_latitude();
    for (int k = 0; k < data::GroupSize; ++k) {
        if (data::CityGroupList[static_cast<std::size_t>(k)] < 0) continue;
        const data::GroupSite& site = data::GroupSites[static_cast<std::size_t>(k)];
        ega_mark(ega_world(city_geocentric_latitude(site), site.longitude), 2);
    }
    ega_mark(ega_world(phi, data::Qth.longitude), 4);
    // The marked screen rows are read back into the planes, so later calls to show_map_screen show
    // the marks without drawing the overlay again.
    for (int k = EgaMapFirstRow; k <= EgaMapLastRow; ++k) {
        const int y = k + EgaScreenRowOffset;
        platform::get_image(0, y, platform::ega::Width - 1, y, EgaLineImage.data());
        for (int p = 0; p < 4; ++p) std::memcpy(ega_map_row(p, k), ega_line_plane(p), EgaRecordSize);
    }
}

// Copies 80 bytes of an image to a bank row; bytes outside the image are 0.
void copy_to_bank(int bank, int bank_row, const std::vector<std::uint8_t>& image, long from) {
    // from may be negative or past the end when the view is scrolled, and those bytes come out as
    // 0.
    std::uint8_t* out = platform::cga_bank(bank).data() + static_cast<std::size_t>(bank_row) * CgaRowBytes;
    for (int i = 0; i < CgaRowBytes; ++i) {
        long at = from + i;
        out[i] = at >= 0 && at < static_cast<long>(image.size()) ? image[static_cast<std::size_t>(at)] : 0;
    }
}

}  // namespace

void reset_map_state() {
    close_ega_zoom_files();
    MapIsEga = 0;
    MapOverlayDone = 0;
    release_map_buffers();
}

int allocate_map_buffers(bool ega) {
    // On bad_alloc, every buffer of both modes is released and -1 is returned.
    try {
        if (ega) {
            for (auto& plane : EgaPlanes) plane.assign(EgaPlaneSize, 0);
            EgaLineImage.assign(EgaLineImageSize, 0);
            std::copy(std::begin(EgaLineHeader), std::end(EgaLineHeader), EgaLineImage.begin());
        } else {
            CgaFileImage.assign(CgaFileImageSize, 0);
            CgaWorldImage.assign(CgaWorldImageSize, 0);
            CgaZoomImage.assign(CgaZoomImageSize, 0);
        }
    } catch (const std::bad_alloc&) {
        release_map_buffers();
        return -1;
    }
    return 0;
}

void release_map_buffers() {
    for (auto* buffer : {&CgaFileImage, &CgaWorldImage, &CgaZoomImage, &EgaLineImage}) {
        buffer->clear();
        buffer->shrink_to_fit();
    }
    for (auto& plane : EgaPlanes) {
        plane.clear();
        plane.shrink_to_fit();
    }
}

std::vector<std::string> map_directories() {
    // The empty entry stands for the current directory, and the order of entries is the search
    // order.
    std::vector<std::string> dirs{""};
    const std::string setting = platform::data_dir_setting();
    if (!setting.empty()) dirs.push_back(setting);
    const std::string installed = platform::installed_data_dir();
    if (!installed.empty()) dirs.push_back(installed);
    return dirs;
}

std::FILE* open_map_file(const char* name) {
    for (const std::string& dir : map_directories()) {
        // The first path that opens wins.
        const std::string path = dir.empty() ? std::string(name) : dir + "/" + name;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) return file;
    }
    return nullptr;
}

std::string map_not_found_message(const char* name) {
    // The same places, in the same order, as map_directories.
    std::string places = "the current directory";
    const std::string setting = platform::data_dir_setting();
    if (!setting.empty()) places += ", " + setting + " (KORMELIN_DATA_DIR)";
    const std::string installed = platform::installed_data_dir();
    if (!installed.empty()) places += ", " + installed;
    return std::string("map not found\n") + name + " was looked for in " + places;
}

std::string one_line(const std::string& message) {
    std::string out;
    for (char c : message) {
        // "map not found\nqz0.map was looked for..." becomes "map not found: qz0.map was looked
        // for...".
        if (c == '\n') out += ": ";
        else out += c;
    }
    return out;
}

void report_map_problem(const std::string& message) {
    if (message.empty()) return;
    platform::set_video_mode(platform::video::Text);
    platform::clear_screen();
    reports::report_problem(one_line(message).c_str());
}

void close_ega_zoom_files() {
    // Each pointer is set to nullptr, so a second call closes nothing twice.
    for (std::FILE*& f : EgaZoomFiles) {
        if (f) std::fclose(f);
        f = nullptr;
    }
}

int open_ega_zoom_files(int rows, std::string& message) {
    constexpr const char* names[4] = {"qzz0.map", "qzz1.map", "qzz2.map", "qzz3.map"};
    close_ega_zoom_files();
    // Any missing or short plane closes all the files opened so far.
    for (int p = 0; p < 4; ++p) {
        std::FILE* f = open_map_file(names[p]);
        EgaZoomFiles[static_cast<std::size_t>(p)] = f;
        if (!f) {
            close_ega_zoom_files();
            return map_not_found(names[p], message);
        }
        // A short plane would show stale rows: the same fault as a missing one.
        const bool long_enough = std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) >= static_cast<long>(rows) * EgaZoomRowSize;
        if (!long_enough) {
            close_ega_zoom_files();
            message = std::string("map too short\n") + names[p] + " holds fewer than " + std::to_string(rows) +
                      " rows of " + std::to_string(EgaZoomRowSize) + " bytes";
            return MapNotFound;
        }
    }
    return 0;
}

int load_map_images() {
    std::string message;
    return load_map_images(message);
}

int load_map_images(std::string& message) {
    if (MapIsEga) {
        constexpr const char* names[4] = {"qz0.map", "qz1.map", "qz2.map", "qz3.map"};
        for (int p = 0; p < 4; ++p) {
            auto& plane = EgaPlanes[static_cast<std::size_t>(p)];
            // An EGA plane that allocate_map_buffers has not sized is sized here.
            if (plane.size() < EgaPlaneSize) plane.assign(EgaPlaneSize, 0);
            if (!read_map_file(names[p], plane.data(), EgaPlaneSize)) return map_not_found(names[p], message);
        }
        return 0;
    }
    if (CgaFileImage.size() < CgaFileImageSize || CgaWorldImage.size() < CgaWorldImageSize ||
        CgaZoomImage.size() < CgaZoomImageSize) {
        // The CGA buffers are allocated when any of them is smaller than its size.
        allocate_map_buffers(false);
    }
    if (!read_map_file("qzmap.map", CgaFileImage.data(), CgaMapFileSize)) return map_not_found("qzmap.map", message);
    // Skipping 800 file bytes drops 10 rows of 80, and 12320 bytes (154 rows) go into rows 1 to
    // 154. Row 0 then copies row 1, and rows 155 and 156 copy rows 153 and 154, giving padding
    // above and below.
    std::memcpy(CgaWorldImage.data() + 80, CgaFileImage.data() + 800, 12320);
    std::memcpy(CgaWorldImage.data(), CgaWorldImage.data() + 80, 80);
    std::memcpy(CgaWorldImage.data() + 12400, CgaWorldImage.data() + 12240, 160);
    if (!read_map_file("qzzoom.map", CgaZoomImage.data(), CgaZoomFileSize)) return map_not_found("qzzoom.map", message);
    // The zoom data moves 160 bytes further in; the first 160 bytes keep the file's first bytes.
    // The 80 bytes at 57600 are then copied to 57760.
    std::memmove(CgaZoomImage.data() + 160, CgaZoomImage.data(), CgaZoomFileSize);
    std::memcpy(CgaZoomImage.data() + 57760, CgaZoomImage.data() + 57600, 80);
    return 0;
}

void cga_image_or_pixel(std::uint8_t* image, std::size_t size, int row_bytes, int row, int x) {
    // Floor division: pixel -1 is the last pixel of the row before.
    const long byte = static_cast<long>(row) * row_bytes + (x >> 2);
    if (byte < 0 || byte >= static_cast<long>(size)) return;
    image[byte] = static_cast<std::uint8_t>(image[byte] | (0xC0 >> (2 * (x & 3))));
}

void set_map_fill_colors() { platform::set_fill_colors(MapIsEga ? EgaMapFillColors : CgaMapFillColors); }

void show_map_screen() {
    if (MapIsEga) {
        platform::set_video_mode(platform::video::Ega);
        set_map_fill_colors();
        platform::set_clip_region(0, 14, 639, 321);
        for (int k = EgaMapFirstRow; k <= EgaMapLastRow; ++k) {
            for (int p = 0; p < 4; ++p) std::memcpy(ega_line_plane(p), ega_map_row(p, k), EgaRecordSize);
            platform::put_image(0, k + EgaScreenRowOffset, EgaLineImage.data(), platform::PutAction::Replace);
        }
        // EGA marks are drawn on screen after the planes are shown; CGA marks go into the image
        // buffers before the copy.
        if (!MapOverlayDone) ega_overlay();
    } else {
        platform::set_video_mode(platform::video::Cga);
        set_map_fill_colors();
        platform::select_palette(1);
        platform::set_color(4);
        platform::set_clip_region(0, 10, 319, 165);
        if (!MapOverlayDone) cga_overlay();
        copy_file_image_to_screen();
    }
    MapOverlayDone = 1;
}

void cga_write_field(const char* new_text, char* old_text, int n, int row, int column) {
    // Characters past the end of a short new text count as NUL.
    auto at = [&](int k) { return k < static_cast<int>(strnlen(new_text, static_cast<std::size_t>(n))) ? new_text[k] : '\0'; };
    int i = 0;
    while (i < n && at(i) == old_text[i]) ++i;
    if (i == n) return;
    for (int k = i; k < n; ++k) old_text[k] = at(k);
    platform::set_graphics_text_position(row, column + i);
    for (int j = 0; i + j < n; ++j) {
        platform::teletype(static_cast<unsigned char>(at(i + j)), TeletypeColor);
        for (int q = 0; q < ReverseWordsPerCell; ++q) {
            // A text cell is 8 pixel rows, 4 in each bank, and 2 bytes wide, and complementing
            // them reverses the cell. Row 1, column 1 covers offsets 0, 80, 160 and 240 in both
            // banks.
            const std::size_t offset = static_cast<std::size_t>(80 * (4 * (row - 1) + q) + 2 * (column + i + j - 1));
            platform::cga_complement_word(0, offset);
            platform::cga_complement_word(1, offset);
        }
    }
}

void show_map_legend(std::span<OldText> old_texts, const data::SatRecord& satellite) {
    // Clearing the old texts makes the next cga_write_field of each field redraw it in full.
    for (OldText& text : old_texts) text.fill('\0');
    if (MapIsEga) {
        platform::set_graphics_text_position(1, 1);
        platform::output_graphics_text("                 ");
        platform::set_graphics_text_position(1, 18);
        char call[sizeof data::Qth.call + 1] = {};
        std::memcpy(call, data::Qth.call, sizeof data::Qth.call);
        platform::output_graphics_text(call);
        platform::set_graphics_text_position(24, 1);
        platform::output_graphics_text(EgaHeading);
        char name[sizeof satellite.name + 1] = {};
        std::memcpy(name, satellite.name, sizeof satellite.name);
        platform::set_graphics_text_position(1, 1);
        platform::output_graphics_text(name);
        return;
    }
    struct Label {
        const char* source;  // the pair of labels in one string
        int split;           // length of the first
        int row1, column1, row2, column2;
    };
    static constexpr Label labels[] = {
        {"AzimElev", 4, 22, 2, 23, 2},   {"PhaseOrbit", 5, 24, 2, 25, 2}, {"RangeHeight", 5, 22, 15, 23, 15},
        {"LatiLong", 4, 22, 29, 23, 29}, {"PA Eclip", 3, 24, 15, 25, 15}, {"Mode:DopSh", 5, 1, 13, 24, 29},
    };
    auto write_label = [](const char* text, int n, int row, int column) {
        // A fresh empty old text makes every label write in full, and the caller's field texts are
        // not touched.
        OldText empty{};
        cga_write_field(text, empty.data(), std::min(n, OldTextSize), row, column);
    };
    for (const Label& l : labels) {
        write_label(l.source, l.split, l.row1, l.column1);
        write_label(l.source + l.split, static_cast<int>(std::strlen(l.source)) - l.split, l.row2, l.column2);
        // The satellite name, up to 10 characters, goes at (1, 2) right after the "Lati"/"Long"
        // pair.
        if (l.source == labels[3].source) {  // the name comes after "Long"
            const int n = static_cast<int>(strnlen(satellite.name, sizeof satellite.name));
            write_label(satellite.name, std::min(n, 10), 1, 2);
        }
    }
}

void cga_show_world(int offset) {
    // Bank rows 5 to 81 in both banks take 154 image rows, bank 0 row 82 takes one more, and bank
    // 1 row 82 is cleared.
    long from = static_cast<long>(offset) + 40;
    for (int r = 5; r <= 81; ++r) {
        copy_to_bank(0, r, CgaWorldImage, from);
        from += CgaRowBytes;
        copy_to_bank(1, r, CgaWorldImage, from);
        from += CgaRowBytes;
    }
    copy_to_bank(0, 82, CgaWorldImage, from);
    std::memset(platform::cga_bank(1).data() + 82 * CgaRowBytes, 0, CgaRowBytes);
}

void cga_show_zoom(int offset, int centre_row) {
    // The zoom view starts 78 image rows above centre_row and 40 bytes left of offset.
    long from = static_cast<long>(CgaZoomRowBytes) * (centre_row - 78) + (offset - 40);
    for (int r = 5; r <= 82; ++r) {
        copy_to_bank(0, r, CgaZoomImage, from);
        from += CgaZoomRowBytes;
        copy_to_bank(1, r, CgaZoomImage, from);
        from += CgaZoomRowBytes;
    }
}

void cga_mark_satellite(int x, int offset, int y, bool zoomed) {
    int sx = (40 - offset) * 4 + x;
    // The x position wraps into 0 to 319. With offset 50 and x 10, sx is -30 and becomes 290.
    sx = ((sx % 320) + 320) % 320;
    int c = y + 10;
    // When zoomed, y up to 79 maps to y + 10, y from 80 to 283 is held at 90, and y from 284 on
    // maps to y - 200.
    if (zoomed) c = y > 79 && y < 284 ? 90 : y <= 79 ? y + 10 : y - 200;
    platform::draw_line(sx - 3, c, sx + 3, c);
    platform::draw_line(sx, c - 3, sx, c + 3);
}

}  // namespace maps
