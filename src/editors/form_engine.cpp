/*
 * Checks and formats field text, and edits a form directly in screen cells. FormScreen draws the
 * labels of a FormLayout, lets keys overwrite the value cells of the current row, and marks that
 * row in a colour. read_rows reads the cells back as text, so the screen itself holds the edited
 * values until then. A message shown on a row can save that row first and put it back with
 * take_back_message.
 */
#include "editors/form_engine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "data/element_readers.h"
#include "platform/keyboard.h"

namespace editors {

// `characters`, when set, lists every character allowed; a 0 byte is refused because strchr would
// match the string's terminator.
bool check_number(const NumberCheck& check, const std::string& text, double& value) {
    if (check.characters) {
        for (char c : text)
            if (c == 0 || !std::strchr(check.characters, c)) return false;
    }
    double v = check.whole ? static_cast<double>(data::integer_value(text.c_str())) : data::decimal_value(text.c_str());
    // Written negated so that a NaN fails the bound as well.
    if (!(v >= check.low)) return false;
    // high_included chooses a closed or open upper bound: with high 360, a value of 360 passes
    // only when it is included.
    if (check.high_included ? !(v <= check.high) : !(v < check.high)) return false;
    value = v;
    return true;
}

bool check_shown_number(const NumberCheck& check, const char* shown, const std::string& text, double& value) {
    double v = 0.0, again = 0.0;
    // The value must also pass as it will be shown: with "%.1f" and an open bound of 90, 89.96
    // passes, but its shown form "90.0" fails, so the text is refused.
    if (!check_number(check, text, v) || !check_number(check, strip_blanks(formatted(shown, v)), again)) return false;
    value = v;
    return true;
}

std::string strip_blanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string first_chars(const std::string& text, std::size_t count) { return text.substr(0, count); }

std::string upper_cased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string formatted(const char* format, double value) {
    char text[512];
    // The format must take one double; results of 512 bytes or more are cut.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string formatted_int(const char* format, long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string centred(const char* text, int width) {
    int length = static_cast<int>(std::strlen(text));
    // Centres by leading blanks, then pads or cuts to the width: 20 characters in 80 gives 30
    // blanks, the text, then 30 blanks.
    std::string line(static_cast<std::size_t>(std::max(0, (width - length) / 2)), ' ');
    line += text;
    line.resize(static_cast<std::size_t>(width), ' ');
    return line;
}

void show_write_failure(const char* file_name, const std::string& error) {
    platform::clear_screen();
    platform::set_text_color(7);
    platform::put_text_at(1, 1, (std::string(write_failure_text::Start) + file_name + ": " + error + write_failure_text::End).c_str());
    // An extended key is read whole, so that its second code is no command.
    if (platform::read_key() == 0) platform::read_key();
}

// The layout needs at least one field; editing starts on the first field's row at column 0.
FormScreen::FormScreen(const FormLayout& layout) : layout_(layout), row_(layout.fields.front().row) {}

int FormScreen::first_row() const { return layout_.fields.front().row; }
int FormScreen::last_row() const { return layout_.fields.back().row; }

const FormField* FormScreen::field(int row) const {
    for (const FormField& f : layout_.fields)
        if (f.row == row) return &f;
    return nullptr;
}

int FormScreen::width(int row) const {
    const FormField* f = field(row);
    return f ? f->width : 0;
}

// A zero width in the layout means the row's own field width.
int FormScreen::typed_width(int row) const { return layout_.typed_width ? layout_.typed_width : width(row); }
int FormScreen::marked_width(int row) const { return layout_.marked_width ? layout_.marked_width : width(row); }
int FormScreen::arrow_width(int row) const { return layout_.arrow_width ? layout_.arrow_width : width(row); }

void FormScreen::draw_frame(const FormTexts& texts) const {
    platform::full_window();
    platform::clear_screen();
    platform::set_text_color(15);
    platform::put_text_at(1, 1, centred(texts.title, 80).c_str());
    platform::put_text_at(2, 1, centred(texts.subtitle, 80).c_str());
    platform::set_text_color(7);
    for (const FormField& f : layout_.fields) platform::put_text_at(f.row, layout_.label_column, f.label);
    platform::set_text_color(14);
    platform::put_text_at(24, 1, centred(texts.help1, 80).c_str());
    platform::put_text_at(25, 1, centred(texts.help2, 79).c_str());
    platform::set_text_color(7);
}

void FormScreen::put_cells(int row, int col, const std::string& text) {
    // Cells past the last screen column are dropped, not wrapped.
    for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) <= platform::ScreenCols; ++i)
        platform::write_cell(row, col + static_cast<int>(i), platform::Cell{static_cast<std::uint8_t>(text[i]), PlainAttr});
}

void FormScreen::show_value(int row, const std::string& text) const {
    // Blanks the wider of the field and typed widths first, so a shorter value leaves no old
    // characters, and cuts the text to that width.
    const auto columns = static_cast<std::size_t>(std::max(width(row), typed_width(row)));
    put_cells(row, layout_.value_column, std::string(columns, ' '));
    put_cells(row, layout_.value_column, first_chars(text, columns));
}

