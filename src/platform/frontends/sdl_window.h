// One SDL window showing an RGB picture in the 4:3 shape of the PC screen,
// its keys going into the platform key queue. Used by the window front-end
// and by the terminal front-end's graphics view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class SdlWindow {
public:
    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    // Opens the window; false with the reason when no display is there, or
    // when SDL fell back on a driver that shows nothing (a named display
    // that cannot be reached), unless SDL_VIDEODRIVER asked for that driver.
    bool open(const char* title, std::string& error);
    void close();
    bool is_open() const { return window_ != nullptr; }

    // Shows width x height RGB pixels scaled into the window.
    void show(const std::vector<std::uint8_t>& rgb, int width, int height);
    // The same picture of which only some parts changed since the last
    // show: only they are copied, scaled and sent to the display.
    struct Part {
        int x, y, w, h;  // picture pixels
    };
    void show_parts(const std::vector<std::uint8_t>& rgb, int width, int height, const std::vector<Part>& parts);
    // Moves pending window events into the key queue, waiting up to
    // `milliseconds` for the first. Returns false when the user closed the
    // window.
    bool pump(int milliseconds);
    // Writes what the window shows as a PNG (tests).
    bool capture(const char* path, std::string& error);

    // True when a window may open here: a display is named (DISPLAY,
    // WAYLAND_DISPLAY) or a driver chosen with SDL_VIDEODRIVER; otherwise
    // false with the reason.
    static bool display_available(std::string& reason);

private:
    void draw();
    void redraw();
    bool wait_event(void* event, int milliseconds);
    void handle_key(const void* event);
    void handle_text(const char* utf8);

    void* window_ = nullptr;    // SDL_Window
    void* renderer_ = nullptr;  // SDL_Renderer
    void* texture_ = nullptr;   // SDL_Texture
    int texture_w_ = 0, texture_h_ = 0;
    int x_connection_ = -1;  // the X connection's descriptor, on X11
};

// Code page 437 byte of a Unicode character typed into a window, 0 if none.
unsigned char cp437_from_unicode(char32_t c);

}  // namespace platform
