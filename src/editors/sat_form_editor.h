// The satellite form editor: every field of one SatRecord as one line of
// text, typed over in place, read back from the screen and validated on Ins.
#pragma once

#include <array>
#include <string>

#include "data/records.h"
#include "editors/form_engine.h"
#include "screen/session.h"

namespace editors {

constexpr int FormFirstRow = 4;
constexpr int FormLastRow = 23;
constexpr int FormEpochRow = 6;
constexpr int FormDayRow = 7;  // the epoch as year and day of year; not a field of its own
constexpr int FormValueColumn = 40;
constexpr int FormValueWidth = 25;
// The mode text holds up to 39 characters; its row is wide enough for all
// of them, so that writing the form never cuts it.
constexpr int FormModeRow = 20;
constexpr int FormModeWidth = 39;
constexpr int FormBlankWidth = 27;  // Enter blanks to this value column

namespace form_text {
constexpr const char* Title = "OBRA's KORMELIN 5.0";
constexpr const char* Subtitle = "Keplerian Data Editor";
constexpr const char* Help1 = "Move by cursor, home and end keys. Hit Enter Key After New Epoch.";
constexpr const char* Help2 = "Ins=write changes, Del=Quit,^D=delete sat, PGUP=Next Sat, PGDN=Previous Sat";
constexpr const char* DateError = "error in date string, try again";
constexpr const char* WriteFailed = write_failure_text::Start;
constexpr const char* WriteFailedEnd = write_failure_text::End;
}  // namespace form_text

// Width of a row's value field.
int form_row_width(int row);
// Label of a row ("" for row 7).
const char* form_label(int row);
// The value text a row shows for a record (rows 4 to 23).
std::string form_value_text(const data::SatRecord& record, int row);

// Reads the form's rows (4 to 23 used, FormRows of the form engine) back:
// row 0 when every field is valid (the record then holds the new values),
// else the first bad row and its message (the record is unchanged).
FormCheck read_back_form(const FormRows& rows, data::SatRecord& record);

// Screen side. The form for the slot, keys until Del or Ins; returns true
// when the form was written. `slot` follows PgUp and PgDn.
bool edit_satellite_form(screen::Session& session, int& slot);

// Function 1 of the keplerian editor menu: selection menu, form, again
// until the selection menu is quit.
void satellite_form_editor(screen::Session& session);

}  // namespace editors
