/*
 * Map files are drawn once from the land mask into a temporary directory, and each test then works
 * on the program's global map buffers, loaded from that directory by maps::load_map_images. The
 * tests check the file sizes, how CGA file rows are laid out in the world and zoom images, and
 * that the EGA planes match their files. They also cover missing and short files, land and sea at
 * known places and coastal cities, and the station and city overlay. The rest covers the screen
 * copies, the reversed text fields and legends, and the satellite mark. Before any load,
 * maps::MapIsEga must be set and maps::allocate_map_buffers called.
 */
#include "maps/map_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mapgen/map_generator.h"
#include "orbit/observer.h"
#include "data/group_sites.h"
#include "orbit/state.h"
#include "screen/screen_model.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "screen/program_services.h"
#include "shell/startup.h"
#include "data/tables.h"

namespace {

// Turns the radians returned by screen::set_observer into degrees, and city latitudes into
// radians.
constexpr double DegreesPerRadian = 57.29577951308232;

// Set once per suite; each SetUp changes into it, because the map files are opened here by bare
// names, relative to the working directory.
std::string MapDir;

// Reads the whole file. A file that cannot be opened gives an empty vector, not a failure.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return bytes;
}

class MapFiles : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place, so each run gets its own directory of freshly drawn
    // files.
    static void SetUpTestSuite() {
        mapgen::LandMask mask;
        std::string error;
        ASSERT_TRUE(mapgen::read_land_mask(std::string(KORMELIN_SOURCE_DIR) + "/data/landmask.txt", mask, error)) << error;
        std::string templ = ::testing::TempDir() + "kormelin_maps_XXXXXX";
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        MapDir = templ;
        ASSERT_EQ(mapgen::write_map_files(mask, MapDir, error), 0) << error;
    }
    // Global map, graphics and table state is reset so that no test sees another's buffers or
    // overlay. A CityGroupList filled with -1 has no cities, and the station starts at 0, 0.
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_dir_ = cwd;
        ASSERT_EQ(chdir(MapDir.c_str()), 0);
        maps::reset_map_state();
        platform::reset_graphics();
        data::reset_tables();
        data::CityGroupList.fill(-1);
        data::GroupSites = {};
        set_station(0.0, 0.0);
    }
    void TearDown() override {
        maps::reset_map_state();
        platform::reset_graphics();
        ASSERT_EQ(chdir(old_dir_.c_str()), 0);
    }
    // Longitudes are measured westward, 0 to 360: Sydney at 151.2 E is 208.79 here.
    static void set_station(double latitude, double west_longitude) {
        data::Qth.latitude = latitude;
        data::Qth.longitude = west_longitude;
        data::Qth.height = 0.0;
    }
    // The order matters: the adapter flag, then the buffers, then the images.
    static void load(bool ega) {
        maps::MapIsEga = ega ? 1 : 0;
        ASSERT_EQ(maps::allocate_map_buffers(ega), 0);
        ASSERT_EQ(maps::load_map_images(), 0);
    }

private:
    std::string old_dir_;
};

// Colour of a pixel of the images as the program holds them.
int cga_pixel(const std::vector<std::uint8_t>& image, int row_bytes, int row, int x) {
    // Two bits per pixel and four pixels per byte, the leftmost pixel in the top bits. For x = 5
    // that is byte 1, shifted right by 4.
    return (image[static_cast<std::size_t>(row * row_bytes + x / 4)] >> (6 - 2 * (x % 4))) & 3;
}
// Each of the four planes gives one bit of the colour, plane p being bit p. A record is 80 bytes,
// 640 pixels, with the leftmost pixel in bit 7.
int ega_world_pixel(int record, int x) {
    int v = 0;
    for (int p = 0; p < 4; ++p) {
        v |= ((maps::EgaPlanes[static_cast<std::size_t>(p)][static_cast<std::size_t>(record * 80 + x / 8)] >> (7 - x % 8)) & 1) << p;
    }
    return v;
}
// The EGA zoom picture is read straight from the qzz files. At 160 bytes a row it is 1280 pixels
// wide, and 112320 bytes give 702 rows.
mapgen::Picture ega_zoom_picture() {
    std::array<std::vector<std::uint8_t>, 4> planes;
    for (int p = 0; p < 4; ++p) planes[static_cast<std::size_t>(p)] = read_file("qzz" + std::to_string(p) + ".map");
    return mapgen::unpack_planes({planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data()}, 1280,
                                 static_cast<int>(planes[0].size() / 160));
}

