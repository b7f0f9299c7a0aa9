#include "editors/sat_form_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/date_text.h"
#include "editors/element_import.h"
#include "data/element_readers.h"
#include "editors/state.h"
#include "orbit/element_check.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/run_state.h"
#include "shell/selection_menu.h"
#include "shell/startup.h"
#include "data/tables.h"
#include "time/julian.h"

namespace editors {

namespace {

constexpr std::uint8_t PlainAttr = 0x07;    // colour 7 on 0
constexpr std::uint8_t CurrentAttr = 0x70;  // colour 0 on 7

// Epochs shown as dates: years 0 to 9999.
constexpr double FirstShownEpoch = 1721058.5;  // 0 January of year 0
constexpr double EndShownEpoch = 5373484.5;    // 1 January 10000

struct RowCheck {
    int row;
    bool whole;  // whole number
    double low, high;
    bool high_included;
    const char* message;
};

// Numeric rows in screen order with their valid ranges.
constexpr RowCheck NumericRows[] = {
    {8, false, 0.0, 360.0, false, "error in inclination, try again"},
    {9, false, 0.0, 360.0, false, "error in right ascension of ascending node (RAAN), try again"},
    {10, false, 0.0, 1.0, false, "error in eccentricity, try again"},
    {11, false, 0.0, 360.0, false, "error in argument of perigee, try again"},
    {12, false, 0.0, 360.0, false, "error in Mean Anomaly, try again"},
    {13, false, 0.5, 17.5, true, "error in Mean Motion, try again"},
    {14, false, -0.1, 0.1, true, "error in drag, try again"},
    {17, false, -90.0, 90.0, true, "error in Bahn lat., try again"},
    {18, false, 0.0, 360.0, false, "error in Bahn long., try again"},
    {19, true, 0.0, 2147483647.0, true, "error in revolution #, try again"},
    {21, true, 0.0, 1.0, true, "error in stabilization type., try again"},
    {22, true, 0.0, 1.0, true, "error in mode type., try again"},
};

std::string strip(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string first_chars(const std::string& text, std::size_t count) { return text.substr(0, count); }

bool numeric_characters(const std::string& text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    return true;
}

template <std::size_t N>
std::string field_text(const char (&field)[N]) {
    return std::string(field, data::field_length(field));
}

std::string formatted(const char* format, double value) {
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string formatted_int(const char* format, long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The epoch's year and day of year, as row 7 shows it.
std::string day_of_year_text(double epoch) {
    if (!(epoch >= FirstShownEpoch && epoch < EndShownEpoch)) return "0000 000.00000000";
    char date[32];
    std::int16_t status = 1;
    timecal::julian_to_text(epoch, date, status, 1);
    char year_start_text[32];
    std::snprintf(year_start_text, sizeof year_start_text, "%.4s 000.000000", date + 5);
    timecal::JulianDay year_start = 0.0;
    data::text_to_julian(year_start_text, year_start, status, 1);
    char text[64];
    std::snprintf(text, sizeof text, "%.4s %012.8lf", date + 5, epoch - year_start);
    return text;
}

std::string date_text(double epoch) {
    // An empty slot's zero shows nothing; any other epoch without a date says so.
    if (!(epoch >= FirstShownEpoch && epoch < EndShownEpoch)) return epoch == 0.0 ? "" : "invalid";
    char date[32];
    std::int16_t status = 1;
    timecal::julian_to_text(epoch, date, status, 1);
    return date;
}

bool in_range(const RowCheck& check, double value) {
    if (!(value >= check.low)) return false;
    return check.high_included ? value <= check.high : value < check.high;
}

// ---- the screen ---------------------------------------------------------

std::string centred(const char* text, int width) {
    int length = static_cast<int>(std::strlen(text));
    std::string line(static_cast<std::size_t>((width - length) / 2), ' ');
    line += text;
    line.resize(static_cast<std::size_t>(width), ' ');
    return line;
}

void put_cells(int row, int col, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) <= platform::ScreenCols; ++i)
        platform::write_cell(row, col + static_cast<int>(i), platform::Cell{static_cast<std::uint8_t>(text[i]), attr});
}

std::string read_row(int row) {
    char text[platform::ScreenCols + 1];
    platform::read_text(row, FormValueColumn, form_row_width(row), text);
    return text;
}

struct Form {
    data::SatRecord work{};
    int slot = 0;
    int row = FormFirstRow;
    int col = 0;  // value column from 0
    bool leave = false;
    bool written = false;
    // A message written over a row stays until the next key; the row is then
    // put back, so the message can never be read back as a field.
    bool message_shown = false;
    int message_row = 0;
    std::array<platform::Cell, platform::ScreenCols> saved_row{};
};

void paint_row(const Form& form, int row) {
    platform::recolor(row, FormValueColumn, form_row_width(row), row == form.row ? CurrentAttr : PlainAttr);
}

void place_cursor(const Form& form) { platform::set_cursor(form.row, FormValueColumn + form.col); }

void make_current(Form& form, int row, int col) {
    int old = form.row;
    form.row = row;
    form.col = std::min(col, form_row_width(row) - 1);
    paint_row(form, old);
    paint_row(form, row);
    place_cursor(form);
}

void show_message(Form& form, int row, bool clear_line, const char* message) {
    if (!form.message_shown) {
        for (int c = 1; c <= platform::ScreenCols; ++c) form.saved_row[c - 1] = platform::read_cell(row, c);
        form.message_row = row;
        form.message_shown = true;
    }
    if (clear_line) put_cells(row, 1, std::string(platform::ScreenCols, ' '), PlainAttr);
    put_cells(row, 1, message, PlainAttr);
}

void take_back_message(Form& form) {
    if (!form.message_shown) return;
    for (int c = 1; c <= platform::ScreenCols; ++c) platform::write_cell(form.message_row, c, form.saved_row[c - 1]);
    form.message_shown = false;
    paint_row(form, form.message_row);
}

void draw_values(Form& form) {
    for (int row = FormFirstRow; row <= FormLastRow; ++row) {
        put_cells(row, FormValueColumn, std::string(static_cast<std::size_t>(form_row_width(row)), ' '), PlainAttr);
        std::string value = form_value_text(form.work, row);
        put_cells(row, FormValueColumn, first_chars(value, static_cast<std::size_t>(form_row_width(row))), PlainAttr);
    }
    paint_row(form, form.row);
}

void draw_form(Form& form) {
    platform::full_window();
    platform::clear_screen();
    platform::set_text_color(15);
    platform::put_text_at(1, 1, centred(form_text::Title, 80).c_str());
    platform::put_text_at(2, 1, centred(form_text::Subtitle, 80).c_str());
    platform::set_text_color(7);
    for (int row = FormFirstRow; row <= FormLastRow; ++row) platform::put_text_at(row, 20, form_label(row));
    platform::set_text_color(14);
    platform::put_text_at(24, 1, centred(form_text::Help1, 80).c_str());
    platform::put_text_at(25, 1, centred(form_text::Help2, 79).c_str());
    platform::set_text_color(7);
    draw_values(form);
}

void load_slot(Form& form, int slot) {
    form.slot = slot;
    form.work = data::SatTable[static_cast<std::size_t>(slot)];
}

bool accepted_character(int row, int key) {
    if (key < 32 || key == 127 || key > 255) return false;
    if (row <= FormEpochRow) return true;
    if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9')) return true;
    if (key == ' ' || key == '.' || key == '-' || key == '+') return true;
    return key == ',' && (row == 15 || row == 16);
}

int next_row(int row) { return row + 1 == FormDayRow ? row + 2 : row + 1; }
int previous_row(int row) { return row - 1 == FormDayRow ? row - 2 : row - 1; }

void type_character(Form& form, int key) {
    if (!accepted_character(form.row, key)) return;
    int column = FormValueColumn + form.col;
    platform::Cell cell = platform::read_cell(form.row, column);
    cell.ch = static_cast<std::uint8_t>(key);
    platform::write_cell(form.row, column, cell);
    if (form.col < form_row_width(form.row) - 1) ++form.col;
    place_cursor(form);
}

void convert_epoch_row(Form& form) {
    std::string text = strip(read_row(FormEpochRow));
    std::int16_t status = 1;
    timecal::JulianDay epoch = form.work.epoch;
    data::text_to_julian(text.data(), epoch, status, 0);
    if (status != 0) {
        show_message(form, 23, true, form_text::DateError);
        place_cursor(form);
        return;
    }
    form.work.epoch = epoch;
    for (int row : {FormEpochRow, FormDayRow}) {
        put_cells(row, FormValueColumn, std::string(static_cast<std::size_t>(form_row_width(row)), ' '), PlainAttr);
        put_cells(row, FormValueColumn, form_value_text(form.work, row), PlainAttr);
    }
    make_current(form, next_row(FormEpochRow), 0);
}

void press_enter(Form& form) {
    int width = std::max(FormBlankWidth, form_row_width(form.row));
    for (int c = form.col; c < width; ++c) {
        platform::Cell cell = platform::read_cell(form.row, FormValueColumn + c);
        cell.ch = ' ';
        platform::write_cell(form.row, FormValueColumn + c, cell);
    }
    if (form.row == FormEpochRow) {
        convert_epoch_row(form);
        return;
    }
    make_current(form, form.row == FormLastRow ? FormLastRow : next_row(form.row), 0);
}

void delete_satellite(Form& form) {
    data::SatStatus[static_cast<std::size_t>(form.slot)] = data::StatusUnknown;
    form.work.name[0] = 0;
    form.work.modeText[0] = 0;
    form.work.freqText[0] = 0;
    form.work.groups[0] = 0;
    for (int row : {4, 5, 15, 16, 20}) put_cells(row, FormValueColumn, std::string(18, ' '), PlainAttr);
    put_cells(23, FormValueColumn, std::string(8, ' '), PlainAttr);
    make_current(form, FormFirstRow, 0);
}

// PgUp (step -1) and PgDn (+1): the next occupied slot, wrapping. With no
// occupied slot at all the form stays as it is.
void step_slot(Form& form, int step) {
    int slot = form.slot;
    for (int n = 0; n < data::SatSlots; ++n) {
        slot = (slot + step + data::SatSlots) % data::SatSlots;
        if (!data::is_empty(data::SatTable[static_cast<std::size_t>(slot)])) {
            load_slot(form, slot);
            form.row = FormFirstRow;
            form.col = 0;
            draw_values(form);
            place_cursor(form);
            return;
        }
    }
}

void write_form(Form& form) {
    form.leave = true;
    FormRows rows;
    for (int row = FormFirstRow; row <= FormLastRow; ++row) rows[static_cast<std::size_t>(row)] = read_row(row);
    FormCheck check = read_back_form(rows, form.work);
    if (check.row != 0) {
        form.leave = false;
        if (check.row == FormDayRow) {
            show_message(form, 5, false, check.message);
            place_cursor(form);
        } else {
            show_message(form, 23, true, check.message);
            make_current(form, check.row, 0);
        }
        return;
    }
    data::SatTable[static_cast<std::size_t>(form.slot)] = form.work;
    std::string error;
    if (data::write_sat_file(error) == 0) {
        KepfileChanged = true;
        form.written = true;
    } else {
        platform::clear_screen();
        platform::set_text_color(7);
        platform::put_text_at(1, 1, (std::string(form_text::WriteFailed) + data::SatFileName + ": " + error +
                                     form_text::WriteFailedEnd)
                                        .c_str());
        platform::read_key();
    }
    reload_tables();
}

void handle_extended(Form& form, int scan) {
    switch (scan) {
    case platform::scan::Left:
        if (form.col > 0) --form.col;
        break;
    case platform::scan::Right:
        if (form.col < form_row_width(form.row) - 1) ++form.col;
        break;
    case platform::scan::Up:
        if (form.row > FormFirstRow) make_current(form, previous_row(form.row), form.col);
        break;
    case platform::scan::Down:
        if (form.row < FormLastRow) make_current(form, next_row(form.row), form.col);
        break;
    case platform::scan::Home: make_current(form, FormFirstRow, 0); break;
    case platform::scan::End: make_current(form, FormLastRow, 0); break;
    case platform::scan::PgUp: step_slot(form, -1); break;
    case platform::scan::PgDn: step_slot(form, +1); break;
    case platform::scan::Del: form.leave = true; break;
    case platform::scan::Ins: write_form(form); break;
    default: break;
    }
    place_cursor(form);
}

void handle_key(Form& form, int key) {
    take_back_message(form);
    if (key == 0) {
        handle_extended(form, platform::read_key());
        return;
    }
    if (key == platform::key::Backspace) {
        if (form.col > 0) {
            --form.col;
            platform::Cell cell = platform::read_cell(form.row, FormValueColumn + form.col);
            cell.ch = ' ';
            platform::write_cell(form.row, FormValueColumn + form.col, cell);
            place_cursor(form);
        }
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
    type_character(form, key);
}

}  // namespace

int form_row_width(int row) { return row == FormModeRow ? FormModeWidth : FormValueWidth; }

const char* form_label(int row) {
    static constexpr const char* Labels[] = {
        "Satellite Name:", "Satellite ID:", "Epoch:",      "",           "Inclination:",    "RAAN:",
        "Eccentricity:",   "Arg of Peri:",  "Mean Anomaly:", "Mean Motion:", "Drag (Ndot):", "Freq String(1):",
        "Freq String(2):", "Bahn Lat:",     "Bahn Long:",  "Orbit Rev:", "Mode String:",    "Stab. Type:",
        "Mode Type:",      "Group(s):",
    };
    if (row < FormFirstRow || row > FormLastRow) return "";
    return Labels[row - FormFirstRow];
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
    data::SatRecord work = record;
    auto row_text = [&](int row) { return strip(rows[static_cast<std::size_t>(row)]); };
    data::set_field(work.name, strip(first_chars(rows[4], 15)).c_str());
    data::set_field(work.satId, strip(first_chars(rows[5], 19)).c_str());
    data::set_field(work.groups, strip(first_chars(rows[23], 7)).c_str());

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
    if (!second.empty() && first.size() < 24) first.resize(24, ' ');
    std::string freq = first_chars(first + second, 48);
    data::set_field(work.freqText, freq.c_str());
    data::set_field(work.modeText, row_text(FormModeRow).c_str());

    for (const RowCheck& check : NumericRows) {
        std::string text = row_text(check.row);
        if (!numeric_characters(text)) return {check.row, check.message};
        double value = check.whole ? static_cast<double>(data::integer_value(text.c_str())) : data::decimal_value(text.c_str());
        if (!in_range(check, value)) return {check.row, check.message};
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

bool edit_satellite_form(int& slot) {
    Form form;
    load_slot(form, slot);
    draw_form(form);
    shell::show_cursor();
    place_cursor(form);
    while (!form.leave) handle_key(form, platform::read_key());
    slot = form.slot;
    return form.written;
}

void satellite_form_editor() {
    for (;;) {
        shell::RunState = 1;
        platform::full_window();
        platform::clear_screen();
        shell::hide_cursor();
        data::SatRecord chosen{};
        shell::selection_menu(&chosen, shell::SelectSatellite);
        if (shell::RunState == 0) {
            shell::MenuBusy = false;
            return;
        }
        int slot = shell::SatIndex;
        edit_satellite_form(slot);
        shell::SatIndex = static_cast<std::int16_t>(slot);
    }
}

}  // namespace editors
