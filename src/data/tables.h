// The in-memory tables, group letters and lists, status bytes, and the
// loading and writing of the three data files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/atomic_save.h"
#include "data/data_file.h"
#include "data/omm.h"
#include "data/records.h"

namespace data {

constexpr int FileNameSize = 80;

inline std::array<SatRecord, SatSlots> SatTable{};
inline std::array<CityRecord, CitySlots> CityTable{};
inline QthRecord Qth{};  // the station record

inline char SatFileName[FileNameSize] = "kepfile";
inline char QthFileName[FileNameSize] = "qthfile";
inline char CityFileName[FileNameSize] = "cityfile";

// What the program saw of each file when it last read or wrote it: a
// writer refuses to put its copy over another program's later change.
inline FileStamp SatFileStamp{};
inline FileStamp QthFileStamp{};
inline FileStamp CityFileStamp{};

inline char SatGroup = 0;
inline char CityGroup = 0;
inline std::array<std::int16_t, 14> SatGroupList{};
inline std::array<std::int16_t, 14> CityGroupList{};

enum : std::uint8_t { StatusBelow = 0, StatusAbove = 1, StatusUnknown = 2, StatusDecayed = 3 };
inline std::array<std::uint8_t, SatSlots> SatStatus{};
inline std::array<std::uint8_t, CitySlots> CityStatus{};

// Puts every table and file name back to its start-up value (tests, start-up).
void reset_tables();

// Whether a record's group text holds the group character (0 matches all).
bool in_group(const char* groups, std::size_t size, char group);

// Reads the three files into the tables: 0 on success, otherwise the
// number of the file that failed (1 station, 2 city, 3 satellite) and the
// message to show (start-up shows it and ends the program).
int read_data_files(std::string& message);

void build_group_lists();

// Writers: whole file or nothing (temporary file, flush, rename), each
// under its file's lock (data::FileLock). They return 0 on success,
// FileChangedOnDisk when another program changed the file since this one
// read it (the tables are then stale: read the files again), otherwise -1
// with the system's reason in `error`; the file on disk is then unchanged.
// The satellite file is written with its companion as one pair: the
// companion's rows follow the table (with the full sets `fresh` just
// imported).
int write_sat_file(std::string& error);
int write_sat_files(const std::vector<OmmRecord>& fresh, std::string& error);
int write_qth_file(std::string& error);
int write_city_file(std::string& error);
int write_city_record(int index, std::string& error);

}  // namespace data