enum class Surface { Land, Sea, Other };
Surface cga_surface(int c) {
    return c == mapgen::colors::CgaLand ? Surface::Land : c == mapgen::colors::CgaSea ? Surface::Sea : Surface::Other;
}
// Coast counts as land. Colours that are neither land nor sea are Other.
Surface ega_surface(int c) {
    if (c == mapgen::colors::EgaLand || c == mapgen::colors::EgaCoast) return Surface::Land;
    return c == mapgen::colors::EgaSea ? Surface::Sea : Surface::Other;
}

// What each of the four images shows at a geocentric position.
struct Views {
    // Copies taken by load_views, so they survive the buffers being set up again for EGA.
    std::vector<std::uint8_t> cga_world, cga_zoom;
    mapgen::Picture ega_zoom;
    // The image index follows ImageNames. CGA sites are one row below their image row, hence y -
    // 1. The EGA world buffer's record 0 is screen row 13. dx and dy shift the sample to look at a
    // neighbourhood.
    Surface at(int image, double phi, double west, int dx = 0, int dy = 0) const {
        switch (image) {
        case 0: {
            maps::MapPixel p = maps::cga_world_site(phi, west);
            return cga_surface(cga_pixel(cga_world, 80, p.y - 1 + dy, p.x + dx));
        }
        case 1: {
            maps::MapPixel p = maps::cga_zoom_site(phi, west);
            return cga_surface(cga_pixel(cga_zoom, 160, p.y - 1 + dy, p.x + dx));
        }
        case 2: {
            maps::MapPixel p = maps::ega_world(phi, west);
            return ega_surface(ega_world_pixel(p.y - 13 + dy, p.x + dx));
        }
        default: {
            maps::MapPixel p = maps::ega_zoom(phi, west);
            return ega_surface(ega_zoom.at(p.x + dx, p.y + dy));
        }
        }
    }
};
constexpr const char* ImageNames[4] = {"CGA world", "CGA zoom", "EGA world", "EGA zoom"};

// The CGA images are copied out before the EGA load. The EGA world image is read from
// maps::EgaPlanes when at() runs, so the EGA load has to come last.
Views load_views() {
    Views v;
    maps::MapIsEga = 0;
    maps::allocate_map_buffers(false);
    maps::load_map_images();
    v.cga_world = maps::CgaWorldImage;
    v.cga_zoom = maps::CgaZoomImage;
    maps::MapIsEga = 1;
    maps::allocate_map_buffers(true);
    maps::load_map_images();
    v.ega_zoom = ega_zoom_picture();
    return v;
}

TEST_F(MapFiles, FilesHaveTheirSizes) {
    struct Case {
        const char* name;
        std::size_t size;
    };
    // 200 rows of 80 bytes, 360 of 160, 310 of 80 and 702 of 160.
    const Case cases[] = {
        {"qzmap.map", 16000},  {"qzzoom.map", 57600}, {"qz0.map", 24800},  {"qz1.map", 24800},
        {"qz2.map", 24800},    {"qz3.map", 24800},    {"qzz0.map", 112320}, {"qzz1.map", 112320},
        {"qzz2.map", 112320},  {"qzz3.map", 112320},
    };
    for (const Case& c : cases) {
        struct stat st {};
        ASSERT_EQ(stat(c.name, &st), 0) << c.name;
        EXPECT_EQ(static_cast<std::size_t>(st.st_size), c.size) << c.name;
    }
    // The zoom files hold at least the number of rows the program needs.
    EXPECT_GE(112320 / 160, maps::EgaZoomMinRows);
}

