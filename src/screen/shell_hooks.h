// What the screens ask of the shell above them: the tables read again after
// a data file was written, the station set up anew, the main menu's status
// panel. The shell fills these in at start-up (shell::connect_screens); the
// screens call them through here instead of including the shell, and an
// unset one does nothing.
#pragma once

namespace screen {

struct ShellHooks {
    // After the station file was written; 0, or -1 when the map buffers of
    // the adapter now named cannot be allocated.
    int (*after_station_write)() = nullptr;
    // After the city file was written.
    void (*after_city_write)() = nullptr;
    // The three data files read into the tables again.
    void (*reload_data_files)() = nullptr;
    // TZ, the station as observer and its ports, as at start-up.
    void (*set_up_station)() = nullptr;
    // The main menu's status panel: its frame, an update, and its passes
    // searched anew after the elements changed.
    void (*draw_panel_frame)() = nullptr;
    void (*update_panel)() = nullptr;
    void (*panel_passes_changed)() = nullptr;
};

inline ShellHooks Shell{};

inline int after_station_write() { return Shell.after_station_write ? Shell.after_station_write() : 0; }
inline void after_city_write() {
    if (Shell.after_city_write) Shell.after_city_write();
}
inline void reload_data_files() {
    if (Shell.reload_data_files) Shell.reload_data_files();
}
inline void set_up_station() {
    if (Shell.set_up_station) Shell.set_up_station();
}
inline void draw_panel_frame() {
    if (Shell.draw_panel_frame) Shell.draw_panel_frame();
}
inline void update_panel() {
    if (Shell.update_panel) Shell.update_panel();
}
inline void panel_passes_changed() {
    if (Shell.panel_passes_changed) Shell.panel_passes_changed();
}

}  // namespace screen
