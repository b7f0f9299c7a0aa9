/*
 * Imports element sets from a file the user names into data::SatTable. The file is read whole into
 * a SetSource, which finds foreign encodings, parses mean-elements messages, or reopens the text
 * as a stream for the chosen classic reader. Each set is then checked by set_problem and merged
 * through a listener that asks the user about name conflicts on the ImportConsole. After the loop
 * the user is asked whether to write. On every path that opened the file, the tables are reloaded
 * from the data files at the end, so changes that were not written are dropped.
 */
#include "editors/element_import.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/element_merge.h"
#include "data/element_readers.h"
#include "data/omm.h"
#include "data/omm_formats.h"
#include "orbit/element_check.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/selection_menu.h"
#include "screen/session.h"
#include "screen/program_services.h"
#include "data/tables.h"

namespace editors {

namespace {

// Longest file name read_line builds; printable keys past it are ignored without echo.
constexpr int FileNameChars = 79;

// The console on the text screen and keyboard; screen_console hands out the one static instance.
class ScreenConsole final : public ImportConsole {
public:
    void clear() override { platform::clear_screen(); }
    void show(const std::string& text) override { platform::put_text(text.c_str()); }
    // Returns on Enter without the Enter itself; Backspace on an empty line does nothing.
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
                // Moves back, overwrites the echoed character with a blank and moves back again.
                platform::put_text("\b \b");
                continue;
            }
            // Control codes, DEL and codes above 255 are dropped, so only values that fit a char
            // are kept and echoed.
            if (key < 32 || key == 127 || key > 255) continue;
            if (static_cast<int>(line.size()) >= FileNameChars) continue;
            line.push_back(static_cast<char>(key));
            platform::put_char(static_cast<char>(key));
        }
    }
    // Same rule as read_line: the 0 lead of an extended key consumes its scan code and reports 0,
    // which matches none of the letter answers the import checks for.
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

// Matches the letter in either case, so 'y' and 'Y' both answer is_key(key, 'Y'); `upper` is given
// as an uppercase letter.
bool is_key(int key, char upper) { return key == upper || key == std::tolower(static_cast<unsigned char>(upper)); }

std::string name_of(const data::SatRecord& set) {
    return std::string(set.name, data::field_length(set.name));
}

// The merge's questions and news on the import's console, in its words.
class ConsoleMergeListener final : public data::MergeListener {
public:
    explicit ConsoleMergeListener(ImportConsole& console) : console_(console) {}
    // Any key but S or O, an extended key (0) among them, keeps the old name.
    Answer name_conflict(const std::string& set_name) override {
        console_.show(set_name + import_text::NameQuestion);
        const int key = console_.read_key();
        if (is_key(key, 'S')) return Skip;
        if (is_key(key, 'O')) return Overwrite;
        return KeepOld;
    }
    void merged(Event event, const std::string& set_name, bool after_question) override {
        // The news after a name question follows the answer on the question's line, so Updated and
        // NotUpdated then start on a new line; Skipped and Added never take that lead.
        const std::string lead = after_question ? "\n" : "";
        switch (event) {
        case Updated: console_.show(lead + set_name + import_text::Updated); break;
        case NotUpdated: console_.show(lead + set_name + import_text::NotUpdated); break;
        case Skipped: console_.show(set_name + import_text::Skipped); break;
        case Added: console_.show(set_name + import_text::Added); break;
        case TableFull: break;  // a full table drops the set without a word
        }
    }

private:
    ImportConsole& console_;
};

