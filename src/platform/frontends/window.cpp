#include "platform/frontends/window.h"

#include <chrono>

#include "platform/fonts.h"
#include "platform/frontends/sdl_window.h"
#include "platform/graphics.h"
#include "platform/screen.h"

namespace platform {

namespace {

constexpr int CellWidth = 8, CellHeight = 14;
constexpr int BlinkMilliseconds = 500;

int blink_phase() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int>((ms / BlinkMilliseconds) & 1);
}

class WindowFrontend : public Frontend {
public:
    bool start(std::string& error) { return window_.open("Kormelin", error); }

    void present() override {
        const bool graphics = video_mode() != video::Text;
        const std::uint64_t generation = graphics ? graphics_generation() : screen_generation();
        const int phase = graphics ? 0 : blink_phase();
        if (!force_ && generation == shown_generation_ && phase == shown_phase_ && graphics == shown_graphics_) return;
        force_ = false;
        shown_generation_ = generation;
        shown_phase_ = phase;
        shown_graphics_ = graphics;
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb = graphics ? graphics_rgb(w, h) : text_screen_rgb(w, h);
        window_.show(rgb, w, h);
    }

    void wait_input(int milliseconds) override {
        if (!window_.pump(milliseconds)) closed();
    }
    void poll_input() override {
        if (!window_.pump(0)) closed();
    }
    void shutdown() override { window_.close(); }
    void video_mode_changed(int) override { force_ = true; }

    SdlWindow& window() { return window_; }

private:
    // Closing the window ends the program through the shutdown it installed
    // (the data files are always written whole, so nothing is half saved).
    [[noreturn]] void closed() { frontend_closed(); }

    SdlWindow window_;
    bool force_ = true;
    std::uint64_t shown_generation_ = 0;
    int shown_phase_ = -1;
    bool shown_graphics_ = false;
};

WindowFrontend* instance = nullptr;

}  // namespace

std::vector<std::uint8_t> text_screen_rgb(int& width, int& height) {
    width = ScreenCols * CellWidth;
    height = ScreenRows * CellHeight;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const ScreenImage& cells = screen_cells();
    const bool blink_off = blink_phase() == 1;
    const bool cursor = cursor_visible();
    const int cursor_row = cursor_abs_row() - 1, cursor_col = cursor_abs_col() - 1;
    for (int r = 0; r < ScreenRows; ++r) {
        for (int c = 0; c < ScreenCols; ++c) {
            const Cell cell = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            const std::uint32_t fg = palette_rgb(video::Ega, 0, cell_foreground(cell.attr));
            const std::uint32_t bg = palette_rgb(video::Ega, 0, cell_background(cell.attr));
            const std::uint8_t* rows = glyph_rows(CellHeight, cell.ch);
            const bool hide = cell_blinks(cell.attr) && blink_off;
            for (int y = 0; y < CellHeight; ++y) {
                std::uint8_t bits = hide ? 0 : rows[y];
                // the cursor: the two bottom scan lines of its cell
                if (cursor && r == cursor_row && c == cursor_col && y >= CellHeight - 2) bits = 0xFF;
                std::uint8_t* out = rgb.data() + (static_cast<std::size_t>(r * CellHeight + y) * static_cast<std::size_t>(width) +
                                                  static_cast<std::size_t>(c * CellWidth)) * 3;
                for (int x = 0; x < CellWidth; ++x) {
                    const std::uint32_t color = (bits >> (7 - x)) & 1 ? fg : bg;
                    *out++ = static_cast<std::uint8_t>(color >> 16);
                    *out++ = static_cast<std::uint8_t>(color >> 8);
                    *out++ = static_cast<std::uint8_t>(color);
                }
            }
        }
    }
    return rgb;
}

Frontend* make_window_frontend(std::string& error) {
    static WindowFrontend frontend;
    if (!frontend.start(error)) return nullptr;
    instance = &frontend;
    return &frontend;
}

bool window_capture(const char* path, std::string& error) {
    if (!instance) {
        error = "no window";
        return false;
    }
    instance->present();
    return instance->window().capture(path, error);
}

}  // namespace platform