TEST_F(MapFiles, CgaImagesAreLaidOutFromTheFiles) {
    load(false);
    const std::vector<std::uint8_t> map = read_file("qzmap.map"), zoom = read_file("qzzoom.map");
    // 160 bytes more than the file. The world image has 157 rows of 80 bytes and the zoom image
    // 362 rows of 160.
    ASSERT_EQ(maps::CgaFileImage.size(), 16160u);
    ASSERT_EQ(maps::CgaWorldImage.size(), 12560u);
    ASSERT_EQ(maps::CgaZoomImage.size(), 57920u);
    EXPECT_TRUE(std::equal(map.begin(), map.end(), maps::CgaFileImage.begin()));
    auto world_row = [](int r) { return std::vector<std::uint8_t>(maps::CgaWorldImage.begin() + r * 80, maps::CgaWorldImage.begin() + r * 80 + 80); };
    auto map_row = [&](int f) { return std::vector<std::uint8_t>(map.begin() + f * 80, map.begin() + f * 80 + 80); };
    struct Row {
        int image_row, file_row;
    };
    // World rows 0 and 1 both repeat file row 10, and row r is file row r + 9 up to 154, which is
    // file row 163. Rows 155 and 156 repeat file rows 162 and 163.
    for (Row r : {Row{0, 10}, Row{1, 10}, Row{2, 11}, Row{77, 86}, Row{154, 163}, Row{155, 162}, Row{156, 163}}) {
        EXPECT_EQ(world_row(r.image_row), map_row(r.file_row)) << "world row " << r.image_row;
    }
    auto zoom_row = [](int r) { return std::vector<std::uint8_t>(maps::CgaZoomImage.begin() + r * 160, maps::CgaZoomImage.begin() + r * 160 + 160); };
    auto zfile_row = [&](int f) { return std::vector<std::uint8_t>(zoom.begin() + f * 160, zoom.begin() + f * 160 + 160); };
    // Zoom rows 0 and 1 both hold file row 0, and row r is file row r - 1 up to 360. Below, row
    // 361 (byte 57760) begins with the first half of file row 359.
    for (Row r : {Row{0, 0}, Row{1, 0}, Row{2, 1}, Row{360, 359}}) {
        EXPECT_EQ(zoom_row(r.image_row), zfile_row(r.file_row)) << "zoom row " << r.image_row;
    }
    EXPECT_TRUE(std::equal(zoom.begin() + 359 * 160, zoom.begin() + 359 * 160 + 80, maps::CgaZoomImage.begin() + 57760));
}

TEST_F(MapFiles, EgaPlanesAreTheFiles) {
    load(true);
    for (int p = 0; p < 4; ++p) {
        // Byte for byte the files, so a plane read from a missing file would compare as empty.
        EXPECT_EQ(maps::EgaPlanes[static_cast<std::size_t>(p)], read_file("qz" + std::to_string(p) + ".map")) << p;
    }
    EXPECT_EQ(std::vector<std::uint8_t>(maps::EgaLineImage.begin(), maps::EgaLineImage.begin() + 4),
              (std::vector<std::uint8_t>{0x80, 0x02, 0x01, 0x00}));
    EXPECT_EQ(maps::EgaLineImage.size(), 324u);
}

// The map code returns the status; start-up's load_map_files ends the
// program with it.
TEST_F(MapFiles, AMissingMapFileEndsTheProgram) {
    const std::string empty = MapDir + "/empty";
    mkdir(empty.c_str(), 0700);
    for (bool ega : {false, true}) {
        EXPECT_EXIT(
            {
                if (chdir(empty.c_str()) != 0) std::exit(9);
                unsetenv("KORMELIN_DATA_DIR");
                maps::MapIsEga = ega;
                maps::allocate_map_buffers(ega);
                shell::load_map_files();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), "");
    }
}

