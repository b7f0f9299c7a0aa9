/*
 * Shows an RGB picture in one resizable SDL window, scaled into the largest centred 4:3 rectangle,
 * and turns the window's key and text events into the platform key queue. open sets up the video
 * subsystem and a software renderer, and on X11 keeps the connection descriptor that wait_event
 * polls. show uploads a whole picture into a streaming texture that is remade when the size
 * changes; show_parts needs that texture already at the same size and sends only the changed
 * rectangles to the display. pump drains pending events, passing key-downs to handle_key and typed
 * text to handle_text. In a build without SDL every method is a stub and opening reports that
 * there is no window.
 */
#include "platform/frontends/sdl_window.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/png.h"

#ifdef KORMELIN_HAVE_SDL
#include <SDL.h>
#include <poll.h>
#ifdef KORMELIN_HAVE_X11
#include <SDL_syswm.h>
#endif
#endif

namespace platform {

// Printable ASCII maps to itself; anything else is a linear search of the table's upper half, so
// control characters and DEL give 0 ("none"), and where two bytes share a character the lower byte
// wins.
unsigned char cp437_from_unicode(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<unsigned char>(c);
    for (int b = 0x80; b < 256; ++b) {
        if (Cp437ToUnicode[b] == c) return static_cast<unsigned char>(b);
    }
    return 0;
}

#ifdef KORMELIN_HAVE_SDL

namespace {

// The X connection's descriptor, or -1 where the window is not on X11.
int x_connection(SDL_Window* w) {
#ifdef KORMELIN_HAVE_X11
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo requires the version field to be filled in before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)w;
#endif
    return -1;
}

// 960 x 720 is exactly 4:3, so a fresh window has no black bars.
constexpr int DefaultWidth = 960, DefaultHeight = 720;  // 4:3

SDL_Window* as_window(void* p) { return static_cast<SDL_Window*>(p); }
SDL_Renderer* as_renderer(void* p) { return static_cast<SDL_Renderer*>(p); }
SDL_Texture* as_texture(void* p) { return static_cast<SDL_Texture*>(p); }

// The largest 4:3 rectangle centred in the window.
SDL_Rect screen_rect(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect r{0, 0, w, h};
    // Wider than 4:3 gives bars left and right, otherwise top and bottom: an output of 1000 x 600
    // gives 3000 > 2400, so w = 800 and x = 100; 800 x 800 gives h = 600 and y = 100.
    if (w * 3 > h * 4) {
        r.w = h * 4 / 3;
        r.x = (w - r.w) / 2;
    } else {
        r.h = w * 3 / 4;
        r.y = (h - r.h) / 2;
    }
    return r;
}

struct ExtendedKey {
    SDL_Keycode key;
    int scan;
};
// Searched before any other key handling, so these keys give their scan code whatever modifiers
// are held.
constexpr ExtendedKey ExtendedKeys[] = {
    {SDLK_F1, scan::F1},     {SDLK_F2, scan::F2},     {SDLK_F3, scan::F3},       {SDLK_F4, scan::F4},
    {SDLK_F5, scan::F5},     {SDLK_F6, scan::F6},     {SDLK_F7, scan::F7},       {SDLK_F8, scan::F8},
    {SDLK_F9, scan::F9},     {SDLK_F10, scan::F10},   {SDLK_HOME, scan::Home},   {SDLK_END, scan::End},
    {SDLK_UP, scan::Up},     {SDLK_DOWN, scan::Down}, {SDLK_LEFT, scan::Left},   {SDLK_RIGHT, scan::Right},
    {SDLK_PAGEUP, scan::PgUp}, {SDLK_PAGEDOWN, scan::PgDn}, {SDLK_INSERT, scan::Ins}, {SDLK_DELETE, scan::Del},
};

}  // namespace

SdlWindow::~SdlWindow() { close(); }

// Looks only at the environment; whether the named display can really be reached is found out by
// open.
bool SdlWindow::display_available(std::string& reason) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland)) return true;
    reason = "no display (DISPLAY is not set)";
    return false;
}

