/*
 * Edits one satellite record at a time in a full-screen form. The Fields table of twenty rows
 * drives FormScreen, which draws the form and takes keys. form_value_text turns a record into row
 * texts, and read_back_form turns row texts back into a record. A Form holds a working copy of the
 * slot; keys change only the screen until Ins reads every row back, checks it, stores the copy in
 * SatTable and writes the satellite file. PgUp and PgDn load another occupied slot and drop any
 * typing; Ctrl-D blanks the text rows and marks the slot's status unknown; Del leaves.
 * satellite_form_editor repeats a selection and the form until the selection is stopped.
 */
#include "editors/sat_form_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/date_text.h"
#include "editors/element_import.h"
#include "data/element_readers.h"
#include "orbit/element_check.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"
#include "screen/program_services.h"
#include "data/tables.h"
#include "time/julian.h"

namespace editors {

namespace {

// Epochs shown as dates: after 0 January of year 0, before 1 January 10000.
// The others (an empty slot's 0.0) show as zeros on both epoch rows, in
// forms that both read back as 0 January of year 0.
constexpr double FirstShownEpoch = 1721058.5;  // 0 January of year 0
constexpr double EndShownEpoch = 5373484.5;    // 1 January 10000
// Both bounds are excluded, so an epoch exactly at FirstShownEpoch is not shown as a date.
bool shown_as_date(double epoch) { return epoch > FirstShownEpoch && epoch < EndShownEpoch; }

// Rows 4 to 6 take every character, the frequency rows also , and / (the
// uplink after the downlink: "B145.9600/-435.8800"); row 7 is
// reached only through Enter on row 6.
constexpr const char* Plain = ".-+";
// The row with no label is the day-of-year row. Up, Down and Enter step over it, yet it is what
// read_back_form turns into the epoch.
constexpr FormField Fields[] = {
    {4, "Satellite Name:", FormValueWidth, nullptr, false},
    {5, "Satellite ID:", FormValueWidth, nullptr, false},
    {6, "Epoch:", FormValueWidth, nullptr, false},
    {7, "", FormValueWidth, Plain, true},
    {8, "Inclination:", FormValueWidth, Plain, false},
    {9, "RAAN:", FormValueWidth, Plain, false},
    {10, "Eccentricity:", FormValueWidth, Plain, false},
    {11, "Arg of Peri:", FormValueWidth, Plain, false},
    {12, "Mean Anomaly:", FormValueWidth, Plain, false},
    {13, "Mean Motion:", FormValueWidth, Plain, false},
    {14, "Drag (Ndot):", FormValueWidth, Plain, false},
    {15, "Freq String(1):", FormValueWidth, ".-+,/", false},
    {16, "Freq String(2):", FormValueWidth, ".-+,/", false},
    {17, "Bahn Lat:", FormValueWidth, Plain, false},
    {18, "Bahn Long:", FormValueWidth, Plain, false},
    {19, "Orbit Rev:", FormValueWidth, Plain, false},
    {FormModeRow, "Mode String:", FormModeWidth, Plain, false},
    {21, "Stab. Type:", FormValueWidth, Plain, false},
    {22, "Mode Type:", FormValueWidth, Plain, false},
    {23, "Group(s):", FormValueWidth, Plain, false},
};

// The three zero widths mean typing, marking and arrows reach each row's own width.
constexpr FormLayout Layout{Fields, 20, FormValueColumn, 0, 0, 0, FormBlankWidth};

constexpr FormTexts Texts{form_text::Title, form_text::Subtitle, form_text::Help1, form_text::Help2};

// Any other character fails before conversion; for example "12a" is refused.
constexpr const char* NumberCharacters = "0123456789.-+eE";

struct RowCheck {
    int row;
    NumberCheck check;
};

// Numeric rows in screen order with their valid ranges.
constexpr RowCheck NumericRows[] = {
    {8, {NumberCharacters, false, 0.0, 360.0, false, "error in inclination, try again"}},
    {9, {NumberCharacters, false, 0.0, 360.0, false, "error in right ascension of ascending node (RAAN), try again"}},
    {10, {NumberCharacters, false, 0.0, 1.0, false, "error in eccentricity, try again"}},
    {11, {NumberCharacters, false, 0.0, 360.0, false, "error in argument of perigee, try again"}},
    {12, {NumberCharacters, false, 0.0, 360.0, false, "error in Mean Anomaly, try again"}},
    {13, {NumberCharacters, false, 0.5, 17.5, true, "error in Mean Motion, try again"}},
    {14, {NumberCharacters, false, -0.1, 0.1, true, "error in drag, try again"}},
    {17, {NumberCharacters, false, -90.0, 90.0, true, "error in Bahn lat., try again"}},
    {18, {NumberCharacters, false, 0.0, 360.0, false, "error in Bahn long., try again"}},
    {19, {NumberCharacters, true, 0.0, 2147483647.0, true, "error in revolution #, try again"}},
    {21, {NumberCharacters, true, 0.0, 1.0, true, "error in stabilization type., try again"}},
    {22, {NumberCharacters, true, 0.0, 1.0, true, "error in mode type., try again"}},
};

// The epoch's year and day of year, as row 7 shows it.
std::string day_of_year_text(double epoch) {
    if (!shown_as_date(epoch)) return "0000 000.00000000";
    char date[32];
    std::int16_t status = 1;
    timecal::julian_to_text(epoch, date, status, 1);
    char year_start_text[32];
    // Builds day 0 of the epoch's year in the same year-and-day form, converts it back, and
    // subtracts. An epoch 32.25 days after that day 0 shows "032.25000000".
    std::snprintf(year_start_text, sizeof year_start_text, "%.4s 000.000000", date + 5);
    timecal::JulianDay year_start = 0.0;
    data::text_to_julian(year_start_text, year_start, status, 1);
    char text[64];
    std::snprintf(text, sizeof text, "%.4s %012.8lf", date + 5, epoch - year_start);
    return text;
}

std::string date_text(double epoch) {
    // An empty slot's zero shows as the zero date; any other epoch without a
    // date says so.
    if (!shown_as_date(epoch)) return epoch == 0.0 || epoch == FirstShownEpoch ? "00JAN0000 000000" : "invalid";
    char date[32];
    std::int16_t status = 1;
    timecal::julian_to_text(epoch, date, status, 1);
    return date;
}

// ---- the screen ---------------------------------------------------------

struct Form {
    screen::Session& session;
    // Holds a reference to the constant Layout, which outlives every Form.
    FormScreen screen{Layout};
    data::SatRecord work{};
    int slot = 0;
    bool leave = false;
    // Becomes true only after the satellite file has been written.
    bool written = false;
};

void draw_values(Form& form) {
    // Every row is redrawn from the working copy, then the current row is marked again.
    for (const FormField& f : Fields) form.screen.show_value(f.row, form_value_text(form.work, f.row));
    form.screen.paint_row(form.screen.row());
}

void load_slot(Form& form, int slot) {
    form.slot = slot;
    // A copy: SatTable stays untouched until Ins succeeds.
    form.work = data::SatTable[static_cast<std::size_t>(slot)];
}

void convert_epoch_row(Form& form) {
    std::string text = strip_blanks(form.screen.read_row(FormEpochRow));
    std::int16_t status = 1;
    timecal::JulianDay epoch = form.work.epoch;
    // status starts at 1 and must come back 0. On failure, work.epoch keeps its old value and the
    // cursor stays on the date row.
    data::text_to_julian(text.data(), epoch, status, 0);
    if (status != 0) {
        form.screen.show_message(23, platform::ScreenCols, form_text::DateError, true);
        form.screen.place_cursor();
        return;
    }
    form.work.epoch = epoch;
    // Both rows are rewritten from the converted epoch, so the typed date reappears in the form's
    // own layout.
    for (int row : {FormEpochRow, FormDayRow}) form.screen.show_value(row, form_value_text(form.work, row));
    // next_row steps over the day-of-year row.
    form.screen.make_current(form.screen.next_row(FormEpochRow), 0);
}

void press_enter(Form& form) {
    // Blanks after the cursor first, so the rest of a longer old date is not read as part of the
    // new one.
    form.screen.blank_rest();
    if (form.screen.row() == FormEpochRow) {
        convert_epoch_row(form);
        return;
    }
    form.screen.enter_next();
}

void delete_satellite(Form& form) {
    // The status changes in the table at once; the record itself changes only when Ins succeeds.
    data::SatStatus[static_cast<std::size_t>(form.slot)] = data::StatusUnknown;
    form.work.name[0] = 0;
    form.work.modeText[0] = 0;
    form.work.freqText[0] = 0;
    form.work.groups[0] = 0;
    // Ins reads the screen, so the name, ID, both frequency rows, the mode row and the groups row
    // are blanked there too. The numeric rows keep their values.
    for (int row : {4, 5, 15, 16, 20}) FormScreen::put_cells(row, FormValueColumn, std::string(18, ' '));
    FormScreen::put_cells(23, FormValueColumn, std::string(8, ' '));
    form.screen.make_current(FormFirstRow, 0);
}

// PgUp (step -1) and PgDn (+1): the next occupied slot, wrapping. With no
// occupied slot at all the form stays as it is.
void step_slot(Form& form, int step) {
    int slot = form.slot;
    for (int n = 0; n < data::SatSlots; ++n) {
        // Adding SatSlots keeps the sum non-negative, so from slot 0 a step of -1 gives SatSlots -
        // 1. At most SatSlots steps are taken; with one occupied slot the loop returns to it and
        // reloads it.
        slot = (slot + step + data::SatSlots) % data::SatSlots;
        if (!data::is_empty(data::SatTable[static_cast<std::size_t>(slot)])) {
            load_slot(form, slot);
            form.screen.set_current(FormFirstRow, 0);
            draw_values(form);
            form.screen.place_cursor();
            return;
        }
    }
}

void write_form(Form& form) {
    // Set first and cleared only when a check fails, so a failed write still ends the form.
    form.leave = true;
    FormRows rows = form.screen.read_rows();
    FormCheck check = read_back_form(rows, form.work);
    if (check.row != 0) {
        form.leave = false;
        // A bad epoch is reported on row 5 with the cursor left in place. Any other bad row gets
        // its message on row 23 and becomes the current row.
        if (check.row == FormDayRow) {
            form.screen.show_message(5, 0, check.message, true);
            form.screen.place_cursor();
        } else {
            form.screen.show_message(23, platform::ScreenCols, check.message, true);
            form.screen.make_current(check.row, 0);
        }
        return;
    }
    // The table is changed before writing. After a failed write, reload_tables puts it back from
    // the file.
    data::SatTable[static_cast<std::size_t>(form.slot)] = form.work;
    std::string error;
    if (data::write_sat_file(error) == 0) {
        form.session.editors.KepfileChanged = true;
        form.written = true;
    } else {
        platform::clear_screen();
        platform::set_text_color(7);
        platform::put_text_at(1, 1, (std::string(form_text::WriteFailed) + data::SatFileName + ": " + error +
                                     form_text::WriteFailedEnd)
                                        .c_str());
        platform::read_key();
    }
    reload_tables(form.session);
}

void handle_extended(Form& form, int scan) {
    // Movement keys are tried first; only the remaining scan codes reach the switch.
    if (!form.screen.move(scan)) {
        switch (scan) {
        case platform::scan::PgUp: step_slot(form, -1); break;
        case platform::scan::PgDn: step_slot(form, +1); break;
        case platform::scan::Del: form.leave = true; break;
        case platform::scan::Ins: write_form(form); break;
        default: break;
        }
    }
    form.screen.place_cursor();
}

void handle_key(Form& form, int key) {
    // Any message is removed before the key acts, so the saved row comes back before typing
    // touches it.
    form.screen.take_back_message();
    if (key == 0) {
        handle_extended(form, platform::read_key());
        return;
    }
    if (key == platform::key::Backspace) {
        form.screen.backspace();
        return;
    }
    if (key == platform::key::Enter) {
        press_enter(form);
        return;
    }
    if (key == platform::key::CtrlD) {
        delete_satellite(form);
        return;
    }
    form.screen.type(key);
}

}  // namespace

// Only the mode row has its own width.
int form_row_width(int row) { return row == FormModeRow ? FormModeWidth : FormValueWidth; }

const char* form_label(int row) {
    for (const FormField& f : Fields)
        if (f.row == row) return f.label;
    // A row not in the table has no label.
    return "";
}

std::string form_value_text(const data::SatRecord& r, int row) {
    std::string freq = field_text(r.freqText);
    switch (row) {
    case 4: {
        std::string name = field_text(r.name);
        name.resize(std::max<std::size_t>(name.size(), 15), ' ');
        return name;
    }
    case 5: {
        std::string id = field_text(r.satId);
        id.resize(std::max<std::size_t>(id.size(), 20), ' ');
        return id;
    }
    case 6: return date_text(r.epoch);
    case 7: return day_of_year_text(r.epoch);
    case 8: return formatted("%-10.6lf", r.inclination);
    case 9: return formatted("%-10.6lf", r.raan);
    case 10: return formatted("%-9.7lf", r.eccentricity);
    case 11: return formatted("%-10.6lf", r.argPerigee);
    case 12: return formatted("%-10.6lf", r.meanAnomaly);
    case 13: return formatted("%-11.8lf", r.meanMotion);
    case 14: return formatted("%-11.9lf", r.drag);
    case 15: {
        // A 30-character text shows its first 24 characters on row 15 and the other 6 on row 16,
        // both padded to 24.
        std::string part = first_chars(freq, 24);
        part.resize(24, ' ');
        return part;
    }
    case 16: {
        std::string part = freq.size() > 24 ? freq.substr(24, 24) : std::string();
        part.resize(24, ' ');
        return part;
    }
    case 17: return formatted("%-10.6lf", r.bahnLat);
    case 18: return formatted("%-10.6lf", r.bahnLong);
    case 19: return formatted_int("%-6ld", r.orbitRev);
    case 20: return field_text(r.modeText);
    case 21: return formatted_int("%-ld", r.stabType);
    case 22: return formatted_int("%-ld", r.modeType);
    case 23: {
        std::string groups = field_text(r.groups);
        groups.resize(std::max<std::size_t>(groups.size(), 7), ' ');
        return groups;
    }
    default: return "";
    }
}

FormCheck read_back_form(const FormRows& rows, data::SatRecord& record) {
    // Works on a copy. The caller's record changes only when every check passes.
    data::SatRecord work = record;
    auto row_text = [&](int row) { return strip_blanks(rows[static_cast<std::size_t>(row)]); };
    // The name is cut to 15 columns, the ID to 19 and the groups to 7, before blanks are stripped.
    data::set_field(work.name, strip_blanks(first_chars(rows[4], 15)).c_str());
    data::set_field(work.satId, strip_blanks(first_chars(rows[5], 19)).c_str());
    data::set_field(work.groups, strip_blanks(first_chars(rows[23], 7)).c_str());

    // The epoch comes from the day-of-year row. The date row reaches the epoch only through Enter,
    // which rewrites this row.
    std::string epoch_text = row_text(FormDayRow);
    std::int16_t status = 1;
    timecal::JulianDay epoch = work.epoch;
    data::text_to_julian(epoch_text.data(), epoch, status, 0);
    if (status != 0) return {FormDayRow, form_text::DateError};
    work.epoch = epoch;

    // The frequency text is shown as two rows of 24 characters. Blanks at
    // the end of the first row belong inside the text when the second row
    // goes on, so it keeps its 24 columns. The rows hold 25 columns each and
    // the field 48 characters: a longer joined text keeps its first 48.
    std::string first = row_text(15);
    std::string second = row_text(16);
    // Suppose row 15 strips to "B145.9600/" (10 characters) and row 16 holds "-435.8800". Row 15
    // is padded back to 24, so row 16's text starts at position 24, where form_value_text splits
    // it. With row 16 empty, the trailing blanks are dropped.
    if (!second.empty() && first.size() < 24) first.resize(24, ' ');
    std::string freq = first_chars(first + second, 48);
    data::set_field(work.freqText, freq.c_str());
    data::set_field(work.modeText, row_text(FormModeRow).c_str());

    for (const RowCheck& check : NumericRows) {
        double value = 0.0;
        // Rows that passed before the failing one changed only the copy.
        if (!check_number(check.check, row_text(check.row), value)) return {check.row, check.check.message};
        switch (check.row) {
        case 8: work.inclination = value; break;
        case 9: work.raan = value; break;
        case 10: work.eccentricity = value; break;
        case 11: work.argPerigee = value; break;
        case 12: work.meanAnomaly = value; break;
        case 13: work.meanMotion = value; break;
        case 14: work.drag = value; break;
        case 17: work.bahnLat = value; break;
        case 18: work.bahnLong = value; break;
        // Rows 19, 21 and 22 passed the whole-number test, and row 19's high bound fits in 32
        // bits.
        case 19: work.orbitRev = static_cast<std::int32_t>(value); break;
        case 21: work.stabType = static_cast<std::int16_t>(value); break;
        case 22: work.modeType = static_cast<std::int16_t>(value); break;
        default: break;
        }
    }
    // An epoch the orbit model cannot use (the zeros of an empty slot, a
    // damaged record's NaN) is not written until a valid one is typed.
    if (!orbit::model_instant(work.epoch)) return {FormDayRow, form_text::DateError};
    record = work;
    return {};
}

bool edit_satellite_form(screen::Session& session, int& slot) {
    Form form{session};
    load_slot(form, slot);
    form.screen.draw_frame(Texts);
    draw_values(form);
    screen::show_cursor();
    form.screen.place_cursor();
    while (!form.leave) handle_key(form, platform::read_key());
    // PgUp and PgDn may have moved to another slot. It is passed back so the next selection starts
    // there.
    slot = form.slot;
    return form.written;
}

void satellite_form_editor(screen::Session& session) {
    for (;;) {
        // Reset before each selection, so a stop left by an earlier selection does not end this
        // one.
        screen::RunState = screen::RunGoing;
        platform::full_window();
        platform::clear_screen();
        screen::hide_cursor();
        data::SatRecord chosen{};
        screen::selection_menu(&chosen, screen::SelectSatellite);
        if (screen::RunState == screen::RunStop) {
            screen::MenuBusy = false;
            return;
        }
        int slot = screen::SatIndex;
        edit_satellite_form(session, slot);
        screen::SatIndex = static_cast<std::int16_t>(slot);
    }
}

}  // namespace editors
