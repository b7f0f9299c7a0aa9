/*
 * Checks how the graphics layer's frontends show a picture. half_block_picture fits the current
 * video mode's screen into a terminal of given columns and rows, and an offscreen SDL window
 * renders a drawn CGA picture that must match a stored PNG. Each test calls reset_graphics at its
 * start and end, so the mode and pixels of one test do not carry into the next.
 */
#include "platform/frontends/window.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frontends/graphics_view.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/png.h"

namespace {

// A picture with a little of everything: the four CGA colours, lines in
// all directions and text.
void draw_test_picture() {
    platform::set_video_mode(platform::video::Cga);
    platform::select_palette(1);
    // Colours 1 to 3 draw lines inset by 10, 20 and 30 pixels, so each colour has pixels of its
    // own.
    for (int c = 1; c < 4; ++c) {
        platform::set_color(c);
        platform::draw_line(10 * c, 20, 300 - 10 * c, 180);
        platform::draw_line(300 - 10 * c, 20, 10 * c, 180);
    }
    platform::set_graphics_text_position(1, 2);
    platform::set_graphics_text_color(3);
    platform::output_graphics_text("Kormelin 320x200");
}

TEST(HalfBlocks, PictureKeepsTheScreenShapeInAnyTerminal) {
    struct Case {
        int columns, rows;
        int out_columns, out_rows, left, top;
    };
    // The expected sizes keep 4 cells across for every 3 down, where a row counts as two
    // half-block rows, and centre the picture. For example, 80x24 gives 48 half rows and so 64
    // columns, leaving (80 - 64) / 2 = 8 columns at the left. 80x50 is limited by its 80 columns,
    // giving 60 half rows, so 30 rows and a top of (50 - 30) / 2 = 10.
    const Case cases[] = {
        {80, 24, 64, 24, 8, 0},   // wide enough: the rows limit
        {80, 50, 80, 30, 0, 10},  // tall: the columns limit
        {200, 60, 160, 60, 20, 0},
        {8, 3, 8, 3, 0, 0},
    };
    platform::reset_graphics();
    platform::set_video_mode(platform::video::Ega);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        platform::HalfBlockPicture p = platform::half_block_picture(c.columns, c.rows);
        EXPECT_EQ(p.columns, c.out_columns);
        EXPECT_EQ(p.rows, c.out_rows);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
    }
    platform::reset_graphics();
}

TEST(HalfBlocks, TopAndBottomHalvesTakeTheirAreaColours) {
    platform::reset_graphics();
    platform::set_video_mode(platform::video::Ega);
    // upper half of the screen blue, lower half yellow, a white left quarter
    for (int y = 0; y < 350; ++y) {
        // The pixel colours are EGA indexes 15 (white), 1 (blue) and 14 (yellow).
        for (int x = 0; x < 640; ++x) platform::bios_write_pixel(x, y, x < 160 ? 15 : y < 175 ? 1 : 14);
    }
    platform::HalfBlockPicture p = platform::half_block_picture(80, 24);
    ASSERT_EQ(p.columns, 64);
    auto at = [&](const std::vector<std::uint32_t>& v, int r, int c) { return v[static_cast<std::size_t>(r * p.columns + c)]; };
    EXPECT_EQ(at(p.top_colors, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(at(p.top_colors, 0, 40), 0x0000AAu);
    EXPECT_EQ(at(p.bottom_colors, 11, 40), 0x0000AAu);
    EXPECT_EQ(at(p.top_colors, 12, 40), 0xFFFF55u);
    EXPECT_EQ(at(p.bottom_colors, 23, 63), 0xFFFF55u);
    platform::reset_graphics();
}

// SDL's video drivers (EGL, Mesa) keep allocations until the process ends,
// inside libraries SDL unloads before the leak check runs, where no
// suppression can name them: the leak check looks away during this test.
#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
struct SdlDriverAllocations {
    SdlDriverAllocations() { __lsan_disable(); }
    ~SdlDriverAllocations() { __lsan_enable(); }
};
#else
struct SdlDriverAllocations {};
#endif

TEST(Window, OffscreenRenderingMatchesTheGoldenImage) {
    const SdlDriverAllocations untracked;
    // The driver is chosen before the frontend is made, when SDL reads it; the final 1 overwrites
    // any value already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    platform::Frontend* f = platform::make_window_frontend(error);
    if (!f) GTEST_SKIP() << "no SDL offscreen driver: " << error;
    platform::set_frontend(f);
    platform::reset_graphics();
    draw_test_picture();
    const std::string golden = std::string(KORMELIN_SOURCE_DIR) + "/tests/unit/platform/golden/window_cga.png";
    const std::string shot = ::testing::TempDir() + "window_cga.png";
    ASSERT_TRUE(platform::window_capture(shot.c_str(), error)) << error;
    // With KORMELIN_UPDATE_GOLDEN set, the golden image is rewritten from the same window first,
    // so the comparison below then matches.
    if (std::getenv("KORMELIN_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::window_capture(golden.c_str(), error)) << error;
    }
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<std::uint8_t> got, want;
    ASSERT_TRUE(platform::read_png_rgb(shot.c_str(), w1, h1, got, error)) << error;
    ASSERT_TRUE(platform::read_png_rgb(golden.c_str(), w2, h2, want, error)) << error;
    EXPECT_EQ(w1, 960);
    EXPECT_EQ(h1, 720);
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(h1, h2);
    EXPECT_TRUE(got == want) << "the window differs from " << golden;
    // The frontend is removed from the graphics layer before it is shut down.
    platform::set_frontend(nullptr);
    f->shutdown();
    platform::reset_graphics();
}

}  // namespace
