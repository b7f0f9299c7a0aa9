/*
 * Runs the keplerian editor menu. It draws the numbered choices, keeps the status panel updated
 * while no key waits, and sends a key to one of eight functions. A function that changes the
 * satellite table sets KepfileChanged and writes the file through write_table; on a failed write,
 * write_table shows the error and reloads the tables. After any function returns, the menu reloads
 * the data files and rebuilds the group lists if that flag is set, then redraws itself. The table
 * work of functions 6 to 8 is kept apart from the screen code and acts directly on the shared
 * SatTable, CityTable and status arrays.
 */
#include "editors/kep_editor_menu.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <utility>

#include "editors/element_import.h"
#include "data/element_readers.h"
#include "editors/sat_form_editor.h"
#include "orbit/observer.h"
#include "orbit/elements.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "screen/selection_menu.h"
#include "screen/program_services.h"
#include "screen/session.h"
#include "data/tables.h"
#include "time/julian.h"

namespace editors {

namespace {

// MenuWaiting keeps the inner key loop running. MenuRedraw leaves that loop so changed tables are
// reloaded and the menu is drawn again. MenuLeaving ends the menu.
enum MenuState : int { MenuLeaving = 0, MenuWaiting = 1, MenuRedraw = 2 };

struct MenuEntry {
    int row;
    const char* text;
};

// Screen rows of the entries. Rows 15 and 16 below the Quit line are taken by the two prompt lines
// that draw_menu writes.
constexpr MenuEntry Entries[] = {
    {5, "1: Edit a single satellite elements by hand"},
    {6, "2: Update a single satellite from a file"},
    {7, "3: Update ALL satellites from a file"},
    {8, "4: Replace ALL satellites contained in a file"},
    {9, "5: RELOAD ALL satellites from a file (warning replaces all)"},
    {10, "6: CRASH decayed satellites"},
    {11, "7: Squeeze dead slots out of the file"},
    {12, "8: Swap two positions"},
    {13, "Q: Quit"},
};

// Centres in 80 columns. For the 21-character subtitle, (80 - 21) / 2 = 29 blanks come first, and
// the line is padded to 80 so the whole row is overwritten.
std::string centred_line(const char* text) {
    std::size_t length = std::strlen(text);
    std::string line((80 - length) / 2, ' ');
    line += text;
    line.resize(80, ' ');
    return line;
}

// A key read whole: an extended key gives 0, its scan code consumed.
int read_whole_key() {
    int key = platform::read_key();
    // The second read discards the scan code, so it can never be taken as a later key.
    if (key == 0) {
        platform::read_key();
        return 0;
    }
    return key;
}

void draw_menu(screen::Session& session) {
    platform::full_window();
    platform::set_text_color(7);
    platform::clear_screen();
    // Kept set while the menu is up. kep_editor_menu clears it on leaving, and
    // satellite_form_editor clears it when its selection is stopped.
    screen::MenuBusy = true;
    platform::set_text_color(15);
    platform::put_text_at(2, 1, centred_line(kep_menu_text::Title).c_str());
    platform::put_text_at(3, 1, centred_line(kep_menu_text::Subtitle).c_str());
    platform::set_text_color(14);
    platform::put_text_at(15, 15, kep_menu_text::Choose);
    platform::put_text_at(16, 15, kep_menu_text::Enter);
    platform::set_text_color(7);
    for (const MenuEntry& e : Entries) platform::put_text_at(e.row, 20, e.text);
    screen::draw_panel_frame(session);
}

// Writes one of the tables; on failure says why, waits for a key and puts
// the tables back to the files, which stay whole.
bool write_table(screen::Session& session, int (*writer)(std::string&), const char* file_name) {
    std::string error;
    // The writer returns 0 on success; otherwise it fills error with the reason.
    if (writer(error) == 0) return true;
    platform::set_text_color(7);
    platform::put_text((std::string(kep_menu_text::WriteFailed) + file_name + ": " + error +
                        kep_menu_text::WriteFailedEnd)
                           .c_str());
    // Waits for a key before reloading, so the message stays readable.
    read_whole_key();
    reload_tables(session);
    return false;
}

constexpr int FormatLeft = -1;  // Q or Esc at the format question

// The format question of functions 2 to 5; returns data::FormatAmsat,
// data::FormatNasa, or FormatLeft when the user goes back to the menu.
int ask_format(bool complain) {
    // Loops until A, N, Q or Esc is struck. Any other key redraws the question; the error screen
    // is shown first only when complain is set.
    for (;;) {
        platform::full_window();
        platform::set_text_color(7);
        platform::clear_screen();
        screen::show_cursor();
        platform::put_text(kep_menu_text::FormatQuestion);
        // toupper lets a and n count too. An extended key reads as 0, so it counts as a wrong key.
        int key = std::toupper(read_whole_key());
        if (key == 'A') return data::FormatAmsat;
        if (key == 'N') return data::FormatNasa;
        if (key == 'Q' || key == platform::key::Escape) return FormatLeft;
        if (complain) {
            platform::clear_screen();
            platform::set_text_color(12);
            platform::put_text_at(1, 1, kep_menu_text::FormatError);
            platform::set_text_color(7);
            read_whole_key();
        }
    }
}

void update_one_satellite(screen::Session& session) {
    data::SatRecord chosen{};
    for (;;) {
        // Asks again until an occupied slot is chosen, or the selection menu sets RunStop.
        screen::selection_menu(&chosen, screen::SelectSatellite);
        if (screen::RunState == screen::RunStop) return;
        if (!data::is_empty(chosen)) break;
    }
    int format = ask_format(true);
    if (format != FormatLeft) import_elements(session, format, 0);
    screen::hide_cursor();
}

void update_all_satellites(screen::Session& session, int mode) {
    // Set before the question. The menu's wait loop sets ImportMode back to ImportUpdate on every
    // pass.
    session.editors.ImportMode = mode;
    int format = ask_format(false);
    if (format != FormatLeft) import_elements(session, format, 1, 0, screen_console());
    screen::hide_cursor();
}

void crash_decayed(screen::Session& session) {
    platform::full_window();
    platform::set_text_color(7);
    platform::clear_screen();
    double now = screen::julian_day_now();
    std::tm utc = platform::utc_fields(platform::clock_seconds());
    // tm_year counts from 1900, hence the addition. The model gets the current year's start before
    // the decayed slots are searched.
    orbit::year_start_julian_day(screen::DefaultModel, utc.tm_year + 1900.0);
    std::vector<int> decayed = find_decayed_slots(now);
    for (int slot : decayed) {
        const data::SatRecord& r = data::SatTable[static_cast<std::size_t>(slot)];
        platform::print(kep_menu_text::DecayedLine, std::string(r.name, data::field_length(r.name)).c_str());
    }
    // With nothing decayed, there is no question and the menu redraws.
    if (decayed.empty()) return;
    platform::put_text_at(18, 15, kep_menu_text::WriteQuestion);
    // Only Y or y empties the slots; any other key leaves the table as it was.
    if (std::toupper(read_whole_key()) != 'Y') return;
    remove_slots(decayed);
    // Set before writing, so the menu reloads the data files even when the write fails.
    session.editors.KepfileChanged = true;
    write_table(session, data::write_sat_file, data::SatFileName);
}

void squeeze(screen::Session& session) {
    platform::full_window();
    platform::set_text_color(7);
    platform::put_text_at(14, 13, kep_menu_text::Squeezed);
    squeeze_satellites();
    session.editors.KepfileChanged = true;
    // Cities are squeezed and written only after the satellite file is written. A failed satellite
    // write leaves the city table untouched.
    if (write_table(session, data::write_sat_file, data::SatFileName)) {
        squeeze_cities();
        write_table(session, data::write_city_file, data::CityFileName);
    }
    // Reloads whether or not the writes succeeded.
    reload_tables(session);
    read_whole_key();
}

void swap_positions(screen::Session& session) {
    platform::full_window();
    platform::set_text_color(7);
    platform::clear_screen();
    platform::put_text(kep_menu_text::Swap1);
    platform::put_text(kep_menu_text::Swap2);
    read_whole_key();
    data::SatRecord chosen{};
    screen::selection_menu(&chosen, screen::SelectSatellite);
    if (screen::RunState == screen::RunStop) return;
    // Kept before the second selection, which overwrites SatIndex.
    int first = screen::SatIndex;
    screen::selection_menu(&chosen, screen::SelectSatellite);
    if (screen::RunState == screen::RunStop) return;
    swap_slots(first, screen::SatIndex);
    session.editors.KepfileChanged = true;
    // Reloads only on success, because write_table already reloads after a failure.
    if (write_table(session, data::write_sat_file, data::SatFileName)) reload_tables(session);
}

int run_choice(screen::Session& session, int key) {
    switch (key) {
    case '1':
        // The editor's selection starts at slot 0.
        screen::SatIndex = 0;
        satellite_form_editor(session);
        break;
    case '2':
        update_one_satellite(session);
        screen::hide_cursor();
        break;
    case '3': update_all_satellites(session, screen::ImportUpdate); break;
    case '4': update_all_satellites(session, screen::ImportReplace); break;
    case '5': update_all_satellites(session, screen::ImportReloadAll); break;
    case '6': crash_decayed(session); break;
    case '7': squeeze(session); break;
    case '8': swap_positions(session); break;
    case 'Q':
    case 'q':
        screen::RunState = screen::RunStop;
        return MenuLeaving;
    // The scan code of an extended key is consumed and ignored, with no redraw.
    case 0: platform::read_key(); return MenuWaiting;
    default: return MenuWaiting;
    }
    // Every function that ran leads to a redraw.
    return MenuRedraw;
}

}  // namespace

std::vector<int> find_decayed_slots(double now) {
    std::vector<int> slots;
    // The time is set once for all records. Each prepare_elements call fills the model's elements
    // for that time. A mean motion of 17.6 is listed; 17.5 is not, since the test is strictly
    // above.
    screen::DefaultModel.time = now;
    for (int i = 0; i < data::SatSlots; ++i) {
        const data::SatRecord& r = data::SatTable[static_cast<std::size_t>(i)];
        if (data::is_empty(r)) continue;
        orbit::prepare_elements(screen::DefaultModel, r);
        if (screen::DefaultModel.elements.mean_motion > CrashMeanMotion) slots.push_back(i);
    }
    return slots;
}

void remove_slots(const std::vector<int>& slots) {
    for (int slot : slots) {
        // Out-of-range slot numbers are skipped.
        if (slot < 0 || slot >= data::SatSlots) continue;
        data::SatTable[static_cast<std::size_t>(slot)].name[0] = 0;
        data::SatStatus[static_cast<std::size_t>(slot)] = data::StatusUnknown;
    }
}

// Records move whole; a slot left behind keeps its former occupant's bytes
// apart from the first name byte.
template <typename Table, typename Status>
void squeeze_table(Table& table, Status& status) {
    // next is the write position, so order is kept. For example, [A, empty, B, empty] becomes [A,
    // B, ...] with slots 2 and 3 emptied; slot 2 still holds B's other bytes.
    std::size_t next = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (data::is_empty(table[i])) continue;
        if (i != next) table[next] = table[i];
        ++next;
    }
    for (std::size_t i = next; i < table.size(); ++i) table[i].name[0] = 0;
    // Every status is reset because records have changed slots.
    status.fill(data::StatusUnknown);
}