// Truncated copies go into a subdirectory, some of them empty. read_file still sees the full
// originals, because the directory changes only afterwards.
TEST_F(MapFiles, ShortFilesFillOnlyTheirPartOfTheBuffers) {
    const std::string dir = MapDir + "/short";
    mkdir(dir.c_str(), 0700);
    struct Case {
        const char* name;
        std::size_t length;
    };
    const Case cases[] = {{"qzmap.map", 100}, {"qzzoom.map", 0}, {"qz0.map", 81}, {"qz1.map", 0}, {"qz2.map", 24799},
                          {"qz3.map", 5}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = read_file(c.name);
        bytes.resize(c.length);
        std::FILE* f = std::fopen((dir + "/" + c.name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    const std::vector<std::uint8_t> map = read_file("qzmap.map");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    maps::MapIsEga = 0;
    maps::allocate_map_buffers(false);
    // The 0xAB fill shows which bytes the load wrote: the first 100 from the short qzmap.map, and
    // none after them up to the last byte, 16159. The load still reports success.
    std::fill(maps::CgaFileImage.begin(), maps::CgaFileImage.end(), 0xAB);
    EXPECT_EQ(maps::load_map_images(), 0);
    EXPECT_TRUE(std::equal(map.begin(), map.begin() + 100, maps::CgaFileImage.begin()));
    EXPECT_EQ(maps::CgaFileImage[100], 0xAB);
    EXPECT_EQ(maps::CgaFileImage[16159], 0xAB);
    maps::MapIsEga = 1;
    maps::allocate_map_buffers(true);
    EXPECT_EQ(maps::load_map_images(), 0);
    // qz0.map has only 81 bytes, so byte 81 keeps what allocation left there.
    EXPECT_EQ(maps::EgaPlanes[0][81], 0);
    ASSERT_EQ(chdir(MapDir.c_str()), 0);
}

// Each place is sampled at its exact pixel on all four images. West 350 is 10 E.
TEST_F(MapFiles, InlandIsLandAndMidOceanIsSeaOnEveryImage) {
    struct Place {
        const char* name;
        double latitude, west;
        Surface surface;
    };
    const Place places[] = {
        {"central Sahara", 23.0, 350.0, Surface::Land},   {"central Australia", -25.0, 227.0, Surface::Land},
        {"Siberia", 65.0, 260.0, Surface::Land},          {"Amazonia", -8.0, 62.0, Surface::Land},
        {"central Pacific", 5.0, 140.0, Surface::Sea},    {"South Atlantic", -25.0, 15.0, Surface::Sea},
        {"Indian Ocean", -15.0, 285.0, Surface::Sea},     {"North Atlantic", 45.0, 40.0, Surface::Sea},
    };
    const Views views = load_views();
    for (const Place& p : places) {
        for (int image = 0; image < 4; ++image) {
            EXPECT_EQ(views.at(image, p.latitude, p.west), p.surface) << p.name << " on " << ImageNames[image];
        }
    }
}

TEST_F(MapFiles, StationMarksOfCoastalCitiesLieOnTheCoast) {
    struct City {
        const char* name;
        double latitude, west;
    };
    const City cities[] = {{"Lisbon", 38.7167, 9.1333}, {"Sydney", -33.8688, 208.7907}, {"Cape Town", -33.9249, 341.5766},
                           {"New York", 40.7128, 74.006}};
    const Views views = load_views();
    for (const City& c : cities) {
        // The observer latitude comes back in radians and is used as the geocentric latitude that
        // the site functions take.
        const double phi = screen::set_observer(c.latitude, c.west, 0.0) * DegreesPerRadian;
        for (int image = 0; image < 4; ++image) {
            bool land = false, sea = false;
            // A 5 by 5 window around the mark must contain both land and sea, which is only true
            // near a coast.
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    Surface s = views.at(image, phi, c.west, dx, dy);
                    land = land || s == Surface::Land;
                    sea = sea || s == Surface::Sea;
                }
            }
            EXPECT_TRUE(land && sea) << c.name << " on " << ImageNames[image];
        }
    }
}

// Pixels that differ between two CGA images.
int changed_pixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int row_bytes, int& white) {
    int changed = 0;
    white = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            int pa = (a[i] >> (6 - 2 * k)) & 3, pb = (b[i] >> (6 - 2 * k)) & 3;
            if (pa != pb) {
                ++changed;
                white += pb == 3;
            }
        }
    }
    (void)row_bytes;
    return changed;
}

