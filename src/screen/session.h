// The state of one run of the program's screens, held in one value: the
// shell makes it at start-up and hands it to every menu function, which
// passes on the parts its helpers need. Each subsystem's part is a struct
// named for it; the fields keep their documented names (ImportMode,
// KepfileChanged, ...), so the code reads as the program is
// described. Nothing here is global: two sessions (a test beside the
// program, or two tests) do not see each other's state.
//
// Still outside and to come in here, each as a part of its own: the run
// control and the selection (run_state.h, selection_menu.h), the rotor
// state (rotor.h, rotor_entry.h), the map images (maps/state.h), the
// real-time displays' clock offset, switches and data log
// (realtime/state.h, data_log.h, log_serial.h), the serial ports
// (serial/state.h), the tables and the station (data/tables.h), the engine
// choice and the propagator (default_model.h, engine_choice.h) and the
// screen's report run (report_state.h). They move in as the code that
// reads them comes to take the session.
#pragma once

namespace screen {

struct Session;

// What the screens ask of the shell above them: the tables read again after
// a data file was written, the station set up anew, the main menu's status
// panel. The shell fills these in when it makes the session
// (shell::connect_screens); the screens call them through the helpers
// below instead of including the shell, and an unset one does nothing.
struct ShellHooks {
    // After the station file was written; 0, or -1 when the map buffers of
    // the adapter now named cannot be allocated.
    int (*after_station_write)(Session&) = nullptr;
    // After the city file was written.
    void (*after_city_write)(Session&) = nullptr;
    // The three data files read into the tables again.
    void (*reload_data_files)(Session&) = nullptr;
    // TZ, the station as observer and its ports, as at start-up.
    void (*set_up_station)(Session&) = nullptr;
    // The main menu's status panel: its frame, an update, and its passes
    // searched anew after the elements changed.
    void (*draw_panel_frame)(Session&) = nullptr;
    void (*update_panel)(Session&) = nullptr;
    void (*panel_passes_changed)(Session&) = nullptr;
};

// The editors: how an import merges element sets into the satellite table,
// and whether the satellite file was written.
enum ImportModeValue : int { ImportUpdate = 0, ImportReloadAll = 1, ImportReplace = 2 };
struct EditorsState {
    int ImportMode = ImportUpdate;
    // Set by every function that writes the satellite file; the keplerian
    // editor menu reloads the tables and restarts the panel's searches.
    bool KepfileChanged = false;
};

struct Session {
    ShellHooks Shell{};
    EditorsState editors{};
};

inline int after_station_write(Session& s) { return s.Shell.after_station_write ? s.Shell.after_station_write(s) : 0; }
inline void after_city_write(Session& s) {
    if (s.Shell.after_city_write) s.Shell.after_city_write(s);
}
inline void reload_data_files(Session& s) {
    if (s.Shell.reload_data_files) s.Shell.reload_data_files(s);
}
inline void set_up_station(Session& s) {
    if (s.Shell.set_up_station) s.Shell.set_up_station(s);
}
inline void draw_panel_frame(Session& s) {
    if (s.Shell.draw_panel_frame) s.Shell.draw_panel_frame(s);
}
inline void update_panel(Session& s) {
    if (s.Shell.update_panel) s.Shell.update_panel(s);
}
inline void panel_passes_changed(Session& s) {
    if (s.Shell.panel_passes_changed) s.Shell.panel_passes_changed(s);
}

}  // namespace screen