void squeeze_satellites() { squeeze_table(data::SatTable, data::SatStatus); }
void squeeze_cities() { squeeze_table(data::CityTable, data::CityStatus); }

void swap_slots(int first, int second) {
    if (first < 0 || second < 0 || first >= data::SatSlots || second >= data::SatSlots) return;
    // The status bytes stay with their slots.
    std::swap(data::SatTable[static_cast<std::size_t>(first)], data::SatTable[static_cast<std::size_t>(second)]);
}

void kep_editor_menu(screen::Session& session) {
    // The main menu leaves RunState 0; the selection menus of functions 2
    // and 8 read 0 as "quit", so the first function would end at once.
    screen::RunState = screen::RunGoing;
    draw_menu(session);
    int state = MenuWaiting;
    for (;;) {
        // While waiting, the panel is updated and ImportMode is reset on each pass. The loop idles
        // when no key is waiting.
        while (state == MenuWaiting) {
            screen::update_panel(session);
            session.editors.ImportMode = screen::ImportUpdate;
            if (platform::key_waiting()) state = run_choice(session, platform::read_key());
            else platform::idle();
        }
        // Checked before the leave test, so changed tables are rebuilt before the menu returns.
        if (session.editors.KepfileChanged) {
            screen::reload_data_files(session);
            data::build_group_lists();
            session.editors.KepfileChanged = false;
            screen::panel_passes_changed(session);
        }
        if (state == MenuLeaving) break;
        // A function's selection menu may have left RunStop behind.
        screen::RunState = screen::RunGoing;
        draw_menu(session);
        state = MenuWaiting;
    }
    screen::MenuBusy = false;
}

}  // namespace editors
