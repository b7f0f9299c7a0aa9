// Orbit Mean-Elements Messages (OMM) as CelesTrak and Space-Track publish
// them, the CSV form read and written, and the companion file beside
// `kepfile` that keeps the full sets (B*, derivatives, element set number,
// revolution at epoch, international designator) a satellite record has no
// room for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// The seventeen fields of a mean-elements message, in CelesTrak's CSV
// column order, named after their keywords.
struct OmmRecord {
    std::string objectName;        // OBJECT_NAME
    std::string objectId;          // OBJECT_ID, the international designator ("1998-067A")
    std::string epochText;         // EPOCH as written (ISO 8601, UTC)
    double epoch = 0;              // EPOCH as a Julian day, UTC
    double meanMotion = 0;         // MEAN_MOTION, rev/day
    double eccentricity = 0;       // ECCENTRICITY
    double inclination = 0;        // INCLINATION, deg
    double raOfAscNode = 0;        // RA_OF_ASC_NODE, deg
    double argOfPericenter = 0;    // ARG_OF_PERICENTER, deg
    double meanAnomaly = 0;        // MEAN_ANOMALY, deg
    int ephemerisType = 0;         // EPHEMERIS_TYPE
    char classificationType = 'U'; // CLASSIFICATION_TYPE
    std::int64_t noradCatId = 0;   // NORAD_CAT_ID, 1 to 999999999
    std::int64_t elementSetNo = 0; // ELEMENT_SET_NO
    std::int64_t revAtEpoch = 0;   // REV_AT_EPOCH
    double bstar = 0;              // BSTAR, 1/earth radii
    double meanMotionDot = 0;      // MEAN_MOTION_DOT, rev/day^2 (first derivative / 2, as published)
    double meanMotionDdot = 0;     // MEAN_MOTION_DDOT, rev/day^3 (second derivative / 6, as published)
};

constexpr std::int64_t MaxCatalogNumber = 999999999;

// Results of the OMM readers and the companion file.
enum OmmResult : int {
    OmmRead = 0,
    OmmNoHeader = -1,    // the text has no OMM column header (or no OMM at all)
    OmmBadRecord = -2,   // a record lacks a field or holds a value that is no number, date or catalogue number
    OmmFileError = -3,   // the file could not be read or written
};

// The CSV header, exactly as CelesTrak writes it.
constexpr const char* OmmCsvHeader =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
    "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
    "MEAN_MOTION_DOT,MEAN_MOTION_DDOT";

// Reads CSV with a header line naming the columns (in any order; unknown
// columns are ignored). Fields may be quoted, numbers too ("25544"), as
// Space-Track writes them. Appends the records read; on a bad record stops
// and names its line and field in `error`.
int read_omm_csv(std::string_view text, std::vector<OmmRecord>& records, std::string& error);

// The CSV text: the header, then one line per record ("\r\n" line ends
// are not used; every number written so that it reads back exactly).
std::string write_omm_csv(const std::vector<OmmRecord>& records);

// The keywords in CSV column order; a field's number is its index here.
constexpr int OmmFieldCount = 17;
extern const char* const OmmKeywords[OmmFieldCount];

// The field number of a keyword, -1 for one that is not among the
// seventeen (CENTER_NAME, REF_FRAME, ...: the readers skip those).
int omm_field_index(std::string_view keyword);

// Sets field `field` from its text (blanks around it ignored, a number
// may be quoted). False when the text is not a valid value for the field.
bool set_omm_field(OmmRecord& record, int field, std::string_view value);

// The keyword of the first field an orbit needs (catalogue number, epoch,
// the six elements) whose bit (1 << field) is not in `seen`; empty when
// all are there.
std::string omm_missing_field(std::uint32_t seen);

// ISO 8601 date and time ("2020-10-13T04:52:48.472320", optionally with a
// trailing "Z", a blank instead of the "T", or the time left out) to a
// Julian day, UTC. False on anything else.
bool iso_epoch_to_julian(std::string_view text, double& julian_day);

// The companion file of a satellite file: its path with ".omm.csv" added.
std::string companion_path(std::string_view kepfile);

// Reads the companion of `kepfile` into `records` (one per catalogue
// number). A companion that does not exist is no error: `records` is then
// empty. A file that cannot be read or parsed gives OmmFileError or
// OmmBadRecord with the reason in `error`.
int load_companion(std::string_view kepfile, std::vector<OmmRecord>& records, std::string& error);

// Writes the companion of `kepfile` whole or not at all (through the
// whole-file writer every save uses: a temporary file beside it, then a
// rename), one row per
// catalogue number in ascending order: when `records` names a number
// twice, the later entry wins. 0 on success, otherwise OmmFileError with
// the system's reason in `error`; the file on disk is then unchanged.
int save_companion(std::string_view kepfile, const std::vector<OmmRecord>& records, std::string& error);

// Puts `record` into `records` in place of the one with its catalogue
// number, or adds it.
void put_companion_record(std::vector<OmmRecord>& records, const OmmRecord& record);

// The companion row of catalogue number `catalog` whose epoch is `epoch`
// (within a second: a two-line epoch keeps 1e-8 day), or null.
const OmmRecord* find_companion_record(const std::vector<OmmRecord>& records, std::int64_t catalog, double epoch);

}  // namespace data
