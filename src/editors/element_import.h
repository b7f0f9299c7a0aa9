// Import of keplerian element sets from a text file into the satellite
// table: update, reload all or replace, with the name-conflict question,
// the error prompts and the write question.
#pragma once

#include <string>
#include <vector>

#include "data/omm.h"
#include "data/records.h"
#include "screen/session.h"

namespace editors {

// What the import needs from the user. The screen version talks to the
// text screen and the keyboard; tests script it.
class ImportConsole {
public:
    virtual ~ImportConsole() = default;
    virtual void clear() = 0;
    // Output at the cursor, wrapping and scrolling.
    virtual void show(const std::string& text) = 0;
    // Shows the prompt at row 1, column 1 and reads a line with echo.
    virtual std::string read_line(const char* prompt) = 0;
    // One whole key; an extended key gives 0 (its scan code is consumed).
    virtual int read_key() = 0;
    virtual void cursor(bool on) = 0;
};

ImportConsole& screen_console();

// How an import ended.
enum ImportOutcome : int {
    ImportWritten = 0,    // the user agreed and the satellite file was written
    ImportRefused = 1,    // the user refused the write; tables reloaded from the files
    ImportAbandoned = 2,  // quit at an error prompt; tables reloaded from the files
    ImportNoFile = 3,     // the element file could not be opened; nothing changed
    ImportWriteFailed = 4,  // the write failed; the file stays whole, tables reloaded
};

// Texts of the import.
namespace import_text {
constexpr const char* FilePrompt = "Input File:? . . . ";
constexpr const char* OpenFailed = "Ooops strike a key";
constexpr const char* AmsatError = "\nError in AMSAT file.\nStrike C to continue any other key to quit ";
constexpr const char* NasaError =
    "\nError in NASA file.\nCRC doesn't check or fields corrupted\nStrike C key to continue any other to quit  ";
constexpr const char* NameQuestion =
    "\nThe object names match, but the names are different, overwrite, keep old name,\n skip (O/K/S) ? . . ";
// A set read whole whose values no orbit has, or without a name.
constexpr const char* BlankName = "\nNo satellite name in the set of catalog number ";
constexpr const char* BadSetEnd = "\nStrike C to continue any other key to quit ";
constexpr const char* Skipped = " not updated\n";
constexpr const char* Updated = " updated\n";
constexpr const char* NotUpdated = " not updated, later elements in the file\n";
constexpr const char* Added = " added\n";
constexpr const char* WriteOne = "\n Write changes (Y/N)? . . ";
constexpr const char* WriteAll = "\nEnd of file.  Write changes (Y/N) ? . . ";
constexpr const char* Discarding = "\nDiscarding changes\nReading old data, QRX\n";
constexpr const char* WriteFailed = "\nCould not write ";
// A file of mean-elements messages that cannot be read.
constexpr const char* OmmError = "\nError in OMM file: ";
constexpr const char* OmmErrorEnd = "\nStrike a key";
// A file in an encoding the readers do not take (UTF-16, UTF-32, binary).
constexpr const char* EncodingError = "\nThe file holds ";
constexpr const char* EncodingErrorEnd = ", not ASCII or UTF-8 text.\nStrike a key";
constexpr const char* WriteFailedEnd = "\nThe file on disk is unchanged; the changes are discarded.\nStrike a key";
}  // namespace import_text

// Runs an import on the screen: format FormatAmsat or FormatNasa, `all` 0
// for the satellite at screen::SatIndex only, 1 for every set of the file.
// The mode is the session's editors.ImportMode.
int import_elements(screen::Session& session, int format, int all);

// The same with the user behind `console` and the single satellite at `slot`.
int import_elements(screen::Session& session, int format, int all, int slot, ImportConsole& console);

// Merges one set read from a file into data::SatTable. In the single
// satellite case only `slot` is a candidate, and the result tells whether it
// matched (the import then ends); in the all case the result is false.
bool merge_element_set(const data::SatRecord& set, bool all, int slot, int mode, ImportConsole& console);

// Why a set read whole cannot be stored: no name, or a value the orbit
// model cannot use (named with its value). Empty when it can.
std::string set_problem(const data::SatRecord& set);

// Puts the tables back to what the data files hold: slots the satellite
// file does not cover come back empty.
void reload_tables(screen::Session& session);

// Writes the satellite table and its companion with the full sets `fresh`
// just imported; on failure (another program's change since the tables
// were read among them) shows why and waits for a key. True when written.
bool write_satellites(screen::Session& session, ImportConsole& console, const std::vector<data::OmmRecord>& fresh = {});

}  // namespace editors