void FormScreen::paint_row(int row) const {
    if (!field(row)) return;
    // Changes only the colour of marked_width cells; the characters stay.
    platform::recolor(row, layout_.value_column, marked_width(row), row == row_ ? CurrentAttr : PlainAttr);
}

void FormScreen::make_current(int row, int col) {
    int old = row_;
    set_current(row, col);
    paint_row(old);
    paint_row(row);
    place_cursor();
}

void FormScreen::set_current(int row, int col) {
    row_ = row;
    // The column is held inside the new row's typed width: from column 12 onto a row typed 8 wide,
    // the cursor lands on column 7.
    col_ = std::min(col, typed_width(row) - 1);
}

void FormScreen::place_cursor() const { platform::set_cursor(row_, layout_.value_column + col_); }

bool FormScreen::accepted(int key) const {
    if (key < 32 || key == 127 || key > 255) return false;
    const FormField* f = field(row_);
    // A field with no accepts list takes any printable key; otherwise letters, digits and blank
    // always pass, and accepts adds the other characters.
    if (!f || !f->accepts) return true;
    if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9') || key == ' ')
        return true;
    return std::strchr(f->accepts, key) != nullptr;
}

void FormScreen::type(int key) {
    if (!accepted(key)) return;
    int column = layout_.value_column + col_;
    platform::Cell cell = platform::read_cell(row_, column);
    cell.ch = static_cast<std::uint8_t>(key);
    platform::write_cell(row_, column, cell);
    // At the last typed column the cursor stays put, so further keys overwrite that cell.
    if (col_ < typed_width(row_) - 1) ++col_;
    place_cursor();
}

void FormScreen::backspace() {
    if (col_ == 0) return;
    --col_;
    platform::Cell cell = platform::read_cell(row_, layout_.value_column + col_);
    cell.ch = ' ';
    platform::write_cell(row_, layout_.value_column + col_, cell);
    place_cursor();
}

void FormScreen::blank_rest() {
    // Blanks from the cursor to the wider of blank_width and the typed width; the cells keep their
    // colours.
    int end = std::max(layout_.blank_width, typed_width(row_));
    for (int c = col_; c < end; ++c) {
        platform::Cell cell = platform::read_cell(row_, layout_.value_column + c);
        cell.ch = ' ';
        platform::write_cell(row_, layout_.value_column + c, cell);
    }
}

void FormScreen::enter_next() { make_current(next_row(row_), 0); }

// Skips rows marked passed_over; with no later row it returns the row itself, so Down and Enter
// stay on the last row.
int FormScreen::next_row(int row) const {
    bool past = false;
    for (const FormField& f : layout_.fields) {
        if (past && !f.passed_over) return f.row;
        if (f.row == row) past = true;
    }
    return row;
}

// Last row before `row` that is not passed over; `row` itself when there is none.
int FormScreen::previous_row(int row) const {
    int found = row;
    for (const FormField& f : layout_.fields) {
        if (f.row == row) return found;
        if (!f.passed_over) found = f.row;
    }
    return row;
}

// False for scan codes it does not handle, so the caller can treat them as commands.
bool FormScreen::move(int scan) {
    switch (scan) {
    case platform::scan::Left:
        if (col_ > 0) --col_;
        return true;
    case platform::scan::Right:
        // Right is bounded by arrow_width, which the layout may set apart from the typed width.
        if (col_ < arrow_width(row_) - 1) ++col_;
        return true;
    case platform::scan::Up:
        if (row_ > first_row()) make_current(previous_row(row_), col_);
        return true;
    case platform::scan::Down:
        if (row_ < last_row()) make_current(next_row(row_), col_);
        return true;
    case platform::scan::Home: make_current(first_row(), 0); return true;
    case platform::scan::End: make_current(last_row(), 0); return true;
    default: return false;
    }
}

std::string FormScreen::read_row(int row) const {
    char text[platform::ScreenCols + 1];
    platform::read_text(row, layout_.value_column, width(row), text);
    return text;
}

FormRows FormScreen::read_rows() const {
    FormRows rows;
    // Rows are indexed by screen row number; rows that are not fields stay empty strings.
    for (const FormField& f : layout_.fields) rows[static_cast<std::size_t>(f.row)] = read_row(f.row);
    return rows;
}

void FormScreen::show_message(int row, int clear_columns, const char* message, bool until_next_key) {
    // Only the first message since the last take-back saves the row, so a later message does not
    // save an earlier one as the original.
    if (until_next_key && !message_shown_) {
        for (int c = 1; c <= platform::ScreenCols; ++c) saved_row_[static_cast<std::size_t>(c - 1)] = platform::read_cell(row, c);
        message_row_ = row;
        message_shown_ = true;
    }
    if (clear_columns > 0) put_cells(row, 1, std::string(static_cast<std::size_t>(clear_columns), ' '));
    put_cells(row, 1, message);
}

void FormScreen::take_back_message() {
    if (!message_shown_) return;
    for (int c = 1; c <= platform::ScreenCols; ++c) platform::write_cell(message_row_, c, saved_row_[static_cast<std::size_t>(c - 1)]);
    message_shown_ = false;
    // The restored cells bring back their old colours, so the row is repainted to match whether it
    // is current now.
    paint_row(message_row_);
}

}  // namespace editors
