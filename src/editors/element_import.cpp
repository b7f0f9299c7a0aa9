#include "editors/element_import.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/element_readers.h"
#include "editors/state.h"
#include "orbit/element_check.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/selection_menu.h"
#include "screen/shell_hooks.h"
#include "screen/program_services.h"
#include "data/tables.h"

namespace editors {

namespace {

constexpr int FileNameChars = 79;

class ScreenConsole final : public ImportConsole {
public:
    void clear() override { platform::clear_screen(); }
    void show(const std::string& text) override { platform::put_text(text.c_str()); }
    std::string read_line(const char* prompt) override {
        platform::put_text_at(1, 1, prompt);
        std::string line;
        for (;;) {
            int key = platform::read_key();
            if (key == 0) {
                platform::read_key();  // extended keys are not part of a name
                continue;
            }
            if (key == platform::key::Enter) return line;
            if (key == platform::key::Backspace) {
                if (line.empty()) continue;
                line.pop_back();
                platform::put_text("\b \b");
                continue;
            }
            if (key < 32 || key == 127 || key > 255) continue;
            if (static_cast<int>(line.size()) >= FileNameChars) continue;
            line.push_back(static_cast<char>(key));
            platform::put_char(static_cast<char>(key));
        }
    }
    int read_key() override {
        int key = platform::read_key();
        if (key == 0) {
            platform::read_key();
            return 0;
        }
        return key;
    }
    void cursor(bool on) override {
        if (on) screen::show_cursor();
        else screen::hide_cursor();
    }
};

bool is_key(int key, char upper) { return key == upper || key == std::tolower(static_cast<unsigned char>(upper)); }

std::string name_of(const data::SatRecord& set) {
    return std::string(set.name, data::field_length(set.name));
}

void take_elements(data::SatRecord& slot, const data::SatRecord& set) {
    std::memcpy(slot.satId, set.satId, sizeof slot.satId);
    slot.epoch = set.epoch;
    slot.inclination = set.inclination;
    slot.raan = set.raan;
    slot.eccentricity = set.eccentricity;
    slot.argPerigee = set.argPerigee;
    slot.meanAnomaly = set.meanAnomaly;
    slot.meanMotion = set.meanMotion;
    slot.drag = set.drag;
    slot.orbitRev = set.orbitRev;
}

// Adds a set that matched nothing to the first empty slot; the slot's
// other bytes (attitude, mode types, groups) stay as they were.
void add_set(const data::SatRecord& set, ImportConsole& console) {
    for (data::SatRecord& slot : data::SatTable) {
        if (!data::is_empty(slot)) continue;
        std::memcpy(slot.name, set.name, sizeof slot.name);
        take_elements(slot, set);
        slot.modeText[0] = ' ';
        slot.freqText[0] = 0;
        console.show(name_of(set) + import_text::Added);
        return;
    }
    // A full table drops the set without a word.
}

}  // namespace

std::string set_problem(const data::SatRecord& set) {
    if (data::field_length(set.name) == 0 || std::string(set.name).find_first_not_of(' ') == std::string::npos) {
        const std::size_t id = std::min<std::size_t>(5, data::field_length(set.satId));
        return import_text::BlankName + std::string(set.satId, id);
    }
    const int fault = orbit::import_element_fault(set);
    if (fault == orbit::ElementsUsable) return {};
    char value[64];
    std::snprintf(value, sizeof value, "%.10g", orbit::fault_value(set, fault));
    return name_of(set) + "\n" + orbit::fault_text(fault) + ": " + value;
}

ImportConsole& screen_console() {
    static ScreenConsole console;
    return console;
}

bool merge_element_set(const data::SatRecord& set, bool all, int slot_index, int mode, ImportConsole& console) {
    const std::string name = name_of(set);
    bool matched = false;
    int first = all ? 0 : slot_index;
    int last = all ? data::SatSlots - 1 : slot_index;
    if (first < 0 || last >= data::SatSlots) return false;
    for (int i = first; i <= last; ++i) {
        data::SatRecord& slot = data::SatTable[i];
        if (all && data::is_empty(slot)) continue;
        if (std::strncmp(slot.satId, set.satId, 5) != 0) continue;
        matched = true;
        std::string lead;
        if (std::strncmp(slot.name, set.name, sizeof slot.name) != 0) {
            console.show(name + import_text::NameQuestion);
            int key = console.read_key();
            if (is_key(key, 'S')) {
                console.show(name + import_text::Skipped);
                continue;
            }
            if (is_key(key, 'O')) std::memcpy(slot.name, set.name, sizeof slot.name);
            lead = "\n";
        }
        if (mode == ImportReplace || set.epoch > slot.epoch) {
            take_elements(slot, set);
            console.show(lead + name + import_text::Updated);
        } else {
            console.show(lead + name + import_text::NotUpdated);
        }
    }
    if (!all) return matched;
    if (!matched) add_set(set, console);
    return false;
}

void reload_tables() {
    // The loader fills only the records a file holds: start from empty
    // slots so that what the import added beyond a short file goes too.
    data::SatTable = {};
    screen::reload_data_files();
    data::build_group_lists();
}

bool write_satellites(ImportConsole& console) {
    std::string error;
    if (data::write_sat_file(error) == 0) {
        KepfileChanged = true;
        return true;
    }
    console.show(std::string(import_text::WriteFailed) + data::SatFileName + ": " + error +
                 import_text::WriteFailedEnd);
    console.read_key();
    return false;
}

int import_elements(int format, int all, int slot, ImportConsole& console) {
    console.clear();
    std::string file_name = console.read_line(import_text::FilePrompt);
    console.show("\n");
    std::FILE* in = std::fopen(file_name.c_str(), "r");
    if (!in) {
        console.show(std::string(import_text::OpenFailed) + ": " + std::strerror(errno) + "\n");
        ImportMode = ImportUpdate;
        console.read_key();
        return ImportNoFile;
    }
    int mode = ImportMode;
    if (mode == ImportReloadAll) {
        ImportMode = mode = ImportUpdate;
        for (data::SatRecord& r : data::SatTable) r.name[0] = 0;
    }
    console.cursor(true);

    int outcome = -1;
    for (;;) {
        data::SatRecord set{};
        int result = read_element_set(format, in, set);
        if (result == data::NotSetStart) continue;
        if (result == data::EndOfInput) break;
        if (result == data::MissingKeyword || result == data::BadNasaSet) {
            bool amsat = result == data::MissingKeyword;
            console.show(name_of(set) + (amsat ? import_text::AmsatError : import_text::NasaError));
            if (is_key(console.read_key(), 'C')) {
                console.show("\n");  // the next message on a line of its own
                continue;
            }
            // Quitting must not leave a half-merged table for the next
            // writer of the satellite file: go back to the files.
            console.show(import_text::Discarding);
            outcome = ImportAbandoned;
            break;
        }
        const std::string problem = set_problem(set);
        if (!problem.empty()) {
            // Stored, such a set would be an empty slot or break every report.
            console.show(problem + import_text::BadSetEnd);
            if (is_key(console.read_key(), 'C')) {
                console.show("\n");
                continue;
            }
            console.show(import_text::Discarding);
            outcome = ImportAbandoned;
            break;
        }
        if (merge_element_set(set, all != 0, slot, mode, console)) break;
    }

    if (outcome != ImportAbandoned) {
        console.show(all ? import_text::WriteAll : import_text::WriteOne);
        if (is_key(console.read_key(), 'Y')) {
            if (write_satellites(console)) {
                console.show("\n");
                outcome = ImportWritten;
            } else {
                outcome = ImportWriteFailed;
            }
        } else {
            console.show(import_text::Discarding);
            outcome = ImportRefused;
        }
    }
    reload_tables();
    std::fclose(in);
    console.cursor(false);
    return outcome;
}

int import_elements(int format, int all) { return import_elements(format, all, screen::SatIndex, screen_console()); }

}  // namespace editors
