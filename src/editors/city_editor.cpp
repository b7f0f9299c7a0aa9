#include "editors/city_editor.h"

#include <limits>

#include "data/tables.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/session.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"
#include "screen/program_services.h"

namespace editors {

namespace {

constexpr int ValueColumn = 40;
constexpr int MessageRow = 23;
constexpr int MessageClear = 68;
constexpr int NameRow = 5;
constexpr int GroupsRow = 9;

// Letters, digits, blank, '.' and '-' on every row: a '+' cannot be typed.
constexpr const char* Plain = ".-";
constexpr FormField Fields[] = {
    {NameRow, "City Name:", 17, Plain, false},
    {6, "Latitude N.:", 25, Plain, false},
    {7, "Longitude W.:", 25, Plain, false},
    {8, "Height Mtr.:", 25, Plain, false},
    {GroupsRow, "Group(s):", 17, Plain, false},
};

// Typing reaches 25 value columns, the arrows and the reverse video 17.
constexpr FormLayout Layout{Fields, 20, ValueColumn, 25, 17, 17, 27};

constexpr FormTexts Texts{city_text::Title, city_text::Subtitle, city_text::Help1, city_text::Help2};

constexpr const char* NumberCharacters = "0123456789.-";

struct RowCheck {
    int row;
    NumberCheck check;
    const char* shown;  // the row's format on the form
};

// The place's limits are the ones every report holds a city to; a value
// must also pass as the form shows it again.
constexpr RowCheck PositionRows[] = {
    {6, {NumberCharacters, false, data::LatitudeLimit.low, data::LatitudeLimit.high, true, city_text::Latitude}, "%-10.6lf"},
    {7, {NumberCharacters, false, 0.0, 360.0, false, city_text::Longitude}, "%-10.6lf"},
    {8, {NumberCharacters, false, data::HeightLimit.low, data::HeightLimit.high, true, city_text::Height}, "%-7.1lf"},
};

struct Form {
    screen::Session& session;
    FormScreen screen{Layout};
    bool leave = false;
    bool written = false;
};

void draw_values(Form& form) {
    for (const FormField& f : Fields) form.screen.show_value(f.row, city_value_text(screen::WorkCity, f.row));
    form.screen.paint_row(form.screen.row());
}

// ^D: name and groups blanked on the screen; the slot is freed when the
// form is written.
void delete_city(Form& form) {
    FormScreen::put_cells(NameRow, ValueColumn, std::string(17, ' '));
    FormScreen::put_cells(GroupsRow, ValueColumn, std::string(8, ' '));
    form.screen.make_current(NameRow, 0);
    data::CityStatus[static_cast<std::size_t>(screen::CityIndex)] = data::StatusUnknown;
}

// PgUp (step -1) and PgDn (+1): the next occupied slot, wrapping; unsaved
// edits are lost. With no occupied slot at all the form stays as it is.
void step_city(Form& form, int step) {
    int slot = screen::CityIndex;
    for (int n = 0; n < data::CitySlots; ++n) {
        slot = (slot + step + data::CitySlots) % data::CitySlots;
        if (data::is_empty(data::CityTable[static_cast<std::size_t>(slot)])) continue;
        screen::CityIndex = static_cast<std::int16_t>(slot);
        screen::WorkCity = data::CityTable[static_cast<std::size_t>(slot)];
        // The value area, and a message about the city left behind.
        for (int row = CityFirstRow; row <= MessageRow; ++row)
            FormScreen::put_cells(row, ValueColumn, std::string(platform::ScreenCols - ValueColumn + 1, ' '));
        FormScreen::put_cells(MessageRow, 1, std::string(MessageClear, ' '));
        form.screen.set_current(CityFirstRow, 0);
        draw_values(form);
        form.screen.place_cursor();
        return;
    }
}

// Ins: the city changes only when every field is valid; that one record of
// the city file is then rewritten.
void write_form(Form& form) {
    data::CityRecord work = screen::WorkCity;
    FormCheck check = read_back_city(form.screen.read_rows(), work);
    if (check.row != 0) {
        form.screen.show_message(MessageRow, MessageClear, check.message, false);
        form.screen.make_current(check.row, 0);
        return;
    }
    form.leave = true;
    const auto slot = static_cast<std::size_t>(screen::CityIndex);
    const data::CityRecord before = data::CityTable[slot];
    data::CityTable[slot] = work;
    std::string error;
    if (const int status = data::write_city_record(screen::CityIndex, error); status != 0) {
        data::CityTable[slot] = before;
        show_write_failure(data::CityFileName, error);
        // Another program's cities are the ones to show and use now.
        if (status == data::FileChangedOnDisk) screen::after_city_write(form.session);
        return;
    }
    screen::WorkCity = work;
    form.written = true;
    screen::after_city_write(form.session);
}

void handle_key(Form& form, int key) {
    if (key == 0) {
        int scan = platform::read_key();
        if (!form.screen.move(scan)) {
            switch (scan) {
            case platform::scan::PgUp: step_city(form, -1); break;
            case platform::scan::PgDn: step_city(form, +1); break;
            case platform::scan::Del: form.leave = true; break;
            case platform::scan::Ins: write_form(form); break;
            default: break;
            }
        }
        form.screen.place_cursor();
        return;
    }
    if (key == platform::key::Backspace) {
        form.screen.backspace();
        return;
    }
    if (key == platform::key::Enter) {
        form.screen.blank_rest();
        form.screen.enter_next();
        return;
    }
    if (key == platform::key::CtrlD) {
        delete_city(form);
        return;
    }
    form.screen.type(key);
}

}  // namespace

std::string city_value_text(const data::CityRecord& c, int row) {
    switch (row) {
    case 5: return padded(field_text(c.name), 15);
    case 6: return formatted("%-10.6lf", c.latitude);
    case 7: return formatted("%-10.6lf", c.longitude);
    case 8: return formatted("%-7.1lf", c.height);
    case 9: return padded(field_text(c.groups), 7);
    default: return "";
    }
}

FormCheck read_back_city(const FormRows& rows, data::CityRecord& city) {
    data::CityRecord work = city;
    auto row_text = [&](int row) { return strip_blanks(rows[static_cast<std::size_t>(row)]); };
    data::set_field(work.name, first_chars(row_text(NameRow), 15).c_str());
    data::set_field(work.groups, first_chars(row_text(GroupsRow), 7).c_str());
    for (const RowCheck& check : PositionRows) {
        double value = 0.0;
        if (!check_shown_number(check.check, check.shown, row_text(check.row), value))
            return {check.row, check.check.message};
        switch (check.row) {
        case 6: work.latitude = value; break;
        case 7: work.longitude = value; break;
        default: work.height = value; break;
        }
    }
    city = work;
    return {};
}

bool edit_city(screen::Session& session) {
    Form form{session};
    form.screen.draw_frame(Texts);
    draw_values(form);
    screen::show_cursor();
    form.screen.make_current(CityFirstRow, 0);
    while (!form.leave) handle_key(form, platform::read_key());
    return form.written;
}

void city_editor(screen::Session& session) {
    for (;;) {
        screen::RunState = screen::RunGoing;
        // The cities are coloured by the first satellite of the group; with
        // an empty group there is nothing to colour them by.
        data::SatRecord satellite{};
        const int first = data::SatGroupList[0];
        if (first >= 0) {
            screen::SatIndex = static_cast<std::int16_t>(first);
            satellite = data::SatTable[static_cast<std::size_t>(first)];
        } else {
            data::CityStatus.fill(data::StatusUnknown);
        }
        screen::hide_cursor();
        screen::selection_menu(&satellite, screen::SelectCity);
        if (screen::RunState == screen::RunStop) {
            screen::hide_cursor();
            return;
        }
        // Enter without a number chooses no city: the menu stays.
        if (screen::RunState == screen::RunOwnStation) continue;
        edit_city(session);
    }
}

}  // namespace editors
