// Shared state of the report frame: run control of the tabular reports, the
// printer and dump destinations, the line buffer and the city windows of
// the track report.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "data/records.h"

namespace reports {

inline std::int16_t SubfunctionKey = 0;   // last subfunction key for the real-time displays; 0 none
inline std::int16_t ScreenLineCount = 1;  // absolute row 3-24 of the next data line; 1 = new page
inline std::int16_t PrinterOn = 0;
inline std::int16_t DumpOn = 0;
inline std::FILE* DumpStream = nullptr;
inline std::uint8_t PrinterLineCount = 3;

// The observers of the running report, laid out like city records; the
// reports read their names.
inline data::CityRecord ObserverRecord{};
inline data::CityRecord PartnerRecord{};
inline char (&ObserverName)[16] = ObserverRecord.name;
inline char (&PartnerName)[16] = PartnerRecord.name;

constexpr std::size_t ReportLineSize = 1000;
inline char ReportLine[ReportLineSize] = {};

// City windows of the track report, one slot per city group entry.
constexpr int CityWindowSlots = 14;
constexpr std::size_t WindowTextSize = 10;
inline char AowText[CityWindowSlots][WindowTextSize] = {};
inline char LowText[CityWindowSlots][WindowTextSize] = {};
inline std::array<std::uint8_t, CityWindowSlots> WindowOpen{};
inline std::array<std::uint8_t, CityWindowSlots> WindowClosed{};

// Batch runs (kormelin-report): no screen prompts, messages go to the error
// output instead of waiting for a key.
inline bool BatchMode = false;
inline long BatchLinesLeft = -1;       // lines still to write; -1 no limit
inline double BatchEndTime = 0.0;      // JulianDay; 0.0 no limit
inline double BatchEarliestTime = 0.0; // JulianDay: no line before it (bad elements go back); 0.0 no limit
inline bool BatchFailed = false;       // a problem was reported in a batch run

// Puts every value above back to its start-up value; closes an open dump.
void reset_report_state();

}  // namespace reports