bool SdlWindow::open(const char* title, std::string& error) {
    // A second open on an open window changes nothing and succeeds.
    if (window_) return true;
    // Ctrl-C stays the program's own business, not a request to quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Without SDL_VIDEODRIVER, SDL may settle for a driver that draws
    // nowhere when the named display cannot be reached: only a real
    // display counts as a window.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string used = driver ? driver : "";
    // Only the x11 and wayland drivers count as a real display, unless SDL_VIDEODRIVER named the
    // driver explicitly.
    if (!(asked && *asked) && used != "x11" && used != "wayland") {
        const char* x = std::getenv("DISPLAY");
        error = std::string("cannot open a window on display ") + (x && *x ? x : "(none)") +
                (used.empty() ? std::string() : " (SDL offered only its \"" + used + "\" driver)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The window's surface goes straight to the display (shared memory on
    // X11), changed parts alone; by default SDL backs it with an OpenGL
    // texture, which without a graphics card is a software GL that redraws
    // the whole window for every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DefaultWidth, DefaultHeight,
                                     SDL_WINDOW_RESIZABLE);
    if (!w) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The software renderer draws into the window's surface, which is what lets show_parts send
    // just some rectangles with SDL_UpdateWindowSurfaceRects.
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    window_ = w;
    renderer_ = r;
    x_connection_ = x_connection(w);
    // Without text input SDL sends no SDL_TEXTINPUT events, and plain typed characters reach the
    // key queue only through handle_text.
    SDL_StartTextInput();
    return true;
}

// Leaves every member as a fresh object has it, so open can be called again.
void SdlWindow::close() {
    if (!window_) return;
    if (texture_) SDL_DestroyTexture(as_texture(texture_));
    SDL_DestroyRenderer(as_renderer(renderer_));
    SDL_DestroyWindow(as_window(window_));
    texture_ = renderer_ = window_ = nullptr;
    x_connection_ = -1;
    texture_w_ = texture_h_ = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::show(const std::vector<std::uint8_t>& rgb, int width, int height) {
    if (!window_) return;
    // A size change destroys and remakes the texture; if creation fails texture_ stays null, this
    // call does nothing more, and the next call tries again.
    if (!texture_ || texture_w_ != width || texture_h_ != height) {
        if (texture_) SDL_DestroyTexture(as_texture(texture_));
        texture_ = SDL_CreateTexture(as_renderer(renderer_), SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width,
                                     height);
        texture_w_ = width;
        texture_h_ = height;
    }
    if (!texture_) return;
    // The pitch is one full row of RGB24 pixels, three bytes each.
    SDL_UpdateTexture(as_texture(texture_), nullptr, rgb.data(), width * 3);
    redraw();
}

void SdlWindow::show_parts(const std::vector<std::uint8_t>& rgb, int width, int height, const std::vector<Part>& parts) {
    if (!window_) return;
    // With no texture, or a picture of another size, only a full show can bring the window up to
    // date.
    if (!texture_ || texture_w_ != width || texture_h_ != height) {
        show(rgb, width, height);
        return;
    }
    SDL_Renderer* r = as_renderer(renderer_);
    const SDL_Rect dest = screen_rect(r);
    std::vector<SDL_Rect> shown;
    shown.reserve(parts.size());
    for (const Part& p : parts) {
        const SDL_Rect source{p.x, p.y, p.w, p.h};
        // The pointer starts at the part's top-left pixel while the pitch stays a whole picture
        // row: a part at x = 10, y = 2 in a 320-wide picture starts at byte (2 * 320 + 10) * 3 =
        // 1950.
        SDL_UpdateTexture(as_texture(texture_), &source,
                          rgb.data() + (static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(p.x)) * 3,
                          width * 3);
        // The window pixels that show the part, a pixel to spare on each
        // side for the rounding of the scale.
        const int x0 = std::max(dest.x, dest.x + p.x * dest.w / width - 1);
        const int y0 = std::max(dest.y, dest.y + p.y * dest.h / height - 1);
        const int x1 = std::min(dest.x + dest.w, dest.x + ((p.x + p.w) * dest.w + width - 1) / width + 1);
        const int y1 = std::min(dest.y + dest.h, dest.y + ((p.y + p.h) * dest.h + height - 1) / height + 1);
        if (x1 <= x0 || y1 <= y0) continue;
        const SDL_Rect part{x0, y0, x1 - x0, y1 - y0};
        // The whole texture is copied with the same scaling as a full draw, but the clip rectangle
        // limits what actually changes to the part's area.
        SDL_RenderSetClipRect(r, &part);
        SDL_RenderCopy(r, as_texture(texture_), nullptr, &dest);
        shown.push_back(part);
    }
    SDL_RenderSetClipRect(r, nullptr);
    // Flushing makes the renderer finish drawing into the surface before its rectangles are sent
    // to the display.
    SDL_RenderFlush(r);
    // The software renderer draws into the window's surface: only the parts
    // go to the display.
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(as_window(window_), shown.data(), static_cast<int>(shown.size()));
}

void SdlWindow::draw() {
    SDL_Renderer* r = as_renderer(renderer_);
    // Clearing to black first paints the bars outside the 4:3 rectangle.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (texture_) {
        SDL_Rect dest = screen_rect(r);
        SDL_RenderCopy(r, as_texture(texture_), nullptr, &dest);
    }
}

void SdlWindow::redraw() {
    draw();
    SDL_RenderPresent(as_renderer(renderer_));
}

bool SdlWindow::pump(int milliseconds) {
    if (!window_) return true;
    SDL_Event e;
    bool have = SDL_PollEvent(&e) != 0;
    // It waits only when nothing is pending already, and never when milliseconds is zero or less;
    // after that every queued event is drained.
    if (!have && milliseconds > 0) have = wait_event(&e, milliseconds);
    bool open_still = true;
    while (have) {
        switch (e.type) {
        // A close request does not stop the loop: the events after it are still handled before
        // false is returned.
        case SDL_QUIT: open_still = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) open_still = false;
            // screen_rect is worked out again on each redraw, so a resize re-letterboxes the
            // picture.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw();
            break;
        case SDL_KEYDOWN: handle_key(&e); break;
        case SDL_TEXTINPUT: handle_text(e.text.text); break;
        default: break;
        }
        have = SDL_PollEvent(&e) != 0;
    }
    return open_still;
}

