// mapview: renders map files, or the map images as the program holds them,
// to PNG.
//   mapview MAPFILE OUT.png
//       qzmap.map and qzzoom.map as they are; any of qz0.map .. qz3.map (or
//       qzz0.map .. qzz3.map) reads all four planes beside it.
//   mapview --held cga|ega DIRECTORY PREFIX
//       loads the maps of DIRECTORY as the program does, with the station
//       and city marks of its data files when present, and writes
//       PREFIX-screen.png (the map screen with its legend) and the held
//       images: PREFIX-world.png (and PREFIX-zoom.png for CGA).
//   mapview --show cga|ega DIRECTORY
//       shows that map screen through the front-end (KORMELIN_FRONTEND:
//       window, terminal or headless) until Esc, then text mode until one
//       more key, then prints the key codes up to Esc ("keys: 0 59 97 27").
// With --held and --show the map files are looked up as the program does:
// in DIRECTORY, then KORMELIN_DATA_DIR, then the installed share/kormelin;
// a missing one prints "map not found" and the places looked in, status 1.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mapgen/map_generator.h"
#include "maps/map_files.h"
#include "orbit/observer.h"
#include "platform/frontend.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "platform/screen.h"
#include "data/tables.h"

namespace {

bool read_all(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

bool save(const mapgen::Picture& p, int mode, const std::string& path) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(p.pixels.size() * 3);
    for (std::uint8_t v : p.pixels) {
        std::uint32_t c = platform::palette_rgb(mode, 1, v);
        rgb.push_back(static_cast<std::uint8_t>(c >> 16));
        rgb.push_back(static_cast<std::uint8_t>(c >> 8));
        rgb.push_back(static_cast<std::uint8_t>(c));
    }
    std::string error;
    if (!platform::write_png_rgb(path.c_str(), p.width, p.height, rgb.data(), error)) {
        std::fprintf(stderr, "mapview: %s\n", error.c_str());
        return false;
    }
    return true;
}

int view_file(const std::string& path, const std::string& out) {
    const std::size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<std::uint8_t> bytes;
    if (name == "qzmap.map" || name == "qzzoom.map") {
        const bool world = name == "qzmap.map";
        const int width = world ? 320 : 640, height = world ? 200 : 360;
        if (!read_all(path, bytes) || bytes.size() < static_cast<std::size_t>(width / 4 * height)) {
            std::fprintf(stderr, "mapview: %s: missing or short\n", path.c_str());
            return 1;
        }
        return save(mapgen::unpack_cga(bytes.data(), width, height), platform::video::Cga, out) ? 0 : 1;
    }
    const bool zoom = name.rfind("qzz", 0) == 0;
    if (name.size() < 7 || name.rfind("qz", 0) != 0 || name.substr(name.size() - 4) != ".map") {
        std::fprintf(stderr, "mapview: %s is not a map file name\n", name.c_str());
        return 2;
    }
    std::array<std::vector<std::uint8_t>, 4> planes;
    std::size_t size = 0;
    for (int p = 0; p < 4; ++p) {
        const std::string plane_path = dir + (zoom ? "qzz" : "qz") + std::to_string(p) + ".map";
        if (!read_all(plane_path, planes[static_cast<std::size_t>(p)])) {
            std::fprintf(stderr, "mapview: cannot read %s\n", plane_path.c_str());
            return 1;
        }
        size = p == 0 ? planes[0].size() : std::min(size, planes[static_cast<std::size_t>(p)].size());
    }
    const int row_bytes = zoom ? 160 : 80;
    const int rows = static_cast<int>(size) / row_bytes;
    return save(mapgen::unpack_planes({planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data()},
                                      row_bytes * 8, rows),
                platform::video::Ega, out)
               ? 0
               : 1;
}

// The map screen as the program sets it up, with the marks of the data
// files of the current directory when they are there. 0, or the status of
// load_map_images with its message.
int set_up_map_screen(bool ega, std::string& message) {
    std::string data_message;
    if (data::read_data_files(data_message) == 0) {
        data::build_group_lists();
        orbit::prepare_city_sites(data::GroupSites, data::CityGroupList);
    }
    maps::MapIsEga = ega ? 1 : 0;
    if (maps::allocate_map_buffers(ega) != 0) {
        message = "not enough memory for the map images";
        return 1;
    }
    if (const int status = maps::load_map_images(message); status != 0) return status;
    maps::show_map_screen();
    std::array<maps::OldText, 1> scratch{};
    data::SatRecord satellite{};
    std::strncpy(satellite.name, "SATELLITE", sizeof satellite.name - 1);
    maps::show_map_legend(scratch, satellite);
    return 0;
}

// The program's own words for a map that cannot be loaded, on the standard
// output as the program prints them, and its exit status.
int map_failure(const std::string& message) {
    platform::stop_frontend();
    std::printf("%s\n", message.c_str());
    return 1;
}

int show(bool ega, const std::string& dir) {
    if (chdir(dir.c_str()) != 0) {
        std::perror(dir.c_str());
        return 1;
    }
    std::string error;
    if (!platform::start_frontend(error)) {
        std::fprintf(stderr, "mapview: %s\n", error.c_str());
        return 1;
    }
    std::string message;
    if (set_up_map_screen(ega, message) != 0) return map_failure(message);
    std::string keys = "keys:";
    for (;;) {
        const int k = platform::read_key();
        keys += " " + std::to_string(k);
        if (k == platform::key::Escape) break;
    }
    // Back in text mode: any key ends.
    platform::set_video_mode(platform::video::Text);
    platform::clear_screen();
    platform::put_text_at(1, 1, "Text mode again: strike a key");
    platform::read_key();
    platform::stop_frontend();
    std::printf("%s\n", keys.c_str());
    return 0;
}

int view_held(bool ega, const std::string& dir, std::string prefix) {
    if (!prefix.empty() && prefix[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) prefix = std::string(cwd) + "/" + prefix;
    }
    if (chdir(dir.c_str()) != 0) {
        std::perror(dir.c_str());
        return 1;
    }
    std::string message;
    if (set_up_map_screen(ega, message) != 0) return map_failure(message);
    if (!platform::write_png((prefix + "-screen.png").c_str())) return 1;
    if (ega) {
        const auto& p = maps::EgaPlanes;
        return save(mapgen::unpack_planes({p[0].data(), p[1].data(), p[2].data(), p[3].data()}, 640,
                                          maps::EgaWorldRecords),
                    platform::video::Ega, prefix + "-world.png")
                   ? 0
                   : 1;
    }
    bool ok = save(mapgen::unpack_cga(maps::CgaWorldImage.data(), 320, 157), platform::video::Cga, prefix + "-world.png");
    ok = save(mapgen::unpack_cga(maps::CgaZoomImage.data(), 640, 362), platform::video::Cga, prefix + "-zoom.png") && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--held") == 0 &&
        (std::strcmp(argv[2], "cga") == 0 || std::strcmp(argv[2], "ega") == 0)) {
        return view_held(std::strcmp(argv[2], "ega") == 0, argv[3], argv[4]);
    }
    if (argc == 4 && std::strcmp(argv[1], "--show") == 0 &&
        (std::strcmp(argv[2], "cga") == 0 || std::strcmp(argv[2], "ega") == 0)) {
        return show(std::strcmp(argv[2], "ega") == 0, argv[3]);
    }
    if (argc == 3) return view_file(argv[1], argv[2]);
    std::fprintf(stderr, "usage: mapview MAPFILE OUT.png\n       mapview --held cga|ega DIRECTORY PREFIX\n"
                         "       mapview --show cga|ega DIRECTORY\n");
    return 2;
}
