// mkmaps: writes the map files "qzmap.map", "qzzoom.map", "qz0.map" ..
// "qz3.map" and "qzz0.map" .. "qzz3.map" from the land mask in data/.
//   mkmaps LANDMASK [DIRECTORY]
#include <cstdio>
#include <string>

#include "mapgen/map_generator.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: mkmaps LANDMASK [DIRECTORY]\n");
        return 2;
    }
    mapgen::LandMask mask;
    std::string error;
    if (!mapgen::read_land_mask(argv[1], mask, error) ||
        mapgen::write_map_files(mask, argc == 3 ? argv[2] : ".", error) != 0) {
        std::fprintf(stderr, "mkmaps: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
