// The report frame shared by the tabular reports and the real-time
// displays: epoch entry with its destination letters, titles and screen
// headers, screen pages, the key handler, the page-end prompt, the city
// window, and the output of a line to screen, printer and dump file.
#pragma once

#include <cstdint>

#include "data/records.h"
#include "screen/report_run.h"
#include "time/julian.h"

namespace reports {

// Menu codes of the functions with printer and dump output.
constexpr int ScheduleCode = 0, TrackCode = 1, MutualWindowCode = 2, EqxApogeeCode = 8, VisualCode = 9;

constexpr int DataTop = 3, DataBottom = 24;  // the data window's screen rows
constexpr double DegreesToRadians = 0.01745329252;

// Epoch entry; status 0 on success. Does nothing when RunState is 0.
void enter_epoch(timecal::JulianDay& epoch, char* epoch_text, std::int16_t& status);
// Reads one key (waiting) and applies the key table to the run (the
// screen's run when none is given).
void read_report_key(ReportRun& run);
void read_report_key();
// Rows 1 and 2 of the running report's screen.
void show_report_header(const ReportRun& run, const char* sat_name, char* epoch_text);
// The prompt on row 25; waits until a key moves the run's state away from
// 5. A run without a screen never waits: it goes on as in scroll mode.
void page_end_prompt(ReportRun& run);
// The track report's window of the group cities' AOW/LOW times.
void show_city_window(const ReportRun& run);

// The running report's titles and dump file name (nullptr: no such output).
const char* dump_file_name(int menu_code);
bool has_printer_output(int menu_code);
// Destination switches as the key handler and the epoch entry use them.
// A destination that cannot be opened shows a message and stays off.
void printer_on(ReportRun& run);
void printer_off(ReportRun& run);
void dump_on(ReportRun& run);
// Closes the dump file; a write that failed is reported (report_problem).
void dump_off(ReportRun& run);
void dump_off();
// Writes text to the dump file. A write that fails closes the dump with a
// message and the report goes on without it.
void dump_text(ReportRun& run, const char* text);
// Closes the printer stream; a failed write or printer command is reported.
void close_printer(ReportRun& run);
void close_printer();

// Top of a report loop when the screen line is 1: header for `instant` and
// the data window, the screen line on the window's first row.
void new_screen_page(ReportRun& run, const char* sat_name, timecal::JulianDay instant);
// The whole line of the run on the screen at its screen line.
void show_report_line(const ReportRun& run);
// Text on the screen at the start of the run's screen line.
void show_at_line(const ReportRun& run, const char* text);
// A piece (or whole line) to the printer, the dump file and the batch
// stream when on; the line end "\n\r" / "\n" (printer line count + 1).
void output_piece(ReportRun& run, const char* text);
void output_line_end(ReportRun& run);
// A whole line and its end to each of them.
void output_line(ReportRun& run, const char* text);
// After a report line: every output's new page when its page is full (the
// printer's page title from the report's titles, showing sat_name).
void page_ends_output(ReportRun& run, int menu_code, const char* sat_name);
// Scroll the data window one row and put the screen line on its last row.
void scroll_data_window(ReportRun& run);
// Waits, in scroll mode on the screen alone, until the next line is due
// (10 lines a second); a key ends the wait. Every report's scrolling goes
// through it.
void pace_scrolling(ReportRun& run);
// Sets the window to the full screen, prompts, sets the data window again.
void prompt_in_full_window(ReportRun& run);
// The screen's paging after a line: the prompt on a full page (unless
// scrolling), the scroll of a full window when scrolling or stepping.
void page_after_line(ReportRun& run);
// The screen is cleared (a run on the screen only).
void clear_report_screen(const ReportRun& run);

// Wait for a key and discard it (an extended key's second code too).
void wait_any_key();
// Reads a line of typed input with echo into text (size bytes, NUL
// terminated); Enter ends it, Backspace removes the last character.
void read_input_line(char* text, int size);
// A message that needs the user's attention: on the screen with a wait for
// a key, or into the batch sink's problems.
void report_problem(ReportRun& run, const char* message);
void report_problem(const char* message);

// Batch limits: false (and the run stopped) for a line past the end time,
// before the earliest time or at an instant that is no number;
// counting a written line stops the run when the count is reached.
bool batch_allows(ReportRun& run, timecal::JulianDay instant);
void batch_count_line(ReportRun& run);
// Batch runs: false (with a message, the run stopped) when the next pass
// does not come after the previous one, so that a run always moves on.
bool batch_advanced(ReportRun& run, timecal::JulianDay previous, timecal::JulianDay next);

// The satellite name of titles: the name of SatTable[SatIndex].
const char* title_satellite_name();

}  // namespace reports