// On X11 the wait is on the connection itself: SDL's own wait wakes itself
// by sending its window a message over a second connection for every event
// it takes in while waiting, and the last of them can reach the server after
// the window is gone; the BadWindow that follows comes to light as SDL
// closes that connection, with Xlib's fatal handler back in place.
bool SdlWindow::wait_event(void* event, int milliseconds) {
    SDL_Event* e = static_cast<SDL_Event*>(event);
    // Away from X11, SDL's own timed wait is used.
    if (x_connection_ < 0) return SDL_WaitEventTimeout(e, milliseconds) != 0;
    pollfd x{x_connection_, POLLIN, 0};
    ::poll(&x, 1, milliseconds);
    return SDL_PollEvent(e) != 0;
}

void SdlWindow::handle_key(const void* event) {
    const SDL_KeyboardEvent& k = static_cast<const SDL_Event*>(event)->key;
    const SDL_Keycode sym = k.keysym.sym;
    const Uint16 mod = k.keysym.mod;
    for (const ExtendedKey& x : ExtendedKeys) {
        if (x.key == sym) {
            push_extended(x.scan);
            return;
        }
    }
    switch (sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: push_key(key::Enter); return;
    case SDLK_BACKSPACE: push_key(key::Backspace); return;
    case SDLK_ESCAPE: push_key(key::Escape); return;
    case SDLK_TAB: push_key(key::Tab); return;
    default: break;
    }
    // Only Alt and Ctrl letters are handled here; plain letters, digits and other keys arrive as
    // text. An Alt letter with no scan code is dropped.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        const char letter = static_cast<char>(sym);
        if (mod & KMOD_ALT) {
            if (int s = alt_scan_code(letter)) push_extended(s);
            return;
        }
        if (mod & KMOD_CTRL) {
            // Ctrl-A gives 1 through Ctrl-Z giving 26; Ctrl-C raises SIGINT instead of being
            // queued, which works because open told SDL not to install its own signal handlers.
            const int code = letter - 'a' + 1;
            if (code == key::CtrlC) {
                std::raise(SIGINT);
            } else {
                push_key(code);
            }
        }
    }
}

void SdlWindow::handle_text(const char* utf8) {
    // Alt and Ctrl combinations came as key events already.
    if (SDL_GetModState() & (KMOD_ALT | KMOD_CTRL)) return;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        char32_t c = *s;
        // The lead byte gives the number of continuation bytes; for "é", 0xC3 0xA9 gives extra =
        // 1, c = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
        ++s;
        // A missing continuation byte ends the character early, and that byte is read as the next
        // lead byte.
        for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i, ++s) c = (c << 6) | (*s & 0x3F);
        // Characters with no code page 437 byte are dropped.
        if (unsigned char b = cp437_from_unicode(c)) push_key(b);
    }
}

bool SdlWindow::capture(const char* path, std::string& error) {
    if (!window_) {
        error = "no window";
        return false;
    }
    SDL_Renderer* r = as_renderer(renderer_);
    // The frame is drawn but not presented before reading back, so the pixels read are the ones
    // about to be shown, black bars included.
    draw();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    // The picture has the renderer's output size, not the texture's, three bytes per pixel with
    // rows of w * 3 bytes.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_RenderPresent(r);
    return write_png_rgb(path, w, h, rgb.data(), error);
}

#else  // no SDL in this build

// Every stub does nothing, and the ones that report back say there is no window, so callers run on
// without a display.
SdlWindow::~SdlWindow() = default;
bool SdlWindow::display_available(std::string& reason) {
    reason = "this build has no SDL window";
    return false;
}
bool SdlWindow::open(const char*, std::string& error) {
    error = "this build has no SDL window";
    return false;
}
void SdlWindow::close() {}
void SdlWindow::show(const std::vector<std::uint8_t>&, int, int) {}
void SdlWindow::show_parts(const std::vector<std::uint8_t>&, int, int, const std::vector<Part>&) {}
void SdlWindow::draw() {}
void SdlWindow::redraw() {}
bool SdlWindow::pump(int) { return true; }
void SdlWindow::handle_key(const void*) {}
void SdlWindow::handle_text(const char*) {}
bool SdlWindow::capture(const char*, std::string& error) {
    error = "this build has no SDL window";
    return false;
}

#endif

}  // namespace platform
