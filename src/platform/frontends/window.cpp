#include "platform/frontends/window.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/fonts.h"
#include "platform/frontends/sdl_window.h"
#include "platform/graphics.h"
#include "platform/screen.h"

namespace platform {

namespace {

constexpr int CellWidth = 8, CellHeight = 14;
constexpr int BlinkMilliseconds = 500;
constexpr int InputWaitMilliseconds = 40;  // within the 50 ms a key may wait
constexpr int RunGap = 3;  // unchanged cells that may lie inside one part
constexpr int GraphicsBand = 14;  // rows of the picture compared as one part

bool screen_blinks() {
    for (const auto& row : screen_cells())
        for (const Cell& cell : row)
            if (cell_blinks(cell.attr)) return true;
    return false;
}

int blink_phase() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int>((ms / BlinkMilliseconds) & 1);
}

// One text cell drawn into a 640 x 350 RGB picture.
void draw_text_cell(std::vector<std::uint8_t>& rgb, int width, int r, int c, Cell cell, bool blink_off, bool cursor_here) {
    const std::uint32_t fg = palette_rgb(video::Ega, 0, cell_foreground(cell.attr));
    const std::uint32_t bg = palette_rgb(video::Ega, 0, cell_background(cell.attr));
    const std::uint8_t* rows = glyph_rows(CellHeight, cell.ch);
    const bool hide = cell_blinks(cell.attr) && blink_off;
    for (int y = 0; y < CellHeight; ++y) {
        std::uint8_t bits = hide ? 0 : rows[y];
        // the cursor: the two bottom scan lines of its cell
        if (cursor_here && y >= CellHeight - 2) bits = 0xFF;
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

class WindowFrontend : public Frontend {
public:
    // The program lives in its window: no window, no program (with the reason).
    bool start(std::string& error) {
        std::string reason;
        if (!SdlWindow::display_available(reason) || !window_.open("Kormelin", reason)) {
            error = "KORMELIN_FRONTEND=window needs a window: " + reason;
            return false;
        }
        return true;
    }

    void present() override {
        const bool graphics = video_mode() != video::Text;
        const std::uint64_t generation = graphics ? graphics_generation() : screen_generation();
        // The blink phase matters only while some cell blinks.
        const int phase = graphics || !screen_blinks() ? 0 : blink_phase();
        if (!force_ && generation == shown_generation_ && phase == shown_phase_ && graphics == shown_graphics_) return;
        const bool whole = force_ || graphics != shown_graphics_;
        force_ = false;
        shown_generation_ = generation;
        shown_phase_ = phase;
        shown_graphics_ = graphics;
        if (graphics) {
            text_drawn_ = false;
            show_graphics(whole);
            return;
        }
        // Text: only the cells that changed are drawn and shown again.
        const std::vector<SdlWindow::Part> parts = update_text_canvas(phase == 1, whole);
        if (whole) window_.show(canvas_, ScreenCols * CellWidth, ScreenRows * CellHeight);
        else if (!parts.empty()) window_.show_parts(canvas_, ScreenCols * CellWidth, ScreenRows * CellHeight, parts);
    }

    // Every wake-up of the window's event wait costs a few round trips to
    // the display, so waiting screens wait in longer steps here; a key
    // still ends the wait at once.
    void wait_input(int milliseconds) override {
        if (!window_.pump(std::max(milliseconds, InputWaitMilliseconds))) closed();
    }
    // Time that must pass (pacing) passes as asked.
    void pass_time(int milliseconds) override {
        if (!window_.pump(milliseconds)) closed();
    }
    void poll_input() override {
        if (!window_.pump(0)) closed();
    }
    void shutdown() override { window_.close(); }
    void video_mode_changed(int) override { force_ = true; }

    SdlWindow& window() { return window_; }

private:
    // The picture, or only its bands of rows that changed since the last one.
    void show_graphics(bool whole) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb = graphics_rgb(w, h);
        if (whole || picture_.size() != rgb.size() || picture_w_ != w) {
            picture_ = std::move(rgb);
            picture_w_ = w;
            window_.show(picture_, w, h);
            return;
        }
        std::vector<SdlWindow::Part> parts;
        const std::size_t line = static_cast<std::size_t>(w) * 3;
        for (int y0 = 0; y0 < h; y0 += GraphicsBand) {
            const int y1 = std::min(h, y0 + GraphicsBand);
            int x0 = w, x1 = -1;
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* a = rgb.data() + static_cast<std::size_t>(y) * line;
                const std::uint8_t* b = picture_.data() + static_cast<std::size_t>(y) * line;
                if (std::memcmp(a, b, line) == 0) continue;
                int left = 0, right = w - 1;
                while (std::memcmp(a + left * 3, b + left * 3, 3) == 0) ++left;
                while (std::memcmp(a + right * 3, b + right * 3, 3) == 0) --right;
                x0 = std::min(x0, left);
                x1 = std::max(x1, right);
            }
            if (x1 >= x0) parts.push_back({x0, y0, x1 - x0 + 1, y1 - y0});
        }
        picture_ = std::move(rgb);
        if (!parts.empty()) window_.show_parts(picture_, w, h, parts);
    }

    // Draws the changed cells (all when `whole`) into the canvas; returns
    // the runs of changed cells of each row, in pixels.
    std::vector<SdlWindow::Part> update_text_canvas(bool blink_off, bool whole) {
        const int width = ScreenCols * CellWidth;
        if (canvas_.empty()) canvas_.assign(static_cast<std::size_t>(width) * ScreenRows * CellHeight * 3, 0);
        if (!text_drawn_) whole = true;
        const ScreenImage& cells = screen_cells();
        const int cursor_row = cursor_visible() ? cursor_abs_row() - 1 : -1;
        const int cursor_col = cursor_abs_col() - 1;
        std::vector<SdlWindow::Part> parts;
        for (int r = 0; r < ScreenRows; ++r) {
            int run_start = -1, run_end = -1;
            auto end_run = [&] {
                if (run_start >= 0)
                    parts.push_back({run_start * CellWidth, r * CellHeight, (run_end - run_start + 1) * CellWidth, CellHeight});
                run_start = -1;
            };
            for (int c = 0; c < ScreenCols; ++c) {
                const Cell cell = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                const bool cursor_here = r == cursor_row && c == cursor_col;
                const bool was_cursor = r == drawn_cursor_row_ && c == drawn_cursor_col_;
                const bool blink_changed = cell_blinks(cell.attr) && blink_off != drawn_blink_off_;
                if (!whole && cell == drawn_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] &&
                    cursor_here == was_cursor && !blink_changed)
                    continue;
                draw_text_cell(canvas_, width, r, c, cell, blink_off, cursor_here);
                // Runs a few cells apart go together: fewer, slightly wider parts.
                if (run_start >= 0 && c - run_end > RunGap) end_run();
                if (run_start < 0) run_start = c;
                run_end = c;
            }
            end_run();
        }
        drawn_ = cells;
        drawn_cursor_row_ = cursor_row;
        drawn_cursor_col_ = cursor_col;
        drawn_blink_off_ = blink_off;
        text_drawn_ = true;
        return parts;
    }

    // Closing the window ends the program through the shutdown it installed
    // (the data files are always written whole, so nothing is half saved).
    [[noreturn]] void closed() { frontend_closed(); }

    SdlWindow window_;
    bool force_ = true;
    std::uint64_t shown_generation_ = 0;
    int shown_phase_ = -1;
    bool shown_graphics_ = false;
    std::vector<std::uint8_t> canvas_;  // the text screen as drawn, 640 x 350 RGB
    std::vector<std::uint8_t> picture_;  // the graphics picture as shown
    int picture_w_ = 0;
    ScreenImage drawn_{};
    bool text_drawn_ = false;
    int drawn_cursor_row_ = -1, drawn_cursor_col_ = -1;
    bool drawn_blink_off_ = false;
};

// Global: one window per program, which a capture asks for by no handle.
WindowFrontend* instance = nullptr;

}  // namespace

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
