/*
 * Shows the station record as a form, lets the user type over it in place, and on Ins checks it
 * and writes it back. The Fields table and Layout define where each field sits and how wide it is
 * for the form engine. station_value_text turns data::Qth into the text of each row.
 * read_back_station goes the other way, parsing the screen rows into a copy of the record.
 * write_form swaps the checked copy into data::Qth, writes the file and then calls
 * screen::after_station_write. A failed write restores the old record. The Form struct holds the
 * screen and the leave and written flags that end edit_station's key loop and give its result.
 */
#include "editors/station_editor.h"

#include <limits>

#include "data/tables.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/session.h"
#include "screen/program_services.h"

namespace editors {

namespace {

constexpr int ValueColumn = 40;
constexpr int MessageRow = 23;
constexpr int MessageClear = 68;
constexpr int CallRow = 5;
constexpr int LinesRow = 10;
constexpr int UpColorRow = 18;
constexpr int DownColorRow = 19;

// Rows 5 and 6 take every character; the call is read over 17 columns, the
// other rows over 25.
constexpr const char* Plain = ":,.-+";
// The rows here must match the cases of station_value_text and the rows read_back_station reads.
// Every row except row 5 is read over 25 columns.
constexpr FormField Fields[] = {
    {5, "Call/Name:", 17, nullptr, false},
    {6, "Latitude N.:", 25, nullptr, false},
    {7, "Longitude W.:", 25, Plain, false},
    {8, "Height Mtr.:", 25, Plain, false},
    {9, "CH. AN.:", 25, Plain, false},
    {10, "Lines/Page:", 25, Plain, false},
    {11, "Time Zone:", 25, Plain, false},
    {12, "Com Port0:", 25, Plain, false},
    {13, "Com Port1:", 25, Plain, false},
    {14, "Rotor:", 25, Plain, false},
    {15, "Graphics:", 25, Plain, false},
    {16, "Satellite Group:", 25, Plain, false},
    {17, "City Group:", 25, Plain, false},
    {18, "Up Color:", 25, Plain, false},
    {19, "Downcolor:", 25, Plain, false},
};

// Typing reaches 25 value columns, the arrows and the reverse video 17.
constexpr FormLayout Layout{Fields, 20, ValueColumn, 25, 17, 17, 27};

constexpr FormTexts Texts{station_text::Title, station_text::Subtitle, station_text::Help1, station_text::Help2};

constexpr const char* NumberCharacters = "0123456789.-+eE";

struct RowCheck {
    int row;
    NumberCheck check;
    const char* shown;  // the row's format on the form
};

// The position rows, read first 15 characters each, in screen order. The
// place's limits are the ones start-up holds a station to; a value must
// also pass as the form shows it again.
constexpr RowCheck PositionRows[] = {
    {6, {NumberCharacters, false, data::LatitudeLimit.low, data::LatitudeLimit.high, true, station_text::Latitude}, "%-10.6lf"},
    {7, {NumberCharacters, false, 0.0, 360.0, false, station_text::Longitude}, "%-10.6lf"},
    {8, {NumberCharacters, false, data::HeightLimit.low, data::HeightLimit.high, true, station_text::Height}, "%-7.1lf"},
    {9, {NumberCharacters, false, 1.0, 10.0, true, station_text::ChangeAngle}, "%-2.0lf"},
};
// The lines range 1 to 999 matches the message's ">0 & <1000"; colours run from 0 to 15.
constexpr NumberCheck LinesCheck{nullptr, true, 1.0, 999.0, true, station_text::LinesPerPage};
constexpr NumberCheck ColorCheck{nullptr, true, 0.0, 15.0, true, station_text::Color};

// A group letter as the form shows it: the "every record" group 0 as a blank.
std::string group_text(char group) { return std::string(1, group == 0 ? ' ' : group); }

// leave ends the loop in edit_station. written is edit_station's result and is set only after a
// successful file write.
struct Form {
    screen::Session& session;
    FormScreen screen{Layout};
    bool leave = false;
    bool written = false;
};

// The current row is repainted after all values are drawn, so it is the last thing drawn.
void draw_values(Form& form) {
    for (const FormField& f : Fields) form.screen.show_value(f.row, station_value_text(data::Qth, f.row));
    form.screen.paint_row(form.screen.row());
}

// Ins: the record changes only when every field is valid; the file is then
// written and the start-up work repeated.
void write_form(Form& form) {
    // The read-back works on a copy, so a bad row leaves data::Qth untouched; the message is shown
    // and the cursor goes to the bad row at column 0.
    data::QthRecord work = data::Qth;
    FormCheck check = read_back_station(form.screen.read_rows(), work);
    if (check.row != 0) {
        form.screen.show_message(MessageRow, MessageClear, check.message, false);
        form.screen.make_current(check.row, 0);
        return;
    }
    // leave is set before the write, so the form closes whether the write succeeds or fails.
    form.leave = true;
    // write_qth_file takes no record, so data::Qth must hold the new values during the write;
    // before is what a failed write restores.
    const data::QthRecord before = data::Qth;
    data::Qth = work;
    std::string error;
    if (const int status = data::write_qth_file(error); status != 0) {
        data::Qth = before;
        show_write_failure(data::QthFileName, error);
        // Another program's station is the one to show and use now.
        if (status == data::FileChangedOnDisk && screen::after_station_write(form.session) != 0)
            platform::fatal_exit(1, "Malloc failed: Cannot allocate memory\n", true);
        return;
    }
    form.written = true;
    if (screen::after_station_write(form.session) != 0)
        platform::fatal_exit(1, "Malloc failed: Cannot allocate memory\n", true);
}

void handle_key(Form& form, int key) {
    // A key of 0 is a prefix, and the next read_key gives the scan code. Moves come first; Del and
    // Ins act only when move did not take the scan. The cursor is placed again afterwards because
    // write_form may have made another row current.
    if (key == 0) {
        int scan = platform::read_key();
        if (!form.screen.move(scan)) {
            if (scan == platform::scan::Del) form.leave = true;
            else if (scan == platform::scan::Ins) write_form(form);
        }
        form.screen.place_cursor();
        return;
    }
    if (key == platform::key::Backspace) {
        form.screen.backspace();
        return;
    }
    // Enter blanks the rest of the row out to the layout's blank column before going to the next
    // row.
    if (key == platform::key::Enter) {
        form.screen.blank_rest();
        form.screen.enter_next();
        return;
    }
    form.screen.type(key);
}

}  // namespace

std::string station_value_text(const data::QthRecord& r, int row) {
    switch (row) {
    case 5: return padded(field_text(r.call), 15);
    case 6: return formatted("%-10.6lf", r.latitude);
    case 7: return formatted("%-10.6lf", r.longitude);
    case 8: return formatted("%-7.1lf", r.height);
    case 9: return formatted("%-2.0lf", r.changeAngle);
    case 10: return formatted_int("%-3ld", r.linesPerPage);
    case 11: return padded(field_text(r.timeZone), 7);
    case 12: return padded(field_text(r.comPort0), 19);
    case 13: return padded(field_text(r.comPort1), 19);
    case 14: return padded(field_text(r.rotor), 5);
    case 15: return padded(field_text(r.graphics), 3);
    // Group 0 is shown as a blank, and read_back_station turns an empty row back into 0, so the
    // value survives a redraw and read-back.
    case 16: return group_text(r.satGroup);
    case 17: return group_text(r.cityGroup);
    case 18: return formatted_int("%ld", r.upColor);
    case 19: return formatted_int("%ld", r.downColor);
    default: return "";
    }
}

FormCheck read_back_station(const FormRows& rows, data::QthRecord& record) {
    data::QthRecord work = record;
    auto row_text = [&](int row) { return strip_blanks(rows[static_cast<std::size_t>(row)]); };

    // The call takes the first 10 characters with no check, so row 5 can never fail.
    data::set_field(work.call, first_chars(row_text(CallRow), 10).c_str());

    // The position rows are checked in screen order, and the first failure returns at once, so
    // later rows are not reported. The switch depends on PositionRows holding only rows 6 to 9,
    // with row 9 falling to default.
    for (const RowCheck& check : PositionRows) {
        double value = 0.0;
        if (!check_shown_number(check.check, check.shown, first_chars(row_text(check.row), 15), value))
            return {check.row, check.check.message};
        switch (check.row) {
        case 6: work.latitude = value; break;
        case 7: work.longitude = value; break;
        case 8: work.height = value; break;
        default: work.changeAngle = value; break;
        }
    }

    double lines = 0.0;
    // The lines row is read over 19 characters. The cast to int16 drops any fraction the check
    // lets through.
    if (!check_number(LinesCheck, first_chars(row_text(LinesRow), 19), lines)) return {LinesRow, LinesCheck.message};
    work.linesPerPage = static_cast<std::int16_t>(lines);

    // Each text field is upper-cased and cut to the same width station_value_text pads it to: 7,
    // 19, 19, 5 and 3.
    data::set_field(work.timeZone, upper_cased(first_chars(row_text(11), 7)).c_str());
    data::set_field(work.comPort0, upper_cased(first_chars(row_text(12), 19)).c_str());
    data::set_field(work.comPort1, upper_cased(first_chars(row_text(13), 19)).c_str());
    data::set_field(work.rotor, upper_cased(first_chars(row_text(14), 5)).c_str());
    data::set_field(work.graphics, upper_cased(first_chars(row_text(15), 3)).c_str());
    // Only the first character of a group row counts, and an empty row gives group 0.
    work.satGroup = row_text(16).empty() ? 0 : row_text(16)[0];
    work.cityGroup = row_text(17).empty() ? 0 : row_text(17)[0];

    // Both colours are read; a bad one is reported after the other, and the
    // last bad row is the one shown.
    FormCheck colour_check;
    // A valid colour is stored in work even when the other colour fails, but work is dropped on
    // return.
    for (int row : {UpColorRow, DownColorRow}) {
        double colour = 0.0;
        if (!check_number(ColorCheck, row_text(row), colour)) {
            colour_check = {row, ColorCheck.message};
            continue;
        }
        (row == UpColorRow ? work.upColor : work.downColor) = static_cast<std::uint16_t>(colour);
    }
    if (colour_check.row != 0) return colour_check;

    // The caller's record is assigned only here, so any earlier return leaves it as it was.
    record = work;
    return {};
}

bool edit_station(screen::Session& session) {
    Form form{session};
    form.screen.draw_frame(Texts);
    draw_values(form);
    screen::show_cursor();
    // Editing starts on the first station row at column 0.
    form.screen.make_current(StationFirstRow, 0);
    while (!form.leave) handle_key(form, platform::read_key());
    return form.written;
}

// The result of edit_station is not used; the full window and the hidden cursor are restored for
// the menu that follows.
void station_editor(screen::Session& session) {
    edit_station(session);
    platform::full_window();
    screen::hide_cursor();
}

}  // namespace editors
