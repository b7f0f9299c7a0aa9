// Throughput of the element-set readers, in bytes per second, on texts of
// 1, 4 and 16 MB in each form: every reader must take time in proportion
// to its text (the same MB/s at every size), and CSV must keep up with JSON.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/element_readers.h"
#include "data/omm.h"
#include "data/omm_formats.h"
#include "data/records.h"

namespace {

// One set of elements, the n-th of a text, in each form.
std::string csv_row(int n) {
    // Only the name and the catalogue number change with n, so the rows differ by a few bytes at
    // most and the text's length grows in step with the row count. Each row ends in a newline, so
    // text_of can append rows directly under the Csv header.
    return "SAT " + std::to_string(n) + ",1998-067A,2018-01-25T12:00:00.000000,15.54302871,.0002315,51.6418,100.1234," +
           "30.5678,329.5432,0,U," + std::to_string(10000 + n) + ",999,10000,.25341E-4,.00001614,0\n";
}

// Each value is quoted, and the rows go under the long header that text_of writes for
// SpaceTrackCsv. As in csv_row, only the name and the catalogue number (10000 + n) vary.
std::string space_track_row(int n) {
    return "\"2.0\",\"GENERATED VIA SPACE-TRACK.ORG API\",\"2018-01-25T14:00:00\",\"18 SPCS\",\"SAT " +
           std::to_string(n) +
           "\",\"1998-067A\",\"EARTH\",\"TEME\",\"UTC\",\"SGP4\",\"2018-01-25T12:00:00.000000\",\"15.54302871\","
           "\"0.00023150\",\"51.6418\",\"100.1234\",\"30.5678\",\"329.5432\",\"0\",\"U\",\"" +
           std::to_string(10000 + n) +
           "\",\"999\",\"10000\",\"0.25341E-4\",\"0.00001614\",\"0\",\"6796.105\",\"92.648\",\"419.543\","
           "\"416.397\",\"PAYLOAD\",\"LARGE\",\"ISS\",\"1998-11-20\",\"TTMTR\",\"\",\"2345678\",\"123456789\","
           "\"0 SAT\",\"1 25544U 98067A   18025.50000000  .00001614  00000-0  25341-4 0  9991\","
           "\"2 25544  51.6418 100.1234 0002315  30.5678 329.5432 15.54302871100000\"\n";
}

std::string json_object(int n) {
    // Every object but the first starts with a comma, so the objects between the "[" and "]" that
    // text_of adds form one array: n = 0 gives {…} and n = 1 gives ,{…}.
    return std::string(n ? "," : "") + "{\"OBJECT_NAME\":\"SAT " + std::to_string(n) +
           "\",\"OBJECT_ID\":\"1998-067A\",\"EPOCH\":\"2018-01-25T12:00:00.000000\",\"MEAN_MOTION\":15.54302871,"
           "\"ECCENTRICITY\":0.0002315,\"INCLINATION\":51.6418,\"RA_OF_ASC_NODE\":100.1234,"
           "\"ARG_OF_PERICENTER\":30.5678,\"MEAN_ANOMALY\":329.5432,\"EPHEMERIS_TYPE\":0,"
           "\"CLASSIFICATION_TYPE\":\"U\",\"NORAD_CAT_ID\":" +
           std::to_string(10000 + n) +
           ",\"ELEMENT_SET_NO\":999,\"REV_AT_EPOCH\":10000,\"BSTAR\":2.5341e-05,\"MEAN_MOTION_DOT\":1.614e-05,"
           "\"MEAN_MOTION_DDOT\":0}\n";
}

// Each call yields a whole omm element, and text_of wraps them all in one ndm root element behind
// an XML declaration.
std::string xml_omm(int n) {
    return "<omm id=\"CCSDS_OMM_VERS\" version=\"2.0\"><header><CREATION_DATE/><ORIGINATOR/></header><body><segment>"
           "<metadata><OBJECT_NAME>SAT " +
           std::to_string(n) +
           "</OBJECT_NAME><OBJECT_ID>1998-067A</OBJECT_ID><CENTER_NAME>EARTH</CENTER_NAME><REF_FRAME>TEME</REF_FRAME>"
           "<TIME_SYSTEM>UTC</TIME_SYSTEM><MEAN_ELEMENT_THEORY>SGP4</MEAN_ELEMENT_THEORY></metadata><data>"
           "<meanElements><EPOCH>2018-01-25T12:00:00.000000</EPOCH><MEAN_MOTION>15.54302871</MEAN_MOTION>"
           "<ECCENTRICITY>.0002315</ECCENTRICITY><INCLINATION>51.6418</INCLINATION>"
           "<RA_OF_ASC_NODE>100.1234</RA_OF_ASC_NODE><ARG_OF_PERICENTER>30.5678</ARG_OF_PERICENTER>"
           "<MEAN_ANOMALY>329.5432</MEAN_ANOMALY></meanElements><tleParameters><EPHEMERIS_TYPE>0</EPHEMERIS_TYPE>"
           "<CLASSIFICATION_TYPE>U</CLASSIFICATION_TYPE><NORAD_CAT_ID>" +
           std::to_string(10000 + n) +
           "</NORAD_CAT_ID><ELEMENT_SET_NO>999</ELEMENT_SET_NO><REV_AT_EPOCH>10000</REV_AT_EPOCH>"
           "<BSTAR>.25341E-4</BSTAR><MEAN_MOTION_DOT>.00001614</MEAN_MOTION_DOT>"
           "<MEAN_MOTION_DDOT>0</MEAN_MOTION_DDOT></tleParameters></data></segment></body></omm>\n";
}

// Each message ends in a blank line, and text_of adds no header, so the KVN text is these messages
// back to back. Several values carry a bracketed unit after the number.
std::string kvn_message(int n) {
    return "CCSDS_OMM_VERS = 2.0\nCREATION_DATE = 2018-01-25T14:00:00\nORIGINATOR = 18 SPCS\n\nOBJECT_NAME = SAT " +
           std::to_string(n) +
           "\nOBJECT_ID = 1998-067A\nCENTER_NAME = EARTH\nREF_FRAME = TEME\nTIME_SYSTEM = UTC\n"
           "MEAN_ELEMENT_THEORY = SGP4\n\nEPOCH = 2018-01-25T12:00:00.000000\nMEAN_MOTION = 15.54302871 [rev/day]\n"
           "ECCENTRICITY = .0002315\nINCLINATION = 51.6418 [deg]\nRA_OF_ASC_NODE = 100.1234 [deg]\n"
           "ARG_OF_PERICENTER = 30.5678 [deg]\nMEAN_ANOMALY = 329.5432 [deg]\nEPHEMERIS_TYPE = 0\n"
           "CLASSIFICATION_TYPE = U\nNORAD_CAT_ID = " +
           std::to_string(10000 + n) +
           "\nELEMENT_SET_NO = 999\nREV_AT_EPOCH = 10000\nBSTAR = .25341E-4 [1/ER]\n"
           "MEAN_MOTION_DOT = .00001614 [rev/day**2]\nMEAN_MOTION_DDOT = 0 [rev/day**3]\n\n";
}

// The same valid two-line set (check digits and all) under every name.
std::string two_line_set(int n) {
    // Only the name line depends on n, and the two element lines are the same for every set. The
    // count read_all returns is therefore a count of sets read, not of distinct satellites.
    return "SAT " + std::to_string(n) +
           "\n1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992\n"
           "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614\n";
}

// The blank line after the checksum line closes each set, and there is no header, so the Amsat
// text is these sets back to back.
std::string amsat_set(int n) {
    return "Satellite: SAT " + std::to_string(n) +
           "\nCatalog number: 25544\nEpoch time:      18021.50000000\nElement set:     999\n"
           "Inclination:       51.6400 deg\nRA of node:       100.0000 deg\nEccentricity:     0.0005000\n"
           "Arg of perigee:    90.0000 deg\nMean anomaly:     270.0000 deg\nMean motion:   15.50000000 rev/day\n"
           "Decay rate:      1.0000e-05 rev/day^2\nEpoch rev:              1\nChecksum:              300\n\n";
}

// TwoLine and Amsat are read through the stream readers in read_all, and every other form goes
// through read_omm.
enum Form { Csv, SpaceTrackCsv, Json, Xml, Kvn, TwoLine, Amsat };

// A text of at least `bytes` in a form.
std::string text_of(Form form, std::size_t bytes) {
    std::string text;
    // Kvn, TwoLine and Amsat start from an empty text, while the others begin with the header or
    // opening that their reader expects.
    switch (form) {
    case Csv: text = std::string(data::OmmCsvHeader) + "\n"; break;
    case SpaceTrackCsv:
        text = "CCSDS_OMM_VERS,COMMENT,CREATION_DATE,ORIGINATOR,OBJECT_NAME,OBJECT_ID,CENTER_NAME,REF_FRAME,"
               "TIME_SYSTEM,MEAN_ELEMENT_THEORY,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
               "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,"
               "REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT,SEMIMAJOR_AXIS,PERIOD,APOAPSIS,PERIAPSIS,"
               "OBJECT_TYPE,RCS_SIZE,COUNTRY_CODE,LAUNCH_DATE,SITE,DECAY_DATE,FILE,GP_ID,TLE_LINE0,TLE_LINE1,"
               "TLE_LINE2\n";
        break;
    case Json: text = "["; break;
    case Xml: text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ndm>\n"; break;
    default: break;
    }
    // Whole sets are appended until the size reaches bytes, so the text overshoots by less than
    // one set: for Arg(1), the loop stops at the first set that takes the text to 1048576 bytes or
    // more.
    for (int n = 0; text.size() < bytes; ++n) {
        switch (form) {
        case Csv: text += csv_row(n); break;
        case SpaceTrackCsv: text += space_track_row(n); break;
        case Json: text += json_object(n); break;
        case Xml: text += xml_omm(n); break;
        case Kvn: text += kvn_message(n); break;
        case TwoLine: text += two_line_set(n); break;
        case Amsat: text += amsat_set(n); break;
        }
    }
    // The closing bracket and root tag are added after the loop, so JSON and XML texts exceed the
    // target by these few extra bytes.
    if (form == Json) text += "]\n";
    if (form == Xml) text += "</ndm>\n";
    return text;
}

// Reads the whole text as the imports do (the form told from the content);
// the number of sets read.
std::size_t read_all(Form form, std::string& text) {
    if (form == TwoLine || form == Amsat) {
        // fmemopen reads the string's own buffer, which is why text is taken by non-const
        // reference. The stream must be closed before text is changed or freed.
        std::FILE* in = ::fmemopen(text.data(), text.size(), "r");
        std::size_t sets = 0;
        for (;;) {
            // set is made afresh for every call, so no field of one set carries over into the
            // next.
            data::SatRecord set{};
            data::OmmRecord full;
            // The two-line reader is also handed an OmmRecord to fill, while the Amsat reader
            // takes only the SatRecord.
            const int result = form == TwoLine ? data::read_nasa_set(in, set, &full) : data::read_amsat_set(in, set);
            // Only EndOfInput ends the loop, and any result other than SetRead is passed over
            // without being counted.
            if (result == data::EndOfInput) break;
            if (result == data::SetRead) ++sets;
        }
        std::fclose(in);
        return sets;
    }
    std::vector<data::OmmRecord> records;
    std::string error;
    // Any result other than OmmRead reports zero sets, which makes reader skip the run with "no
    // set read".
    if (data::read_omm(text, records, error) != data::OmmRead) return 0;
    return records.size();
}

void reader(benchmark::State& state, Form form) {
    // range(0) is in megabytes: shifting by 20 multiplies by 1048576, so Arg(4) asks for 4194304
    // bytes.
    std::string text = text_of(form, static_cast<std::size_t>(state.range(0)) << 20);
    // The detector must recognise the generated text as one of the OMM forms before timing starts.
    // The two stream forms are exempt from this check.
    if (!data::is_omm(data::detect_element_text(text)) && form != TwoLine && form != Amsat)
        state.SkipWithError("the text is not told as its form");
    std::size_t sets = 0;
    for (auto _ : state) {
        // The whole text is read on every iteration, and sets keeps the count from the last read.
        sets = read_all(form, text);
        benchmark::DoNotOptimize(sets);
    }
    if (sets == 0) state.SkipWithError("no set read");
    state.counters["sets"] = static_cast<double>(sets);
    // The bytes per iteration are the full text size, header and closing included, and Google
    // Benchmark turns them into the MB/s compared across sizes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

// 1, 4 and 16 MB: a linear reader reads each at the same MB/s.
BENCHMARK_CAPTURE(reader, csv, Csv)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reader, csv_space_track, SpaceTrackCsv)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reader, json, Json)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reader, xml, Xml)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reader, kvn, Kvn)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reader, two_line, TwoLine)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reader, amsat, Amsat)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
