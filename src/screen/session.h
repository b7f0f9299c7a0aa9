// The state of one run of the program's screens, held in one value: the
// shell makes it at start-up and hands it to every menu function, which
// passes on the parts its helpers need. Each subsystem's part is a struct
// named for it; the fields keep their documented names (TimeOffset,
// ImportMode, TerminalPort, ...), so the code reads as the program is
// described. Nothing here is global: two sessions (a test beside the
// program, or two tests) do not see each other's state.
//
// Still outside and to come in here, each as a part of its own: the run
// control and the selection (run_state.h, selection_menu.h), the rotor
// state (rotor.h, rotor_entry.h), the map images (maps/state.h), the
// tables and the station (data/tables.h), the engine choice and the
// propagator (default_model.h, engine_choice.h) and the screen's report run
// (report_state.h). They move in as the code that
// reads them comes to take the session.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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

// The single-satellite display's switches (its keys).
struct DisplaySwitches {
    bool next_pass = false;     // key s
    bool rotor = false;         // key a
    bool elements = false;      // key i: updated elements
    bool state_vector = false;  // key c
    bool radec = false;         // key r
    bool logging = false;       // key G
    bool binary = false;        // chosen when logging starts
};

// The data log of the single-satellite display while it runs.
struct DataLog {
    std::FILE* file = nullptr;
    std::uint8_t* buffer = nullptr;  // LogBuffer: allocated while logging runs
    std::size_t fill = 0;
    int port = 0;
    bool binary = false;
    bool portDown = false;  // the port's device went away; logging waits for it
};

// The receive side of the serial driver as the data log reads it. The shell
// connects the serial driver here; tests put a fake. Unconnected, no port
// has anything to receive.
struct LogSerialPort {
    bool (*rx_ready)(Session&, int port) = nullptr;  // a received byte is waiting on port 0 or 1
    int (*getc)(Session&, int port) = nullptr;       // the next received byte, 0-255
    void (*echo_off)(Session&) = nullptr;            // received bytes are no longer shown on the screen
    // The port receives: already, or opened again now with its line (a
    // device that came back). 0, or -1 with the reason. Unset: it always does.
    int (*reopen)(Session&, int port, std::string& error) = nullptr;
    // The port's device went away (told once, after its last bytes were read).
    bool (*lost)(Session&, int port, std::string& message) = nullptr;
};

// The real-time displays: the offset of the displayed clock, the
// single-satellite display's time step and switches, and its data log.
struct RealtimeState {
    // Seconds added to the clock: displayed instant = clock + TimeOffset.
    std::int64_t TimeOffset = 0;
    // Least clock time between two updates of the single-satellite display
    // (seconds); 0 or negative: update as often as the screen can show it.
    std::int32_t TimeStep = 1;
    DisplaySwitches DisplayFlags{};
    DataLog LogState{};
    LogSerialPort LogSerial{};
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

// The main menu's status panel: the pass each slot counts down, and the
// pace of its refreshes.
struct PanelPass {
    double aos = 0.0;  // JulianDay
    double los = 0.0;  // JulianDay; 1e200 for a geostationary satellite
    std::int64_t aos_seconds = 0;
    std::int64_t los_seconds = 0;
    bool never_rises = false;  // the orbit never comes above the station's horizon, or not within the search bound
};
struct StatusPanel {
    std::array<PanelPass, 14> PanelPassCache{};
    std::int64_t last_second = -1;
    double whole_second_time = 0.0;  // JulianDay of last_second
    int counter = 0;                 // rotating 0..13: slots up to it may refresh their time to go
    int sweep = 0;                   // 0..196 in steps of 4 over SatTable
    std::int64_t last_tenth = -1;    // the tenth of a second of the last refresh
};

// The serial ports: the port the terminal emulator talks to and its local
// echo.
struct SerialState {
    std::int16_t TerminalPort = 0;  // port index, 0 = COM1
    std::int16_t EchoFlag = 0;      // 1: bytes sent are shown on the screen too
};

struct Session {
    ShellHooks Shell{};
    RealtimeState realtime{};
    EditorsState editors{};
    SerialState serial{};
    StatusPanel panel{};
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
