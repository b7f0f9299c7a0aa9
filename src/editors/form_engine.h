// The full-screen forms of the editors: one field per screen row, typed over
// in place and read back from the screen. An editor describes its rows in a
// table (row, label, width, accepted characters); the engine draws them,
// moves the current row and the cursor, takes the typed characters, shows
// messages and reads the rows back. Checking the numbers read back is shared
// too; where each value goes stays with the editor.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/records.h"
#include "platform/screen.h"

namespace editors {

// One row of a form.
struct FormField {
    int row;              // screen row
    const char* label;    // written at the label column; "" for none
    int width;            // value columns read back
    const char* accepts;  // characters taken besides letters, digits and blank; nullptr: every printable one
    bool passed_over;     // Up, Down and Enter step over it
};

// A form: its rows in screen order and the widths that apply to all rows.
// A width of 0 means the row's own width.
struct FormLayout {
    std::span<const FormField> fields;
    int label_column;
    int value_column;
    int typed_width;   // value columns typing and Up/Down reach
    int marked_width;  // value columns shown in reverse video on the current row
    int arrow_width;   // value columns Left and Right reach
    int blank_width;   // Enter blanks from the cursor to at least this value column
};

// Rows as read from the screen, indexed by screen row, each over its width.
using FormRows = std::array<std::string, 26>;

// Outcome of reading a form back: row 0 when every field is valid, else the
// first bad row and its message.
struct FormCheck {
    int row = 0;
    const char* message = nullptr;
};

// A numeric field's check: the characters its text may hold, whole number
// or not, the valid range and the message for anything else.
struct NumberCheck {
    const char* characters;  // nullptr: no character test
    bool whole;
    double low, high;  // low included
    bool high_included;
    const char* message;
};

// Converts a row's text (trailing blanks already removed) and tests it; true
// with the value when it passes. An empty text converts to 0.
bool check_number(const NumberCheck& check, const std::string& text, double& value);
// The same, and the value as the form shows it again (printf `shown`) must
// pass too: a value the next Ins would refuse (359.9999999 shows as
// "360.000000") is refused now.
bool check_shown_number(const NumberCheck& check, const char* shown, const std::string& text, double& value);

// Text helpers of the read-back.
std::string strip_blanks(std::string text);  // trailing blanks removed
std::string first_chars(const std::string& text, std::size_t count);
std::string upper_cased(std::string text);

// Value texts: a record's text field (never read past its array), padded
// with blanks to a width, and a number formatted with one printf format.
template <std::size_t N>
std::string field_text(const char (&field)[N]) {
    return std::string(field, data::field_length(field));
}
std::string padded(std::string text, std::size_t width);
std::string formatted(const char* format, double value);
std::string formatted_int(const char* format, long value);
// A line of `width` columns with the text centred in it.
std::string centred(const char* text, int width);

// A data file that could not be written: the screen is cleared, the file,
// the reason and that nothing changed are shown until a key is struck.
namespace write_failure_text {
constexpr const char* Start = "Could not write ";
constexpr const char* End = "\nThe file on disk is unchanged; the changes are discarded.\nStrike a key";
}  // namespace write_failure_text
void show_write_failure(const char* file_name, const std::string& error);

// The four fixed lines of every form: title and subtitle (colour 15, centred
// in 80 columns on rows 1 and 2), two help lines (colour 14, rows 24 and 25,
// centred in 80 and 79 columns).
struct FormTexts {
    const char* title;
    const char* subtitle;
    const char* help1;
    const char* help2;
};

// The screen side of a form being edited.
class FormScreen {
public:
    static constexpr std::uint8_t PlainAttr = 0x07;    // colour 7 on 0
    static constexpr std::uint8_t CurrentAttr = 0x70;  // colour 0 on 7

    explicit FormScreen(const FormLayout& layout);

    int row() const { return row_; }
    int column() const { return col_; }  // value column from 0
    int first_row() const;
    int last_row() const;
    const FormField* field(int row) const;
    int width(int row) const;  // value columns read back

    // Clears the screen, writes the fixed lines and the labels (colour 7).
    void draw_frame(const FormTexts& texts) const;
    // Blanks a row's value columns and writes the text there, cut to fit,
    // in colour 7 on 0.
    void show_value(int row, const std::string& text) const;
    // Writes text at a screen position in colour 7 on 0, never past column 80.
    static void put_cells(int row, int col, const std::string& text);

    // The current row: its marked columns in reverse video, the row left in
    // plain colours.
    void paint_row(int row) const;
    void make_current(int row, int col);
    // Sets the current row and column without repainting (the caller redraws).
    void set_current(int row, int col);
    void place_cursor() const;

    // The editing keys every form shares.
    void type(int key);
    void backspace();
    void blank_rest();  // Enter's blanking from the cursor
    void enter_next();  // Enter's move: the start of the next row, or of the last
    // Left, Right, Up, Down, Home, End; false for any other scan code.
    bool move(int scan);
    int next_row(int row) const;      // the row itself when there is none
    int previous_row(int row) const;  // the row itself when there is none

    std::string read_row(int row) const;
    FormRows read_rows() const;

    // A message over a screen row: `clear_columns` blanks from column 1 first.
    // With `until_next_key` the row is saved and put back by
    // take_back_message, so a message over a field is never read back.
    void show_message(int row, int clear_columns, const char* message, bool until_next_key);
    void take_back_message();

private:
    int typed_width(int row) const;
    int marked_width(int row) const;
    int arrow_width(int row) const;
    bool accepted(int key) const;

    const FormLayout& layout_;
    int row_;
    int col_ = 0;
    bool message_shown_ = false;
    int message_row_ = 0;
    std::array<platform::Cell, platform::ScreenCols> saved_row_{};
};

}  // namespace editors
