/*
 * Frames the text reports: titles and headings on the screen, the printer and the dump file, the
 * epoch entry, the keys and page-end prompts of a screen run, and the limits of a batch run. A
 * ReportRun carries the state, and the overloads without a run act on ScreenRun. Each line goes,
 * through output_piece/output_line_end or output_line, to every LineOutput the run lists, and only
 * the printer breaks pages. printer_on and dump_on open a sink and write its titles at once. A
 * failing write turns its sink off and goes to report_problem, which waits for a key on screen and
 * collects or prints the message in batch.
 */
#include "screen/report_frame.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/date_text.h"
#include "orbit/element_check.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/output_file.h"
#include "platform/printable.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/menu_traits.h"
#include "screen/message_rows.h"
#include "screen/rotor_entry.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "screen/selection_menu.h"
#include "screen/program_services.h"
#include "data/tables.h"

namespace reports {
namespace {


// One entry per report: its menu code, dump file, the printer and dump
// titles (the first line takes the satellite name, ObserverName and
// PartnerName; the second is the column heading; both written with the
// destination's line end), and the screen's title and heading. In the
// screen title %S, %O and %P stand for the satellite, observer and partner
// names, shown in yellow; the epoch text follows the title. Each new
// printer page begins with the page break and the page title (the title
// itself when none is given) above the heading.
struct ReportTitles {
    int menu_code;
    const char* dump_file;  // nullptr: no printer or dump output
    const char* title;
    const char* heading;
    const char* screen_title;
    const char* screen_heading;
    const char* page_break = "";
    const char* page_title = nullptr;
};

// Only entries with a dump file have printer or dump output; the K and L grids are screen-only, so
// titles_of gives null for them and printer and dump stay off.
constexpr ReportTitles Titles[] = {
    {ScheduleCode, "schedule.dmp", "SCHEDULE FOR SATELLITE %s FOR %s",
     "  DATE     AOS       MAX         LOS EPOCH"
     "       DX/EL        AZ    ORBIT   ",
     "SCHEDULE FOR SATELLITE %S FOR %O FROM EPOCH ",
     "  DATE     AOS       MAX         LOS EPOCH       DX/EL        AZ    ORBIT   ",
     "\n\r\n\r\n\r\n\r\n\r", "SCHEDULE FOR SATELLITE %s"},
    {TrackCode, "track.dmp", "TRACKING SATELLITE %s FOR %s",
     " DATE    Time    Az/El   Lng/Lat   Range/"
     "Ph/Md  PA/E/V       Dop.    ES  SSE   ",
     "TRACKING SATELLITE %S FOR %O FROM EPOCH ",
     " DATE    Time    Az/El   Lng/Lat  Range/ Ph/Md  Sq/E/V       Dop.    ES  SSE   ", "\f"},
    {MutualWindowCode, "mutwin.dmp", "MUT. WINDOW SAT: %s FOR %s AND %s",
     "     A.O.W.      L.O.W.   Dur. MA0 MA1  MinSQA  MinRng  SQ0  SQ1   PH_S   PH_R",
     "MUT. WINDOW SAT: %S FOR %O AND %P  EPOCH: ",
     "     A.O.W.      L.O.W.   Dur. MA0 MA1  MinSQA  MinRng  SQ0  SQ1   PH_S   PH_R", "\f"},
    {EqxApogeeCode, "eqxapo.dmp",
     "EQX/APOGEE FOR SATELLITE"
     " %s",
     " DATE    Time    Longitude   Latitude    "
     "ARG. Per.     Increment       Period  ",
     "EQX/APOGEE FOR SATELLITE %S FROM EPOCH ",
     " DATE    Time    Ap./Eq   Long     Lati    ARG. Per.     Increment       Period  "},
    {VisualCode, "visual.dmp", "VISUALLY OBSERVING SATELLITE %s",
     " DATE    Time     Az/El   Lng/Lat    Right Asc       Decl.       L.S.T.",
     "VISUALLY OBSERVING SATELLITE %S FROM EPOCH ",
     " DATE    Time     Az/El   Lng/Lat    Right Asc       Decl.       L.S.T.", "\f"},
    {screen::menu_code('K'), nullptr, nullptr, nullptr, "SCHEDULE FOR SATELLITE %S FOR %O FROM EPOCH ",
     " DATE  0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 16 17 18 19 20 21 22 23"},
    {screen::menu_code('L'), nullptr, nullptr, nullptr, "SCHEDULE FOR MULTISAT FOR %O ON EPOCH DAY: ",
     " SAT.  0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 16 17 18 19 20 21 22 23"},
};

// The screen's run is the running menu function's; a batch run names its report.
int report_code(const ReportRun& run) { return run.screen.on ? screen::MenuCode : run.report; }

using screen::menu_traits;

// A menu code that is not in the table gives null, and show_report_header then leaves only a
// cleared screen.
const ReportTitles* report_entry(int menu_code) {
    for (const ReportTitles& t : Titles)
        if (t.menu_code == menu_code) return &t;
    return nullptr;
}

// The entry of a report with printer and dump output.
const ReportTitles* titles_of(int menu_code) {
    const ReportTitles* t = report_entry(menu_code);
    return t != nullptr && t->dump_file != nullptr ? t : nullptr;
}

template <typename Sink>
void write_titles(const ReportRun& run, const char* title, const char* sat_name, const ReportTitles& t,
                  const char* line_end, Sink sink) {
    const std::string observer = data::field_string(run.observer.name);
    const std::string partner = data::field_string(run.partner.name);
    char line[256];
    // The title is a printf format that takes satellite, observer and partner names in that order;
    // a title with fewer %s ignores the rest, and snprintf cuts a line beyond 255 characters.
    std::snprintf(line, sizeof line, title, sat_name, observer.c_str(), partner.c_str());
    sink(line);
    sink(line_end);
    sink(t.heading);
    sink(line_end);
}

void put_name(const char* name) {
    platform::set_text_color(14);
    platform::put_text(name);
    platform::set_text_color(7);
}

void write_header_row1(const ReportRun& run, const ReportTitles& t, const char* sat_name, const char* epoch_text) {
    const std::string observer = data::field_string(run.observer.name);
    const std::string partner = data::field_string(run.partner.name);
    platform::set_cursor(1, 1);
    std::string text;
    // Plain text is collected and written in one put_text, so the colour switches fall between
    // runs. Example: "FOR %O AND %P" writes "FOR ", the observer in colour 14, " AND ", then the
    // partner in 14.
    for (const char* c = t.screen_title; *c != 0; ++c) {
        // A % that is not followed by S, O or P is copied as plain text.
        if (c[0] != '%' || (c[1] != 'S' && c[1] != 'O' && c[1] != 'P')) {
            text += *c;
            continue;
        }
        platform::put_text(text.c_str());
        text.clear();
        ++c;
        put_name(*c == 'S' ? sat_name : (*c == 'O' ? observer.c_str() : partner.c_str()));
    }
    platform::put_text(text.c_str());
    platform::put_text(epoch_text);
}

void put_char_at(int row, int col, char c) {
    char s[2] = {c, 0};
    platform::put_text_at(row, col, s);
}

// The destination letters behind an accepted or rejected epoch.
void apply_destination_letters(ReportRun& run, char* buffer) {
    std::size_t len = std::strlen(buffer);
    // Letters are stripped from the end one at a time, so a trailing "FP" turns on the printer and
    // then the dump and leaves the date; the first other character ends the stripping.
    while (len > 0) {
        const char c = buffer[len - 1];
        if (c == 'T') {
            const char r = data::Qth.rotor[0];
            // T turns the rotor table on only in a menu whose traits allow it and at a station
            // whose rotor field starts with Y or y; otherwise the letter is just dropped.
            if (menu_traits(report_code(run)).rotor_letter && (r == 'Y' || r == 'y')) RotorTableOn = true;
        } else if (c == 'F') {
            // A retry after a rejected epoch keeps the open file and its titles.
            if (run.dump.on == 0) dump_on(run);
        } else if (c == 'P') {
            if (run.printer.on == 0) printer_on(run);
        } else {
            break;
        }
        buffer[--len] = 0;
    }
}

constexpr int EditRow = 9;
constexpr int LastEditColumn = 17;
constexpr int LastLetterColumn = 18;

// Edits the 18-character buffer on row 9; false when the user quit.
bool edit_epoch(char (&buffer)[19]) {
    // Editing starts in column 17, the last one the arrows reach. Column 18 is reached only by
    // typing, so the buffer index tops out at 17 and buffer[18] stays the terminator.
    int col = LastEditColumn;
    while (true) {
        platform::set_cursor(EditRow, col);
        int k = platform::read_key();
        // A 0 code marks an extended key, and its scan code follows in a second read.
        if (k == 0) {
            const int sc = platform::read_key();
            if (sc == platform::scan::Home) col = 1;
            else if (sc == platform::scan::End) col = LastEditColumn;
            else if (sc == platform::scan::Left && col > 1) --col;
            else if (sc == platform::scan::Right && col < LastEditColumn) ++col;
            continue;
        }
        // Letters are stored in capitals, and Q quits in either case.
        k = std::toupper(k);
        if (k == platform::key::Enter) return true;
        if (k == 'Q') {
            screen::RunState = screen::RunStop;
            return false;
        }
        if (k == platform::key::Backspace) {
            if (col > 1) {
                --col;
                put_char_at(EditRow, col, ' ');
                buffer[col - 1] = ' ';
            }
        } else if (k == ' ') {
            put_char_at(EditRow, col, ' ');
            buffer[col - 1] = ' ';
            // A blank moves the cursor only from columns 1 to 16, so blanks never push it into
            // column 18.
            if (col != LastEditColumn && col < LastLetterColumn) ++col;
        } else if (k == '-') {
            // A minus always goes into the first character wherever the cursor is; the cursor
            // moves only when it was in column 1.
            buffer[0] = '-';
            if (col == 1) {
                put_char_at(EditRow, 1, '-');
                ++col;
            }
        } else if (std::isalnum(k) || k == '.') {  // '.': the day-of-year form
            put_char_at(EditRow, col, static_cast<char>(k));
            buffer[col - 1] = static_cast<char>(k);
            if (col < LastLetterColumn) ++col;
        }
    }
}

}  // namespace

void reset_report_state() {
    // The run becomes a screen run with no report chosen (report -1) and every sink off.
    ReportRun& run = ScreenRun;
    run.report = -1;
    run.screen = ScreenSink{};
    run.screen.on = true;
    run.printer = PrinterSink{};
    // An open dump stream is closed here directly, without the flush check and report of dump_off.
    if (run.dump.stream != nullptr) std::fclose(run.dump.stream);
    run.dump = DumpSink{};
    run.batch = BatchSink{};
    run.observer = {};
    run.partner = {};
    std::memset(run.line, 0, sizeof run.line);
    run.windows = CityWindows{};
}

orbit::SearchControl search_control(ReportRun& run) {
    if (run.screen.on) return screen::search_control();
    orbit::SearchControl c;
    // A batch search stops when run.stopped() is true; the lambda holds the run by reference, so
    // the control must not outlive it.
    c.stop_requested = [&run] { return run.stopped(); };
    return c;
}

const char* title_satellite_name() {
    // One static buffer is shared by every call, and each call overwrites it. The name is 16 bytes
    // as stored, blanks included, and an out-of-range SatIndex gives an empty string.
    static char name[17];
    const int i = screen::SatIndex;
    if (i < 0 || i >= data::SatSlots) {
        name[0] = 0;
    } else {
        std::memcpy(name, data::SatTable[static_cast<std::size_t>(i)].name, 16);
        name[16] = 0;
    }
    return name;
}

const char* dump_file_name(int menu_code) {
    const ReportTitles* t = titles_of(menu_code);
    return t != nullptr ? t->dump_file : nullptr;
}

// True only for table entries that have a dump file.
bool has_printer_output(int menu_code) { return titles_of(menu_code) != nullptr; }

void report_problem(const char* message) { report_problem(ScreenRun, message); }

void report_problem(ReportRun& run, const char* message) {
    // Without a screen, the message goes to the batch's problem collector when there is one,
    // otherwise to stderr in printable form; either way the batch is marked failed.
    if (!run.screen.on) {
        if (run.batch.problems != nullptr) *run.batch.problems += std::string(message) + "\n";
        else std::fprintf(stderr, "%s\n", platform::printable(message).c_str());
        run.batch.failed = true;
        return;
    }
    // The screen is saved and then restored after the key, so the report shows again beneath the
    // message.
    const platform::SavedScreen saved = platform::save_screen();
    platform::full_window();
    platform::set_text_color(14);
    // The last row, or as many rows above it as the message needs, broken at
    // words; never into the last column, which would scroll the screen.
    const std::vector<std::string> rows =
        message_rows(std::string(message) + " - strike a key", platform::ScreenCols - 1);
    // Example: with 25 screen rows, a 3-row message starts at row 23; max stops a message taller
    // than the screen from starting above row 1, and the loop stops at the last row.
    int row = std::max(1, platform::ScreenRows - static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size() && row <= platform::ScreenRows; ++i, ++row) {
        platform::set_cursor(row, 1);
        platform::clear_to_eol();
        platform::put_text_at(row, 1, rows[i].c_str());
    }
    wait_any_key();
    platform::restore_screen(saved);
}

void printer_on(ReportRun& run) {
    const ReportTitles* t = titles_of(report_code(run));
    // On a report without printer output, the printer flag is cleared and nothing else happens.
    if (t == nullptr) {
        run.printer.on = 0;
        return;
    }
    std::string error;
    if (platform::printer_open(error) != 0) {
        run.printer.on = 0;
        report_problem(run, error.c_str());
        return;
    }
    run.printer.on = 1;
    // The count starts at 3 with the titles just written; page_end breaks the page once the count
    // exceeds linesPerPage.
    run.printer.line_count = 3;
    write_titles(run, t->title, title_satellite_name(), *t, "\n\r",
                 [](const char* text) { platform::printer_write(text); });
}

void printer_off(ReportRun& run) {
    run.printer.on = 0;
    // The form feed ejects the last page before the flush, and close_printer reports a close error
    // through report_problem.
    platform::printer_write("\f");
    platform::printer_flush();
    // A pipe hands the printout on when it is closed.
    close_printer(run);
}

void close_printer() { close_printer(ScreenRun); }

void close_printer(ReportRun& run) {
    std::string error;
    if (platform::printer_close(error) != 0) report_problem(run, error.c_str());
}

namespace {

void report_dump_failure(ReportRun& run, int error_number) {
    // The menu code may have changed since the dump was opened: its own name.
    const std::string message = "Dump file " + run.dump.name + " not written: " + std::strerror(error_number);
    report_problem(run, message.c_str());
}

}  // namespace

void dump_on(ReportRun& run) {
    const ReportTitles* t = titles_of(report_code(run));
    if (t == nullptr) {
        run.dump.on = 0;
        return;
    }
    std::string reason;
    // Append mode: each dump adds to the reports already in the file.
    std::FILE* f = platform::open_output_stream(t->dump_file, platform::OutputMode::Append, reason);
    if (f == nullptr) {
        run.dump.on = 0;
        const std::string message = std::string("Dump file ") + t->dump_file + " cannot be opened: " + reason;
        report_problem(run, message.c_str());
        return;
    }
    run.dump.stream = f;
    run.dump.on = 1;
    // The file's own name is kept for later error messages, which may come after the menu code has
    // changed.
    run.dump.name = t->dump_file;
    // Titles go through dump_text, so a failed title write already closes the dump and reports it.
    write_titles(run, t->title, title_satellite_name(), *t, "\n", [&run](const char* text) { dump_text(run, text); });
}

void dump_off() { dump_off(ScreenRun); }

void dump_off(ReportRun& run) {
    run.dump.on = 0;
    std::FILE* stream = run.dump.stream;
    if (stream == nullptr) return;
    // A full disk shows at the latest when the buffer is written out.
    const bool written = !std::ferror(stream) && std::fflush(stream) == 0;
    const int write_error = errno;
    const bool closed = std::fclose(stream) == 0;
    run.dump.stream = nullptr;
    if (written && closed) return;
    // When the flush succeeded the close failed, so fclose's errno is reported; otherwise the
    // write's.
    report_dump_failure(run, written ? errno : write_error);
}

void dump_text(ReportRun& run, const char* text) {
    if (run.dump.stream == nullptr) return;
    if (std::fputs(text, run.dump.stream) >= 0) return;
    // errno is taken before fclose can overwrite it.
    const int write_error = errno;
    // The report goes on without its dump.
    std::fclose(run.dump.stream);
    run.dump.stream = nullptr;
    run.dump.on = 0;
    report_dump_failure(run, write_error);
}

// The batch stream is the run's output (not ours to close): a write that
// fails ends the run. It goes to a terminal as often as to a file: a name's
// control bytes are escaped (the report's own lines are printable ASCII).
void BatchSink::text(ReportRun& run, const char* text) {
    // Only text format writes loose pieces; other row formats ignore them.
    if (format != RowFormat::Text) return;
    const std::string printable = platform::printable_lines(text);
    write(run, printable.data(), printable.size());
}

void BatchSink::write(ReportRun& run, const char* bytes, std::size_t size) {
    // After a failed write, on stays false, so later writes are dropped and only one problem is
    // reported.
    if (stream == nullptr || !on) return;
    if (std::fwrite(bytes, 1, size, stream) == size) return;
    const int write_error = errno;
    on = false;
    // A failed write stops the whole run as well as the sink.
    run.state = screen::RunStop;
    const std::string message = std::string("Writing the report failed: ") + std::strerror(write_error);
    report_problem(run, message.c_str());
}

void BatchSink::line_end(ReportRun& run) {
    if (format == RowFormat::Text) write(run, "\n", 1);
}

// The line and its end in one write; a line of the report's own printable
// ASCII is written as it is, without a copy on the heap.
void BatchSink::line(ReportRun& run, const char* text) {
    if (format != RowFormat::Text || stream == nullptr || !on) return;
    char plain[ReportLineSize + 1];
    std::size_t n = 0;
    // Characters are copied while they are printable ASCII other than a backslash, up to
    // ReportLineSize; any other byte, or a longer line, falls back to printable_lines.
    for (; text[n] != 0 && n < ReportLineSize; ++n) {
        const char c = text[n];
        if (c < ' ' || c > '~' || c == '\\') break;
        plain[n] = c;
    }
    if (text[n] == 0) {
        plain[n] = '\n';
        write(run, plain, n + 1);
        return;
    }
    std::string bytes = platform::printable_lines(text);
    bytes += '\n';
    write(run, bytes.data(), bytes.size());
}

void PrinterSink::text(ReportRun&, const char* text) {
    if (on) platform::printer_write(text);
}

void PrinterSink::line_end(ReportRun&) {
    if (!on) return;
    platform::printer_write("\n\r");
    // Each line end adds one printed line to the page count.
    ++line_count;
}

void PrinterSink::page_end(ReportRun& run, int menu_code, const char* sat_name) {
    // A page breaks only after more than linesPerPage lines, and the new page's titles set the
    // count back to 3.
    if (!on || line_count <= data::Qth.linesPerPage) return;
    const ReportTitles* t = titles_of(menu_code);
    if (t == nullptr) return;
    platform::printer_write(t->page_break);
    write_titles(run, t->page_title != nullptr ? t->page_title : t->title, sat_name, *t, "\n\r",
                 [](const char* text) { platform::printer_write(text); });
    line_count = 3;
}

void DumpSink::text(ReportRun& run, const char* text) {
    if (on) dump_text(run, text);
}

// The dump ends a line with a bare newline, the printer with "\n\r".
void DumpSink::line_end(ReportRun& run) { text(run, "\n"); }

void enter_epoch(timecal::JulianDay& epoch, char* epoch_text, std::int16_t& status) {
    // status stays 1 unless an epoch is accepted, so a quit returns 1.
    status = 1;
    while (screen::RunState != screen::RunStop) {
        platform::full_window();
        platform::clear_screen();
        screen::show_cursor();

        const std::int64_t now = platform::clock_seconds();
        const std::tm utc = platform::utc_fields(now);
        char clock_epoch[64];
        std::snprintf(clock_epoch, sizeof clock_epoch, "%02d%s%04d %02d%02d%02d", utc.tm_mday,
                      data::MonthNames[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
        // The clock's own epoch, cut to 18 characters, is the entry's default.
        std::snprintf(epoch_text, 19, "%.18s", clock_epoch);
        std::int16_t parsed = 0;
        // The default is converted first, so a quit leaves epoch and epoch_text at this clock
        // instant.
        data::text_to_julian(epoch_text, epoch, parsed, 1);
        screen::DefaultModel.step = 0.0;

        platform::print("Greenwich Mean time is %s\n", platform::clock_text(utc).c_str());
        platform::print("Local Time is %s\n", platform::clock_text(platform::local_fields(now)).c_str());
        if (!screen::running_menu().epoch_names_satellite) platform::print("\n");
        else platform::print("%s EPOCH:\n", title_satellite_name());
        platform::print("ENTER EPOCH DATE+TIME (RETURN KEEPS OLD)\n");
        platform::print("Strike the Q key to quit\n");
        platform::print("Edit date and hit return when finished\n");
        platform::put_text(epoch_text);

        char buffer[19] = {};
        // At most 16 characters seed the edit buffer; the other columns start as zeros.
        std::strncpy(buffer, epoch_text, 16);
        if (!edit_epoch(buffer)) return;

        // Destination letters are applied and removed before parsing, so an epoch ending in P
        // switches the printer on and still parses as a plain epoch.
        apply_destination_letters(ScreenRun, buffer);
        std::strcpy(epoch_text, buffer);
        data::text_to_julian(epoch_text, epoch, parsed, 0);
        // parsed 0 means accepted: the text is rewritten from the parsed Julian day, the cursor is
        // hidden and status is set to 0.
        if (parsed == 0) {
            timecal::julian_to_text(epoch, epoch_text, parsed, 1);
            screen::hide_cursor();
            status = 0;
            return;
        }
        platform::set_cursor(EditRow, 1);
        platform::print("\nError in epoch.  Should be like 02jan1987 012345 or like\n");
        platform::print("1987 005.00110011  spaces, periods, leading zeros ARE important\n");
        platform::print("Hit any key when ready and you may try again");
        // After the key the loop starts over with a fresh clock default.
        wait_any_key();
    }
}

void read_report_key() { read_report_key(ScreenRun); }

void read_report_key(ReportRun& run) {
    std::int16_t& state = run.state;
    std::int16_t& key = run.screen.subfunction_key;
    const int k = platform::read_key();
    // Of the extended keys, only the four arrows are kept, as their scan codes in subfunction_key.
    if (k == 0) {
        const int sc = platform::read_key();
        if (sc == platform::scan::Up || sc == platform::scan::Left || sc == platform::scan::Right ||
            sc == platform::scan::Down)
            key = static_cast<std::int16_t>(sc);
        return;
    }
    const bool track = menu_traits(report_code(run)).city_window_keys;
    switch (k) {
        case 'q':
        case 'Q':
            state = screen::RunStop;
            key = 1;
            return;
        case '0':
            // 0 drops from scrolling to single steps and stops the run in any other state.
            state = state == screen::RunScroll ? screen::RunSingleStep : screen::RunStop;
            return;
        case platform::key::Enter:
        case '1':
            // Enter and 1 act only at the prompt.
            if (state == screen::RunAtPrompt) state = screen::RunGoing;
            return;
        case '2':
            if (state == screen::RunAtPrompt) state = screen::RunScroll;
            return;
        case '7':
            if (state == screen::RunScroll || state == screen::RunAtPrompt || state == screen::RunToPassEnd) state = screen::RunSingleStep;
            return;
        case '8':
            // 8 and 9 work only in menus with city window keys.
            if ((state == screen::RunScroll || state == screen::RunAtPrompt) && track) state = screen::RunCityWindow;
            return;
        case '9':
            if (state == screen::RunAtPrompt && track) state = screen::RunToPassEnd;
            return;
        case 'p':
            if (run.printer.on == 0) printer_on(run);
            else printer_off(run);
            // p leaves 'c' in subfunction_key for the report after toggling the printer.
            key = 'c';
            return;
        // Only a capital F toggles the dump; a lower-case f falls to the default and is stored as
        // a key.
        case 'F':
            if (run.dump.on == 1) dump_off(run);
            else dump_on(run);
            return;
        case 'z':
        case 'Z':
            key = 'z';
            return;
        default:
            // Listed letters and the blank pass to the report in subfunction_key, and v does so
            // only in menus with the sky plot key.
            if (k != 0 && std::strchr("SsTacdfgGiorn ", k) != nullptr) key = static_cast<std::int16_t>(k);
            else if (k == 'v' && menu_traits(report_code(run)).sky_plot_key) key = 'v';
            return;
    }
}

void show_report_header(const ReportRun& run, const char* sat_name, char* epoch_text) {
    platform::clear_screen();
    platform::set_text_color(7);
    const int code = report_code(run);
    const ReportTitles* t = report_entry(code);
    if (t == nullptr) return;
    // A grid's page shows the day it begins.
    const screen::MenuTraits& traits = menu_traits(code);
    const auto day_at = static_cast<std::size_t>(traits.epoch_day_at);
    // Example: with epoch_day_at 10 and "000000", the text "02jan1987 012345" becomes "02jan1987
    // 000000". epoch_text must have room for that column, the text and a terminator.
    if (day_at > 0 && std::strlen(epoch_text) >= day_at) std::strcpy(epoch_text + day_at, traits.day_start_text);
    write_header_row1(run, *t, sat_name, epoch_text);
    platform::put_text_at(2, 1, t->screen_heading);
    // The heading row is recoloured across the full width with make_attr(0, 7, false).
    platform::recolor(2, 1, platform::ScreenCols, platform::make_attr(0, 7, false));
}

void new_screen_page(ReportRun& run, const char* sat_name, timecal::JulianDay instant) {
    // The line is reset even without a screen, so page_after_line sees a fresh page in every run.
    run.screen.line = DataTop;
    if (!run.screen.on) return;
    platform::full_window();
    char text[20];
    std::int16_t st = 0;
    timecal::julian_to_text(instant, text, st, 1);
    show_report_header(run, sat_name, text);
    // Later output is confined to the data window between DataTop and DataBottom, below the header
    // rows.
    platform::text_window(1, DataTop, platform::ScreenCols, DataBottom);
}

void show_report_line(const ReportRun& run) { show_at_line(run, run.line); }

void show_at_line(const ReportRun& run, const char* text) {
    if (!run.screen.on) return;
    // screen.line is absolute, but inside the data window DataTop is row 1.
    platform::set_cursor(run.screen.line - DataTop + 1, 1);
    platform::put_text(text);
}

void clear_report_screen(const ReportRun& run) {
    if (run.screen.on) platform::clear_screen();
}

void output_piece(ReportRun& run, const char* text) {
    // Each piece goes to every output the run lists, and each sink drops it when it is off.
    for (LineOutput* out : run.line_outputs()) out->text(run, text);
}

void output_line_end(ReportRun& run) {
    for (LineOutput* out : run.line_outputs()) out->line_end(run);
}

void output_line(ReportRun& run, const char* text) {
    for (LineOutput* out : run.line_outputs()) out->line(run, text);
}

// The printer is the one output with pages.
void page_ends_output(ReportRun& run, int menu_code, const char* sat_name) {
    run.printer.page_end(run, menu_code, sat_name);
}

namespace {

// Scrolling on the screen alone goes at a pace a person can read; output
// for the printer, a dump file or a batch run is not held back.
constexpr std::int64_t ScrollLineHundredths = 10;  // 10 lines a second

std::int64_t clock_hundredths() {
    const platform::ClockReading now = platform::clock_now();
    return now.seconds * 100 + now.hundredths;
}

}  // namespace

void pace_scrolling(ReportRun& run) {
    if (!run.screen.on || run.printer.on != 0 || run.dump.on != 0) return;
    // Only scrolling states are paced; at the prompt or in single steps the user sets the pace.
    if (run.state != screen::RunScroll && run.state != screen::RunToPassEnd) return;
    // Example: a line scrolled at 500 hundredths makes the next one wait until 510.
    const std::int64_t due = run.screen.last_scrolled + ScrollLineHundredths;
    // A key ends the wait at once; the report reads it next.
    while (clock_hundredths() < due && !platform::key_waiting()) platform::pause_step();
    // The time is taken after the wait, so a slow line does not bank time for later ones.
    run.screen.last_scrolled = clock_hundredths();
}

void scroll_data_window(ReportRun& run) {
    run.screen.line = DataBottom;
    if (!run.screen.on) return;
    pace_scrolling(run);
    platform::set_cursor(DataBottom - DataTop + 1, 1);
    // A newline on the window's bottom row scrolls the data window up one line.
    platform::put_char('\n');
}

void prompt_in_full_window(ReportRun& run) {
    if (!run.screen.on) {
        page_end_prompt(run);
        return;
    }
    // The prompt sits on row 25, outside the data window, so the full window is set for it and the
    // data window restored after.
    platform::full_window();
    page_end_prompt(run);
    platform::text_window(1, DataTop, platform::ScreenCols, DataBottom);
}

void page_after_line(ReportRun& run) {
    if (run.screen.line > DataBottom && run.state != screen::RunScroll) prompt_in_full_window(run);
    if ((run.screen.line > DataBottom && run.state == screen::RunScroll) || run.state == screen::RunSingleStep)
        scroll_data_window(run);
}

void page_end_prompt(ReportRun& run) {
    std::int16_t& state = run.state;
    if (!run.screen.on) {
        // Runs without a screen never wait: they go on as in scroll mode
        // (a run its limits stopped stays stopped).
        if (state != screen::RunStop) state = screen::RunScroll;
        return;
    }
    const bool track = menu_traits(report_code(run)).city_window_keys;
    platform::set_text_color(7);
    if (track) platform::put_text_at(25, 10, "Q=RETURN,ENTER=CONTINUE,2=SCROLL,7=STEP1,8=WINDOW,9=TO END");
    else platform::put_text_at(25, 18, "Q=RETURN,ENTER=CONTINUE,2=SCROLL,7=STEP1");
    // Each read_report_key call changes the state only for keys that are valid in the current
    // state.
    state = screen::RunAtPrompt;
    while (state == screen::RunAtPrompt) {
        read_report_key(run);
        switch (state) {
            case screen::RunStop:
            case screen::RunScroll:
            case screen::RunSingleStep:
                return;
            case screen::RunGoing:
                run.screen.line = 1;
                return;
            case screen::RunCityWindow:
                if (track) {
                    show_city_window(run);
                    // After the city window the prompt is shown again by a recursive call, so 8
                    // can be pressed any number of times.
                    page_end_prompt(run);
                    return;
                }
                state = screen::RunAtPrompt;
                break;
            case screen::RunToPassEnd:
                if (track) return;
                state = screen::RunAtPrompt;
                break;
            default:
                // Any other state the key left means the key is not valid here; the prompt keeps
                // waiting.
                state = screen::RunAtPrompt;
                break;
        }
    }
}

void show_city_window(const ReportRun& run) {
    const platform::SavedScreen saved = platform::save_screen();
    // The window area is cleared first, then the table is drawn in full-screen coordinates.
    platform::text_window(38, 4, 75, 21);
    platform::clear_window();
    platform::full_window();
    platform::set_text_color(14);
    platform::put_text_at(5, 41, "  CITY          A.O.W.   L.O.W.");
    int row = 6;
    for (int i = 0; i < CityWindowSlots; ++i) {
        const int city = data::CityGroupList[static_cast<std::size_t>(i)];
        // Empty or out-of-range entries of the group list are skipped without leaving a gap.
        if (city < 0 || city >= data::CitySlots) continue;
        const std::string name = data::field_string(data::CityTable[static_cast<std::size_t>(city)].name);
        char line[64];  // the precisions bound every field: a window text holds at most 9 characters
        std::snprintf(line, sizeof line, "%-15.16s %-7.9s  %6.9s", name.c_str(), run.windows.aow[i], run.windows.low[i]);
        platform::put_text_at(row++, 41, line);
    }
    platform::set_text_color(7);
    platform::put_text_at(25, 10, "        Strike any key to close window and continue        ");
    wait_any_key();
    platform::restore_screen(saved);
}

bool batch_allows(ReportRun& run, timecal::JulianDay instant) {
    const BatchSink& b = run.batch;
    // A screen run has no limits.
    if (!b.on) return true;
    // An instant that is no number is outside every limit.
    if (b.lines_left != 0 && (b.end_time == 0.0 || instant <= b.end_time) &&
        (b.earliest_time == 0.0 || instant >= b.earliest_time) && orbit::model_instant(instant))
        return true;
    // The model's years end: say so when lines were still to come.
    if (b.lines_left != 0 && !orbit::model_instant(instant) && !std::isnan(instant) &&
        (b.end_time == 0.0 || instant <= b.end_time))
        report_problem(run, ("No lines after the model's last year, " + std::to_string(orbit::LastModelYear)).c_str());
    // Any refused instant stops the run; an end or earliest time of 0.0 means no limit, and a
    // negative lines_left means no count limit.
    run.state = screen::RunStop;
    return false;
}

bool batch_advanced(ReportRun& run, timecal::JulianDay previous, timecal::JulianDay next) {
    // The next pass must start strictly later than the last one written, so a search that repeats
    // a pass stops the run.
    if (!run.batch.on || next > previous) return true;
    report_problem(run, "The pass search went back to a pass already written");
    run.state = screen::RunStop;
    return false;
}

void batch_count_line(ReportRun& run) {
    // A negative count means no limit; once the count reaches 0, the run stops after this line.
    if (!run.batch.on || run.batch.lines_left < 0) return;
    if (--run.batch.lines_left <= 0) run.state = screen::RunStop;
}

void wait_any_key() {
    // A 0 marks an extended key, whose scan code is read as well so it does not become the next
    // key.
    if (platform::read_key() == 0) platform::read_key();
}

void read_input_line(char* text, int size) {
    int n = 0;
    // size counts the terminator, so at most size - 1 characters are kept and later keys are
    // ignored; size must be at least 1.
    text[0] = 0;
    while (true) {
        const int k = platform::read_key();
        if (k == 0) {
            // Extended keys are read and discarded.
            platform::read_key();
            continue;
        }
        if (k == platform::key::Enter) break;
        if (k == platform::key::Backspace) {
            if (n > 0) {
                text[--n] = 0;
                platform::put_text("\b \b");
            }
            continue;
        }
        if (k >= 32 && k < 127 && n + 1 < size) {
            text[n++] = static_cast<char>(k);
            text[n] = 0;
            platform::put_char(static_cast<char>(k));
        }
    }
}

}  // namespace reports