// Where the import's sets come from: the file's text, read whole, given
// to the classic reader the user chose, or read as mean-elements messages
// when it holds them (whatever the answer to the format question).
class SetSource {
public:
    explicit SetSource(int format) : format_(format) {}
    // Not copyable: memory_ reads straight out of text_ and is closed by the destructor, so two
    // copies would close one stream twice.
    SetSource(const SetSource&) = delete;
    SetSource& operator=(const SetSource&) = delete;
    ~SetSource() {
        if (memory_) std::fclose(memory_);
    }
    // Reads the file; false when it cannot be read (errno says why).
    bool open(std::FILE* in) {
        // Reads in 64 KiB pieces until fread gives 0; text_ ends up holding the whole file.
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text_.append(buffer, n);
        // A read error returns false; import_elements then closes the file and reports errno like
        // a failed open.
        if (std::ferror(in)) return false;
        // Foreign encodings are checked first, then mean-elements messages; anything else goes to
        // the classic readers.
        const data::ElementText kind = data::detect_element_text(text_);
        if (data::is_foreign_encoding(kind)) {
            encoding_ = data::element_text_name(kind);
            return true;
        }
        if (data::is_omm(kind)) {
            // A file that looks like OMM but does not parse keeps no sets; import_elements sees
            // error() and abandons before asking for any.
            if (data::read_omm(text_, omm_, error_) != data::OmmRead) omm_.clear();
            return true;
        }
        // The classic readers take a FILE*, so the text already read is reopened as a memory
        // stream over text_; the destructor body closes it before text_ is destroyed.
        if (!text_.empty()) memory_ = ::fmemopen(text_.data(), text_.size(), "r");
        // An empty file gets no stream and is still a success: next then reports end of input at
        // once.
        return text_.empty() || memory_ != nullptr;
    }
    const std::string& error() const { return error_; }
    // The encoding of a file the readers do not take; empty for text.
    const std::string& foreign_encoding() const { return encoding_; }
    // The next set as the classic readers give it; `full` is filled when
    // the text holds the whole set (OMM and two-line sets).
    int next(data::SatRecord& set, data::OmmRecord& full, bool& has_full) {
        has_full = false;
        if (!encoding_.empty()) return data::EndOfInput;
        // The parsed messages are handed out in order; this branch also ends an empty file, since
        // omm_ is empty and there is no stream.
        if (!omm_.empty() || memory_ == nullptr) {
            if (next_omm_ >= omm_.size()) return data::EndOfInput;
            full = omm_[next_omm_++];
            data::omm_to_sat_record(full, set);
            has_full = true;
            return data::SetRead;
        }
        if (format_ == data::FormatNasa) {
            const int result = data::read_nasa_set(memory_, set, &full);
            // A NASA set counts as full only when the reader filled a catalogue number above 0;
            // otherwise it is merged alone and left out of the companion list.
            has_full = result == data::SetRead && full.noradCatId > 0;
            return result;
        }
        return data::read_element_set(format_, memory_, set);
    }

private:
    int format_;
    std::string text_;
    std::FILE* memory_ = nullptr;
    std::vector<data::OmmRecord> omm_;
    std::size_t next_omm_ = 0;
    std::string error_;
    std::string encoding_;
};

}  // namespace

std::string set_problem(const data::SatRecord& set) {
    // A name that is empty or only blanks counts as no name.
    if (data::field_length(set.name) == 0 || std::string(set.name).find_first_not_of(' ') == std::string::npos) {
        // The catalogue number whole: five characters, more when it is longer.
        std::size_t word = 0;
        while (word < data::field_length(set.satId) && set.satId[word] != ' ') ++word;
        // Shows at least five characters of the number, capped at the field: "12 ..." gives "12
        // ", "123456 ..." gives "123456".
        const std::size_t id = std::min<std::size_t>(std::max<std::size_t>(5, word), data::field_length(set.satId));
        return import_text::BlankName + std::string(set.satId, id);
    }
    // Only named sets reach the orbit check; the fault that import_element_fault reports is shown
    // with its value at ten significant digits.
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
    ConsoleMergeListener listener(console);
    // Only ImportReplace sets the merge's replace flag; update, and reload all after it has become
    // update, merge without it.
    return data::merge_element_set(data::SatTable, set, all, slot_index, mode == screen::ImportReplace, listener);
}

void reload_tables(screen::Session& session) {
    // The loader fills only the records a file holds: start from empty
    // slots so that what the import added beyond a short file goes too.
    data::SatTable = {};
    screen::reload_data_files(session);
    data::build_group_lists();
}

