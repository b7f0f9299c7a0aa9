/*
 * Tests the element text layer: telling which form a download is in, the JSON, XML and KVN readers
 * of mean-elements messages, the step from an OMM record to the short satellite record, and ISO
 * epoch text read back. Each reader takes a string view, an output vector and an error string and
 * returns OmmRead, OmmNoHeader or OmmBadRecord; the tests check the result code and a phrase of
 * the error text. The parameterised suites pass a name generator as the last argument of
 * INSTANTIATE_TEST_SUITE_P, so a failing case is reported by its own name.
 */
#include "data/omm_formats.h"

#include <gtest/gtest.h>

namespace data {
namespace {

// One detection case: the test's name, the text, and the form detect_element_text must report for
// it.
struct DetectCase {
    const char* name;
    const char* text;
    ElementText kind;
};

class Detect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detect, TellsTheFormFromTheContent) { EXPECT_EQ(detect_element_text(GetParam().text), GetParam().kind); }

INSTANTIATE_TEST_SUITE_P(
    Texts, Detect,
    ::testing::Values(
        DetectCase{"csv", "OBJECT_NAME,OBJECT_ID,EPOCH,NORAD_CAT_ID\n", ElementText::OmmCsv},
        DetectCase{"csv_bom", "\xEF\xBB\xBFOBJECT_NAME,NORAD_CAT_ID\n", ElementText::OmmCsv},
        DetectCase{"json", "  [{\"OBJECT_NAME\":\"X\"}]", ElementText::OmmJson},
        DetectCase{"json_object", "{\"OBJECT_NAME\":\"X\"}", ElementText::OmmJson},
        DetectCase{"xml", "<?xml version=\"1.0\"?><ndm><omm/></ndm>", ElementText::OmmXml},
        DetectCase{"kvn", "CCSDS_OMM_VERS = 2.0\n", ElementText::OmmKvn},
        DetectCase{"kvn_comment", "COMMENT hello\nCCSDS_OMM_VERS = 3.0\n", ElementText::OmmKvn},
        DetectCase{"html", "<!DOCTYPE html>\n<html>", ElementText::Html},
        DetectCase{"html_plain", "\n<HTML><HEAD><TITLE>Document Moved</TITLE>", ElementText::Html},
        DetectCase{"no_gp", "No GP data found", ElementText::NoGpData},
        DetectCase{"empty", " \n\r\n", ElementText::Empty},
        DetectCase{"tle", "ISS (ZARYA)\n1 25544U 98067A ...\n", ElementText::TwoLine},
        DetectCase{"amsat", "Satellite: AO-7\nCatalog number: 07530\n", ElementText::Amsat},
        // Space-Track's CSV header starts with the KVN version keyword's name.
        DetectCase{"csv_space_track", "CCSDS_OMM_VERS,COMMENT,CREATION_DATE,ORIGINATOR,OBJECT_NAME,NORAD_CAT_ID\n",
                   ElementText::OmmCsv},
        DetectCase{"csv_quoted_header", "\"CCSDS_OMM_VERS\",\"NORAD_CAT_ID\"\n", ElementText::OmmCsv},
        DetectCase{"kvn_no_blank", "CCSDS_OMM_VERS=2.0\n", ElementText::OmmKvn},
        DetectCase{"kvn_comment_with_commas", "COMMENT keys: OBJECT_NAME, NORAD_CAT_ID\nCCSDS_OMM_VERS = 2.0\n",
                   ElementText::OmmKvn},
        // A two-line set's name that only mentions the column is no header.
        DetectCase{"tle_name_with_comma", "NORAD_CAT_ID_SAT, B\n1 25544U 98067A\n", ElementText::TwoLine}),
    [](const ::testing::TestParamInfo<DetectCase>& p) { return std::string(p.param.name); });

// A complete record's key-value pairs without braces, so tests can wrap it in a list, nest it or
// append keys; it has no trailing comma, so an appended key must begin with one.
constexpr const char* Fields =
    R"j("OBJECT_NAME":"ISS (ZARYA)","OBJECT_ID":"1998-067A","EPOCH":"2026-12-01T12:00:00.000000","MEAN_MOTION":15.5,)j"
    R"j("ECCENTRICITY":0.0004,"INCLINATION":51.64,"RA_OF_ASC_NODE":10,"ARG_OF_PERICENTER":20,"MEAN_ANOMALY":30,)j"
    R"j("EPHEMERIS_TYPE":0,"CLASSIFICATION_TYPE":"U","NORAD_CAT_ID":25544,"ELEMENT_SET_NO":999,"REV_AT_EPOCH":1234,)j"
    R"j("BSTAR":0.00012345,"MEAN_MOTION_DOT":1.2e-5,"MEAN_MOTION_DDOT":0)j";

// Bytes of an ASCII text in another encoding, with or without its mark.
std::string encoded(std::string_view ascii, int width, bool big_endian, bool mark) {
    // Each ASCII byte is widened to width bytes: 'A' at width 2 is 41 00 little-endian and 00 41
    // big-endian.
    std::string out;
    auto put = [&](unsigned code) {
        for (int i = 0; i < width; ++i) {
            // Little-endian puts the lowest byte first; big-endian counts the shift down from the
            // top byte.
            const int shift = big_endian ? 8 * (width - 1 - i) : 8 * i;
            out += static_cast<char>((code >> shift) & 0xFF);
        }
    };
    // The mark 0xFEFF goes first, in the same byte order as the text.
    if (mark) put(0xFEFF);
    for (char c : ascii) put(static_cast<unsigned char>(c));
    return out;
}

TEST(Detect, NamesEncodingsTheReadersDoNotTake) {
    const std::string tle = "ISS (ZARYA)\n1 25544U 98067A   18021.50000000  .00001000  00000-0  23000-4 0  9994\n";
    const struct {
        int width;
        bool big_endian;
        ElementText kind;
    } cases[] = {{2, false, ElementText::Utf16Le}, {2, true, ElementText::Utf16Be},
                 {4, false, ElementText::Utf32Le}, {4, true, ElementText::Utf32Be}};
    for (const auto& c : cases) {
        // Width and byte order must be told with and without the mark.
        for (bool mark : {true, false}) {
            EXPECT_EQ(detect_element_text(encoded(tle, c.width, c.big_endian, mark)), c.kind)
                << c.width << (c.big_endian ? " BE" : " LE") << (mark ? " with mark" : "");
            EXPECT_TRUE(is_foreign_encoding(c.kind));
        }
    }
    // An OMM CSV saved as UTF-16 is no CSV either.
    EXPECT_EQ(detect_element_text(encoded(OmmCsvHeader, 2, false, true)), ElementText::Utf16Le);
    EXPECT_EQ(detect_element_text(std::string(5000, '\0')), ElementText::Binary);
    // One NUL between two plain sets is enough to make the text Binary.
    EXPECT_EQ(detect_element_text(tle + std::string(1, '\0') + tle), ElementText::Binary);
    EXPECT_STREQ(element_text_name(ElementText::Utf16Le), "UTF-16 text (little-endian)");
    // Plain ASCII is not a foreign encoding.
    EXPECT_FALSE(is_foreign_encoding(detect_element_text(tle)));
}

TEST(OmmNesting, DeepDocumentsAreRefusedWithoutRecursion) {
    // 100,000 levels overflowed the stack (in the parser, and in dumping a
    // value to text) and ended the program with SIGSEGV.
    constexpr std::size_t Deep = 100000;
    const struct {
        const char* name;
        // Taking the reader as a pointer lets one table call read_omm_json directly and read_omm,
        // which picks the reader from the content.
        int (*reader)(std::string_view, std::vector<OmmRecord>&, std::string&);
        std::string text;
        const char* says;
    } cases[] = {
        {"json_lists", read_omm_json, std::string(Deep, '[') + std::string(Deep, ']'), "nested more than 32 levels deep (mean-elements messages are 2)"},
        {"json_value", read_omm, "[{\"NORAD_CAT_ID\":" + std::string(Deep, '[') + std::string(Deep, ']') + "}]",
         "nested more than 32 levels deep (mean-elements messages are 2)"},
        {"json_objects", read_omm_json,
         [] {
             std::string t;
             for (std::size_t i = 0; i < Deep; ++i) t += "{\"a\":";
             return t + "1" + std::string(Deep, '}');
         }(),
         "nested more than 32 levels deep (mean-elements messages are 2)"},
        {"xml", read_omm,
         [] {
             std::string t;
             for (std::size_t i = 0; i < Deep; ++i) t += "<omm>";
             for (std::size_t i = 0; i < Deep; ++i) t += "</omm>";
             return t;
         }(),
         "nested more than 32 levels deep (mean-elements messages are 8)"},
    };
    for (const auto& c : cases) {
        std::vector<OmmRecord> records;
        std::string error;
        // Past the limit nothing is read: the result is OmmNoHeader, the error names the limit and
        // records stays empty.
        EXPECT_EQ(c.reader(c.text, records, error), OmmNoHeader) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(records.empty()) << c.name;
    }
    // Brackets inside strings do not count; 32 levels are still read.
    std::vector<OmmRecord> records;
    std::string error;
    // The string holds brackets, braces and an escaped quote; if they counted toward depth this
    // valid record would be refused.
    const std::string bracketed = std::string("[{") + R"j("COMMENT":"[[[[{{{{\"[[[[",)j" + Fields + "}]";
    ASSERT_EQ(read_omm_json(bracketed, records, error), OmmRead) << error;
    // Thirty lists around the usual two levels make 32: the text is parsed in full, and only the
    // record step refuses it because the list holds lists, not objects.
    const std::string deep_ok = std::string(30, '[') + "[{" + Fields + "}]" + std::string(30, ']');
    EXPECT_EQ(read_omm_json(deep_ok, records, error), OmmBadRecord) << error;  // parsed: a list of lists
    EXPECT_NE(error.find("not a JSON object"), std::string::npos) << error;
}

TEST(OmmJson, ListOrObjectAsAFieldValueIsRefused) {
    std::vector<OmmRecord> records;
    std::string error;
    // A known key whose value is an object fails the record, and the error counts records from 1.
    EXPECT_EQ(read_omm_json(std::string("[{") + Fields + R"j(,"OBJECT_NAME":{"a":1}}])j", records, error),
              OmmBadRecord);
    EXPECT_NE(error.find("record 1: OBJECT_NAME is a JSON object, not a value"), std::string::npos) << error;
    // Beside an unknown key it is skipped, as the key is.
    records.clear();
    // An unknown key's list or object is passed over whole, however it is nested.
    ASSERT_EQ(read_omm_json(std::string("[{") + Fields + R"j(,"EXTRA":[1,{"b":[]}]}])j", records, error), OmmRead)
        << error;
    EXPECT_EQ(records.size(), 1u);
}

TEST(OmmJson, NumbersQuotedOrNotNullsSkipped) {
    std::vector<OmmRecord> records;
    std::string error;
    // A null DECAY_DATE is skipped, so the first record reads as the second, which lacks the key.
    const std::string text = std::string("[{") + Fields + R"j(,"DECAY_DATE":null},{)j" + Fields + "}]";
    ASSERT_EQ(read_omm_json(text, records, error), OmmRead) << error;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].noradCatId, 25544);
    EXPECT_EQ(records[0].bstar, 0.00012345);
    EXPECT_EQ(records[0].meanMotionDot, 1.2e-5);
    EXPECT_EQ(records[0].revAtEpoch, 1234);
    // Every number here is quoted, and ".0004" lacks its leading zero; both must still be read.
    const std::string quoted = R"j([{"NORAD_CAT_ID":"148493","EPOCH":"2026-12-01T12:00:00","MEAN_MOTION":"15.5",)j"
                               R"j("ECCENTRICITY":".0004","INCLINATION":"51.64","RA_OF_ASC_NODE":"10",)j"
                               R"j("ARG_OF_PERICENTER":"20","MEAN_ANOMALY":"30","OBJECT_NAME":"X"}])j";
    records.clear();
    ASSERT_EQ(read_omm_json(quoted, records, error), OmmRead) << error;
    EXPECT_EQ(records[0].noradCatId, 148493);
    EXPECT_EQ(records[0].eccentricity, 0.0004);
}

// One refusal case: the reader to call, the text, the result it must return and a phrase its error
// must contain.
struct RefusalCase {
    const char* name;
    int (*reader)(std::string_view, std::vector<OmmRecord>&, std::string&);
    std::string text;
    int result;
    const char* says;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, SayWhy) {
    std::vector<OmmRecord> records;
    std::string error;
    EXPECT_EQ(GetParam().reader(GetParam().text, records, error), GetParam().result);
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Refusals,
    ::testing::Values(
        RefusalCase{"json_cut_short", read_omm_json, std::string("[{") + Fields, OmmNoHeader, "not valid JSON"},
        RefusalCase{"json_no_epoch", read_omm_json, R"j([{"NORAD_CAT_ID":5}])j", OmmBadRecord, "record 1: no EPOCH"},
        RefusalCase{"json_number", read_omm_json, "42", OmmNoHeader, "neither an object"},
        RefusalCase{"json_bad_value", read_omm_json, R"j([{"NORAD_CAT_ID":"five"}])j", OmmBadRecord, "NORAD_CAT_ID"},
        RefusalCase{"json_list_of_numbers", read_omm_json, "[1]", OmmBadRecord, "not a JSON object"},
        RefusalCase{"xml_cut_short", read_omm_xml, "<ndm><omm><body><EPOCH>2020", OmmNoHeader, "not valid XML"},
        RefusalCase{"xml_no_omm", read_omm_xml, "<ndm><opm/></ndm>", OmmNoHeader, "without an <omm>"},
        RefusalCase{"xml_incomplete", read_omm_xml, "<ndm><omm><NORAD_CAT_ID>5</NORAD_CAT_ID></omm></ndm>",
                    OmmBadRecord, "record 1: no EPOCH"},
        RefusalCase{"kvn_bad_number", read_omm_kvn, "CCSDS_OMM_VERS = 2.0\nMEAN_MOTION = fast\n", OmmBadRecord,
                    "line 2: MEAN_MOTION"},
        RefusalCase{"kvn_incomplete", read_omm_kvn, "CCSDS_OMM_VERS = 2.0\nNORAD_CAT_ID = 5\n", OmmBadRecord,
                    "no EPOCH"}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

TEST(OmmKvn, SeveralMessagesWithUnits) {
    // A printf format: %d takes the catalogue number; bracketed units after values must be
    // dropped, the COMMENT line's "=" taken as no key, and USER_DEFINED_X ignored.
    const char* one =
        "CCSDS_OMM_VERS = 2.0\nCOMMENT x = y\nOBJECT_NAME = A B\nNORAD_CAT_ID = %d\n"
        "EPOCH = 2020-10-13T04:52:48.472320\nMEAN_MOTION = 10.84869164 [rev/day]\nECCENTRICITY = .1845686\n"
        "INCLINATION = 34.2443 [deg]\nRA_OF_ASC_NODE = 225.5254 [deg]\nARG_OF_PERICENTER = 162.2516 [deg]\n"
        "MEAN_ANOMALY = 205.2356 [deg]\nBSTAR = -.22483E-4 [1/ER]\nUSER_DEFINED_X = 1\n";
    char a[1024], b[1024];
    std::snprintf(a, sizeof a, one, 5);
    std::snprintf(b, sizeof b, one, 123456789);
    std::vector<OmmRecord> records;
    std::string error;
    // The two messages, a blank line between them, must come back as two records.
    ASSERT_EQ(read_omm_kvn(std::string(a) + "\n" + b, records, error), OmmRead) << error;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].objectName, "A B");
    EXPECT_EQ(records[0].meanMotion, 10.84869164);
    EXPECT_EQ(records[0].bstar, -0.22483e-4);
    EXPECT_EQ(records[1].noradCatId, 123456789);
}

// The name loses its surrounding spaces and is cut to 15 characters, "A NAME LONGER T"; the
// nine-digit number is kept whole in satId; drag takes meanMotionDot, not bstar.
TEST(OmmToRecord, NameCutSatIdWholeDragFromTheFirstDerivative) {
    OmmRecord omm;
    omm.objectName = "  A NAME LONGER THAN FIFTEEN  ";
    omm.noradCatId = 123456789;
    omm.elementSetNo = 999;
    omm.epoch = 2461375.5;
    omm.meanMotion = 15.5;
    omm.meanMotionDot = 1.5e-5;
    omm.revAtEpoch = 4321;
    SatRecord r{};
    omm_to_sat_record(omm, r);
    EXPECT_STREQ(r.name, "A NAME LONGER T");
    EXPECT_STREQ(r.satId, "123456789 El.#  999");
    EXPECT_EQ(r.epoch, 2461375.5);
    EXPECT_EQ(r.drag, 1.5e-5);
    EXPECT_EQ(r.orbitRev, 4321);
}

TEST(IsoEpochText, ReadsBack) {
    // Instants a double holds exactly come back as written.
    for (const char* text : {"2000-01-01T12:00:00.000000", "2026-12-31T18:00:00.000000", "1958-03-17T00:00:00.000000"}) {
        double jd = 0;
        ASSERT_TRUE(iso_epoch_to_julian(text, jd));
        EXPECT_EQ(julian_to_iso_epoch(jd), text);
    }
    // Any instant reads back within what a Julian day in a double keeps
    // near 2.46e6 (4.7e-10 day, 40 microseconds).
    for (double jd = 2458000.0; jd < 2458001.0; jd += 0.0123456789) {
        double back = 0;
        ASSERT_TRUE(iso_epoch_to_julian(julian_to_iso_epoch(jd), back));
        EXPECT_NEAR(back, jd, 1e-9) << julian_to_iso_epoch(jd);
    }
}

}  // namespace
}  // namespace data