TEST_F(MapFiles, OverlayMarksStationAndCitiesOnce) {
    struct Case {
        const char* what;
        int cities;
        int changed;  // pixels of the overlay in each CGA image
    };
    // The station's plus is 5 pixels and each city adds one, so two cities give 7.
    const Case cases[] = {{"no cities: the station's plus only", 0, 5}, {"two cities", 2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset inside the loop, since SetUp ran once for both cases and the overlay would
        // otherwise count as done.
        maps::reset_map_state();
        set_station(38.7167, 9.1333);
        data::CityGroupList.fill(-1);
        const double city_lat[2] = {10.0, -40.0}, city_west[2] = {100.0, 300.0};
        // Slot k of CityGroupList points at GroupSites[k], which holds the sine and cosine of the
        // latitude and the west longitude.
        for (int k = 0; k < c.cities; ++k) {
            data::CityGroupList[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
            data::GroupSites[static_cast<std::size_t>(k)].sin_latitude = std::sin(city_lat[k] / DegreesPerRadian);
            data::GroupSites[static_cast<std::size_t>(k)].cos_latitude = std::cos(city_lat[k] / DegreesPerRadian);
            data::GroupSites[static_cast<std::size_t>(k)].longitude = city_west[k];
        }
        load(false);
        const std::vector<std::uint8_t> world = maps::CgaWorldImage, zoom = maps::CgaZoomImage;
        maps::show_map_screen();
        EXPECT_EQ(maps::MapOverlayDone, 1);
        int white = 0;
        EXPECT_EQ(changed_pixels(world, maps::CgaWorldImage, 80, white), c.changed);
        EXPECT_EQ(white, c.changed);
        EXPECT_EQ(changed_pixels(zoom, maps::CgaZoomImage, 160, white), c.changed);
        const double phi = screen::set_observer(38.7167, 9.1333, 0.0) * DegreesPerRadian;
        maps::MapPixel p = maps::cga_world_site(phi, 9.1333);
        // The plus is checked at the station pixel, one above it and one to the right.
        EXPECT_EQ(cga_pixel(maps::CgaWorldImage, 80, p.y - 1, p.x), 3);
        EXPECT_EQ(cga_pixel(maps::CgaWorldImage, 80, p.y - 2, p.x), 3);
        EXPECT_EQ(cga_pixel(maps::CgaWorldImage, 80, p.y - 1, p.x + 1), 3);

        // A second map screen keeps the overlay of the first, wherever the
        // station is now.
        const std::vector<std::uint8_t> marked = maps::CgaWorldImage;
        // MapOverlayDone stays at 1, so moving the station and showing the screen again leaves the
        // image as it was.
        set_station(-33.8688, 208.7907);
        maps::show_map_screen();
        EXPECT_EQ(maps::CgaWorldImage, marked);
    }
}

TEST_F(MapFiles, CgaMapScreenShowsTheFileImageInBothBanks) {
    load(false);
    maps::show_map_screen();
    EXPECT_EQ(platform::video_mode(), platform::video::Cga);
    const std::vector<std::uint8_t> map = read_file("qzmap.map");
    std::span<std::uint8_t> memory = platform::cga_video_memory();
    for (int row : {0, 1, 8, 10, 11, 163, 199}) {
        const std::size_t at = static_cast<std::size_t>(row & 1) * 0x2000 + static_cast<std::size_t>(row / 2) * 80;
        EXPECT_TRUE(std::equal(map.begin() + row * 80, map.begin() + row * 80 + 80, memory.begin() + static_cast<long>(at)))
            << "screen line " << row;
    }
}

TEST_F(MapFiles, EgaMapScreenShowsRowsAndBurnsTheMarkIn) {
    set_station(-33.8688, 208.7907);
    load(true);
    maps::show_map_screen();
    EXPECT_EQ(platform::video_mode(), platform::video::Ega);
    const double phi = screen::set_observer(-33.8688, 208.7907, 0.0) * DegreesPerRadian;
    const maps::MapPixel p = maps::ega_world(phi, 208.7907);
    struct Mark {
        int dx, dy, color;
    };
    // A plus with arms of 4 in colour 15, with black between the arms, both on screen and burnt
    // into EgaPlanes.
    for (Mark m : {Mark{0, 0, 15}, Mark{-4, 0, 15}, Mark{4, 0, 15}, Mark{0, -4, 15}, Mark{0, 4, 15}, Mark{1, 1, 0},
                   Mark{-2, 2, 0}, Mark{3, -1, 0}}) {
        EXPECT_EQ(platform::get_pixel(p.x + m.dx, p.y + m.dy), m.color) << m.dx << "," << m.dy;
        EXPECT_EQ(ega_world_pixel(p.y + m.dy - 13, p.x + m.dx), m.color) << m.dx << "," << m.dy;
    }
    // Map rows 1..308 are on screen rows 14..321; nothing above or below.
    for (int x = 0; x < 640; x += 37) {
        EXPECT_EQ(platform::get_pixel(x, 13), 0);
        EXPECT_EQ(platform::get_pixel(x, 322), 0);
        // Columns near the mark are skipped, since the mark differs from the plain map there.
        if (std::abs(x - p.x) > 5) {
            EXPECT_EQ(platform::get_pixel(x, 200), ega_world_pixel(187, x));
        }
    }
}

// A reversed text cell: the glyph in colour 0 on colour 3.
bool cga_cell_reversed(int row, int column, unsigned char c) {
    // Rows and columns are 1-based 8 by 8 cells. A set glyph bit is colour 0 and a clear bit is
    // colour 3.
    const std::uint8_t* rows = platform::glyph_rows(8, c);
    for (int r = 0; r < 8; ++r) {
        for (int b = 0; b < 8; ++b) {
            int expected = ((rows[r] >> (7 - b)) & 1) ? 0 : 3;
            if (platform::get_pixel((column - 1) * 8 + b, (row - 1) * 8 + r) != expected) return false;
        }
    }
    return true;
}
bool cga_cell_blank(int row, int column) {
    for (int r = 0; r < 8; ++r) {
        for (int b = 0; b < 8; ++b) {
            if (platform::get_pixel((column - 1) * 8 + b, (row - 1) * 8 + r) != 0) return false;
        }
    }
    return true;
}
// 14-row glyphs, colour 15 on 0.
bool ega_cell_shows(int row, int column, unsigned char c) {
    const std::uint8_t* rows = platform::glyph_rows(14, c);
    for (int r = 0; r < 14; ++r) {
        for (int b = 0; b < 8; ++b) {
            int expected = ((rows[r] >> (7 - b)) & 1) ? 15 : 0;
            if (platform::get_pixel((column - 1) * 8 + b, (row - 1) * 14 + r) != expected) return false;
        }
    }
    return true;
}

TEST_F(MapFiles, CgaWriteFieldRewritesFromTheFirstDifference) {
    struct Case {
        const char* new_text;
        const char* old_text;
        int n;
        int first;  // first rewritten index, n if none
        const char* old_after;
    };
    const Case cases[] = {
        {"Azim", "", 4, 0, "Azim"},
        {"12.5", "12.3", 4, 3, "12.5"},
        {"123.4", "124.4", 5, 2, "123.4"},
        {"same", "same", 4, 4, "same"},
        {"abcdef", "xbcdef", 3, 0, "abcdef"},
    };
    // The old text is what the screen already shows. Only cells from the first differing index up
    // to n are drawn. For "12.5" over "12.3" the first difference is index 3, so only column 8 is
    // drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.new_text);
        platform::set_video_mode(platform::video::Cga);
        maps::OldText old{};
        // Copies at most size - 1 characters, so the zeroed last byte keeps the text terminated.
        std::strncpy(old.data(), c.old_text, old.size() - 1);
        maps::cga_write_field(c.new_text, old.data(), c.n, 3, 5);
        EXPECT_STREQ(old.data(), c.old_after);
        for (int k = 0; k < c.n; ++k) {
            if (k < c.first) {
                EXPECT_TRUE(cga_cell_blank(3, 5 + k)) << k;
            } else {
                EXPECT_TRUE(cga_cell_reversed(3, 5 + k, static_cast<unsigned char>(c.new_text[k]))) << k;
            }
        }
        // Nothing is drawn past n cells. "abcdef" with n = 3 draws three cells, yet the old text
        // reads "abcdef" afterwards.
        EXPECT_TRUE(cga_cell_blank(3, 5 + c.n));
    }
}

TEST_F(MapFiles, LegendLabelsOnCga) {
    platform::set_video_mode(platform::video::Cga);
    maps::MapIsEga = 0;
    std::array<maps::OldText, 3> old{};
    old[1][0] = 'x';
    data::SatRecord sat{};
    std::strcpy(sat.name, "ISS (ZARYA) 25544");
    maps::show_map_legend(old, sat);
    // The legend clears the remembered text of field 1.
    EXPECT_EQ(old[1][0], '\0');
    struct Label {
        const char* text;
        int row, column;
    };
    const Label labels[] = {{"Azim", 22, 2}, {"Elev", 23, 2},  {"Phase", 24, 2}, {"Orbit", 25, 2}, {"Range", 22, 15},
                            {"Height", 23, 15}, {"Lati", 22, 29}, {"Long", 23, 29}, {"ISS (ZARYA", 1, 2},
                            {"PA ", 24, 15}, {"Eclip", 25, 15}, {"Mode:", 1, 13}, {"DopSh", 24, 29}};
    for (const Label& l : labels) {
        for (int k = 0; l.text[k]; ++k) {
            EXPECT_TRUE(cga_cell_reversed(l.row, l.column + k, static_cast<unsigned char>(l.text[k])))
                << l.text << " at " << k;
        }
    }
    EXPECT_TRUE(cga_cell_blank(1, 12));  // the name stops after 10 characters
}

TEST_F(MapFiles, LegendOnEga) {
    platform::set_video_mode(platform::video::Ega);
    maps::MapIsEga = 1;
    std::strcpy(data::Qth.call, "PA0XYZ");
    data::SatRecord sat{};
    std::strcpy(sat.name, "AO-7");
    // The name starts at column 1, thirteen blanks from column 5 follow it, and the call sign is
    // at column 18.
    maps::show_map_legend({}, sat);
    const std::string heading = "  Az/ El    Lng/Lat   Height/Range/ Ph/Md   PA/E/V     Dop.    ES  SSE  Orbit ";
    struct Text {
        std::string text;
        int row, column;
    };
    const Text texts[] = {{"AO-7", 1, 1}, {"             ", 1, 5}, {"PA0XYZ", 1, 18}, {heading, 24, 1}};
    for (const Text& t : texts) {
        for (std::size_t k = 0; k < t.text.size(); ++k) {
            EXPECT_TRUE(ega_cell_shows(t.row, t.column + static_cast<int>(k), static_cast<unsigned char>(t.text[k])))
                << t.text << " at " << k;
        }
    }
}

TEST_F(MapFiles, CgaShowWorldCopiesAcrossRowEnds) {
    load(false);
    // The values i % 251 make any misplaced byte show up.
    for (std::size_t i = 0; i < maps::CgaWorldImage.size(); ++i) maps::CgaWorldImage[i] = static_cast<std::uint8_t>(i % 251);
    platform::set_video_mode(platform::video::Cga);
    platform::cga_bank(1)[82 * 80 + 3] = 0x55;
    for (int offset : {0, 10, 40, 79}) {
        SCOPED_TRACE(offset);
        maps::cga_show_world(offset);
        std::span<std::uint8_t> even = platform::cga_bank(0), odd = platform::cga_bank(1);
        for (int r = 5; r <= 81; ++r) {
            const std::size_t from = static_cast<std::size_t>(offset + 40 + (r - 5) * 160);
            ASSERT_TRUE(std::equal(even.begin() + r * 80, even.begin() + r * 80 + 80, maps::CgaWorldImage.begin() + static_cast<long>(from)));
            ASSERT_TRUE(std::equal(odd.begin() + r * 80, odd.begin() + r * 80 + 80, maps::CgaWorldImage.begin() + static_cast<long>(from + 80)));
        }
        EXPECT_EQ(even[82 * 80], maps::CgaWorldImage[static_cast<std::size_t>(offset + 40 + 77 * 160)]);
        for (int i = 0; i < 80; ++i) EXPECT_EQ(odd[82 * 80 + i], 0);
        EXPECT_EQ(even[4 * 80], 0);  // above screen line 10 nothing changes
    }
}

TEST_F(MapFiles, CgaShowZoomShowsTheWindowAroundTheCentre) {
    load(false);
    for (std::size_t i = 0; i < maps::CgaZoomImage.size(); ++i) maps::CgaZoomImage[i] = static_cast<std::uint8_t>(i % 253);
    platform::set_video_mode(platform::video::Cga);
    struct Case {
        int offset, centre;
    };
    for (Case c : {Case{0, 79}, Case{40, 180}, Case{159, 283}}) {
        SCOPED_TRACE(c.centre);
        maps::cga_show_zoom(c.offset, c.centre);
        std::span<std::uint8_t> memory = platform::cga_video_memory();
        for (int line = 10; line <= 165; ++line) {
            const long from = 160L * (c.centre - 78 + line - 10) + (c.offset - 40);
            const std::size_t at = static_cast<std::size_t>(line & 1) * 0x2000 + static_cast<std::size_t>(line / 2) * 80;
            ASSERT_TRUE(std::equal(memory.begin() + static_cast<long>(at), memory.begin() + static_cast<long>(at) + 80,
                                   maps::CgaZoomImage.begin() + from))
                << "line " << line;
        }
    }
}

TEST_F(MapFiles, SatelliteMarkIsAPlusAtItsScreenPlace) {
    struct Case {
        int x, offset, y;
        bool zoomed;
        int sx, c;
    };
    // Across the screen, sx is x + 4 * (offset - 40): 5 with offset 80 gives 165. Unzoomed, the
    // row is y + 10. Zoomed, the rows are as listed.
    const Case cases[] = {
        {160, 40, 50, false, 160, 60}, {5, 80, 50, false, 165, 60},  {300, 0, 50, false, 140, 60},
        {100, 40, 100, true, 100, 90}, {100, 40, 79, true, 100, 89}, {100, 40, 300, true, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.offset) + "," + std::to_string(c.y));
        platform::set_video_mode(platform::video::Cga);
        platform::set_clip_region(0, 10, 319, 165);
        platform::set_color(3);
        maps::cga_mark_satellite(c.x, c.offset, c.y, c.zoomed);
        int lit = 0;
        for (int yy = 0; yy < 200; ++yy) {
            for (int xx = 0; xx < 320; ++xx) {
                bool on = (yy == c.c && std::abs(xx - c.sx) <= 3) || (xx == c.sx && std::abs(yy - c.c) <= 3);
                EXPECT_EQ(platform::get_pixel(xx, yy), on ? 3 : 0) << xx << "," << yy;
                lit += on;
            }
        }
        // Two arms of 7 pixels share their centre, which makes 13.
        EXPECT_EQ(lit, 13);
    }
}

}  // namespace
