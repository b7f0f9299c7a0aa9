// The report frame shared by the tabular reports and the real-time
// displays: epoch entry with its destination letters, titles and screen
// headers, screen pages, the key handler, the page-end prompt, the city
// window, and the output of a line to screen, printer and dump file.
#pragma once

#include <cstdint>

#include "data/records.h"
#include "time/julian.h"

namespace reports {

// Menu codes of the functions with printer and dump output.
constexpr int ScheduleCode = 0, TrackCode = 1, MutualWindowCode = 2, EqxApogeeCode = 8, VisualCode = 9;

constexpr int DataTop = 3, DataBottom = 24;  // the data window's screen rows
constexpr double DegreesToRadians = 0.01745329252;

// Epoch entry; status 0 on success. Does nothing when RunState is 0.
void enter_epoch(timecal::JulianDay& epoch, char* epoch_text, std::int16_t& status);
// Reads one key (waiting) and applies the key table.
void read_report_key();
// Rows 1 and 2 of the running report's screen.
void show_report_header(const char* sat_name, char* epoch_text);
// The prompt on row 25; waits until a key moves RunState away from 5.
void page_end_prompt();
// The track report's window of the group cities' AOW/LOW times.
void show_city_window();

// The running report's titles and dump file name (nullptr: no such output).
const char* dump_file_name(int menu_code);
bool has_printer_output(int menu_code);
// Destination switches as the key handler and the epoch entry use them.
// A destination that cannot be opened shows a message and stays off.
void printer_on();
void printer_off();
void dump_on();
// Closes the dump file; a write that failed is reported (report_problem).
void dump_off();
// Writes text to the dump file. A write that fails closes the dump with a
// message and the report goes on without it (a batch run ends).
void dump_text(const char* text);
void report_dump_failure(int error_number);
// Closes the printer stream; a failed write or printer command is reported.
void close_printer();

// Top of a report loop when ScreenLineCount is 1: header for ModelTime and
// the data window.
void new_screen_page(const char* sat_name);
// The whole line in ReportLine on the screen at row ScreenLineCount.
void show_report_line();
// A piece (or whole line) to the printer and the dump file when on; the
// line end "\n\r" / "\n" (PrinterLineCount + 1).
void output_piece(const char* text);
void output_line_end();
// Scroll the data window one row and put ScreenLineCount on its last row.
void scroll_data_window();
// Sets the window to the full screen, prompts, sets the data window again.
void prompt_in_full_window();

// Wait for a key and discard it (an extended key's second code too).
void wait_any_key();
// Reads a line of typed input with echo into text (size bytes, NUL
// terminated); Enter ends it, Backspace removes the last character.
void read_input_line(char* text, int size);
// A message that needs the user's attention: on the screen with a wait for
// a key, or on the error output in batch runs.
void report_problem(const char* message);

// Batch limits: false (and RunState 0) for a line past the end time, before
// the earliest time or at an instant that is no number;
// counting a written line sets RunState 0 when the count is reached.
bool batch_allows(timecal::JulianDay instant);
void batch_count_line();
// Batch runs: false (with a message, RunState 0) when the next pass does not
// come after the previous one, so that a run always moves on.
bool batch_advanced(timecal::JulianDay previous, timecal::JulianDay next);

// The satellite name of titles: the name of SatTable[SatIndex].
const char* title_satellite_name();

}  // namespace reports
