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

    // Opens the window; false with the reason when no display is there.
    bool open(const char* title, std::string& error);
    void close();
    bool is_open() const { return window_ != nullptr; }

    // Shows width x height RGB pixels scaled into the window.
    void show(const std::vector<std::uint8_t>& rgb, int width, int height);
    // Moves pending window events into the key queue, waiting up to
    // `milliseconds` for the first. Returns false when the user closed the
    // window.
    bool pump(int milliseconds);
    // Writes what the window shows as a PNG (tests).
    bool capture(const char* path, std::string& error);

    // True when SDL can open a window here (a display, or a driver chosen
    // with SDL_VIDEODRIVER).
    static bool display_available();

private:
    void draw();
    void redraw();
    void handle_key(const void* event);
    void handle_text(const char* utf8);

    void* window_ = nullptr;    // SDL_Window
    void* renderer_ = nullptr;  // SDL_Renderer
    void* texture_ = nullptr;   // SDL_Texture
    int texture_w_ = 0, texture_h_ = 0;
};

// Code page 437 byte of a Unicode character typed into a window, 0 if none.
unsigned char cp437_from_unicode(char32_t c);

}  // namespace platform