bool write_satellites(screen::Session& session, ImportConsole& console, const std::vector<data::OmmRecord>& fresh) {
    std::string error;
    // 0 from write_sat_files means written; KepfileChanged then records it in the session.
    if (data::write_sat_files(fresh, error) == 0) {
        session.editors.KepfileChanged = true;
        return true;
    }
    // The failure text names the file and the reason, then waits for a key before the false
    // return.
    console.show(std::string(import_text::WriteFailed) + data::SatFileName + ": " + error +
                 import_text::WriteFailedEnd);
    console.read_key();
    return false;
}

// Reads the name, opens and reads the file, merges set by set, asks about the write, and always
// reloads the tables before returning an ImportOutcome.
int import_elements(screen::Session& session, int format, int all, int slot, ImportConsole& console) {
    console.clear();
    std::string file_name = console.read_line(import_text::FilePrompt);
    console.show("\n");
    std::FILE* in = std::fopen(file_name.c_str(), "r");
    SetSource source(format);
    // The file is read whole before the table changes; a read failure is handled exactly like a
    // failed open.
    if (in && !source.open(in)) {
        std::fclose(in);
        in = nullptr;
    }
    if (!in) {
        // errno from fopen or from the read is shown; ImportMode falls back to update, so a
        // reload-all or replace request does not carry over to the next import.
        console.show(std::string(import_text::OpenFailed) + ": " + std::strerror(errno) + "\n");
        session.editors.ImportMode = screen::ImportUpdate;
        console.read_key();
        return ImportNoFile;
    }
    int mode = session.editors.ImportMode;
    // Reload all works as update after every name in the table is blanked; the session's mode goes
    // back to update for later imports.
    if (mode == screen::ImportReloadAll) {
        session.editors.ImportMode = mode = screen::ImportUpdate;
        for (data::SatRecord& r : data::SatTable) r.name[0] = 0;
    }
    console.cursor(true);

    // -1 means still running; the write question or an abandon sets an ImportOutcome before the
    // return.
    int outcome = -1;
    std::vector<data::OmmRecord> fresh;  // the full sets read, for the companion file
    if (!source.foreign_encoding().empty()) {
        console.show(import_text::EncodingError + source.foreign_encoding() + import_text::EncodingErrorEnd);
        console.read_key();
        console.show(import_text::Discarding);
        outcome = ImportAbandoned;
    } else if (!source.error().empty()) {
        console.show(import_text::OmmError + source.error() + import_text::OmmErrorEnd);
        console.read_key();
        console.show(import_text::Discarding);
        outcome = ImportAbandoned;
    }
    while (outcome != ImportAbandoned) {
        data::SatRecord set{};
        data::OmmRecord full;
        bool has_full = false;
        int result = source.next(set, full, has_full);
        // Text that starts no set is passed over and reading goes on.
        if (result == data::NotSetStart) continue;
        if (result == data::EndOfInput) break;
        // MissingKeyword comes from an AMSAT file and BadNasaSet from a NASA file; C skips the
        // set, any other key abandons the whole import.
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
        // Full sets are collected only once they pass set_problem, so the companion file gets no
        // set that was rejected here.
        if (has_full) fresh.push_back(full);
        // With a single satellite, a true return means its slot matched and reading stops; with
        // all, the loop runs to the end of the file.
        if (merge_element_set(set, all != 0, slot, mode, console)) break;
    }

    if (outcome != ImportAbandoned) {
        // The question's wording tells whether the whole file was read or the one satellite was
        // found.
        console.show(all ? import_text::WriteAll : import_text::WriteOne);
        if (is_key(console.read_key(), 'Y')) {
            if (write_satellites(session, console, fresh)) {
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
    // Reloads on every outcome that got this far: after a write, the tables come back from the
    // files just written; otherwise the unwritten merge is thrown away.
    reload_tables(session);
    // Only `in` is closed here; the memory stream SetSource made is closed when `source` goes out
    // of scope.
    std::fclose(in);
    console.cursor(false);
    return outcome;
}

// Screen form: the single satellite is screen::SatIndex, and the user answers through
// screen_console().
int import_elements(screen::Session& session, int format, int all) {
    return import_elements(session, format, all, screen::SatIndex, screen_console());
}

}  // namespace editors
