/*
 * Checks the fixed byte layout of the satellite, station and city records. Each test fills a
 * record, encodes it to its byte array and reads fields back at fixed offsets as little-endian
 * values. It then decodes and encodes again to show that no byte is lost. The helpers assemble
 * values byte by byte, so the expected layout is the same on any host.
 */
#include "data/records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace data {
namespace {

// Assembles eight bytes, least significant first, and reinterprets the bits as a double, so the
// check pins little-endian storage whatever the host's byte order.
double read_double(const std::uint8_t* at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(at[i]) << (8 * i);
    return std::bit_cast<double>(v);
}

// Reads a 16-bit little-endian value as a non-negative int, so a signed field shows its two's
// complement bits.
int read_u16(const std::uint8_t* at) { return at[0] | (at[1] << 8); }

TEST(SatRecordLayout, FieldsSitAtTheirOffsets) {
    SatRecord r{};
    set_field(r.name, "AO-7");
    set_field(r.satId, "07530 El.#999");
    r.epoch = 2458138.92882759;
    r.inclination = 101.7;
    r.raan = 1.5;
    r.eccentricity = 0.0012;
    r.argPerigee = 2.5;
    r.meanAnomaly = 3.5;
    r.meanMotion = 12.536;
    r.drag = -3.1e-07;
    r.bahnLat = -12.0;
    r.bahnLong = 359.0;
    r.orbitRev = 123456;
    set_field(r.modeText, "000B128J200L");
    set_field(r.freqText, "145.950");
    r.stabType = 1;
    r.modeType = -2;
    set_field(r.groups, "Ab");
    SatBytes b = encode(r);

    EXPECT_STREQ(reinterpret_cast<const char*>(&b[0]), "AO-7");
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[16]), "07530 El.#999");
    // The doubles follow the 16-byte name and the 20-byte id, 8 bytes each from offset 36 up to
    // 108; the last one ends at 116, where the 4-byte revolution count starts.
    struct { std::size_t offset; double value; } doubles[] = {
        {36, r.epoch}, {44, r.inclination}, {52, r.raan}, {60, r.eccentricity}, {68, r.argPerigee},
        {76, r.meanAnomaly}, {84, r.meanMotion}, {92, r.drag}, {100, r.bahnLat}, {108, r.bahnLong},
    };
    // Exact equality is intended because encoding copies bits; any difference means a wrong offset
    // or byte order.
    for (auto d : doubles) EXPECT_EQ(read_double(&b[d.offset]), d.value) << "offset " << d.offset;
    EXPECT_EQ(b[116] | (b[117] << 8) | (b[118] << 16) | (b[119] << 24), 123456);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[120]), "000B128J200L");
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[160]), "145.950");
    EXPECT_EQ(read_u16(&b[210]), 1);
    // A modeType of -2 is stored as 16-bit two's complement: 65536 - 2 = 65534 = 0xFFFE.
    EXPECT_EQ(read_u16(&b[212]), 0xFFFE);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[214]), "Ab");
}

TEST(SatRecordLayout, DecodeKeepsEveryByteOfAnOldSlot) {
    // A deleted slot keeps its old bytes behind the zeroed first name byte;
    // decoding and encoding again must not lose them.
    SatBytes raw{};
    // The pattern wraps modulo 256 and gives neighbouring bytes different values: byte 1 is 10,
    // byte 2 is 17 and byte 37 is 262 - 256 = 6. A dropped or shifted byte would therefore change
    // the encoded result.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 7 + 3);
    raw[0] = 0;
    SatRecord r = decode_sat(raw.data());
    // A zero first name byte is enough to make the record count as empty, whatever bytes follow
    // it.
    EXPECT_TRUE(is_empty(r));
    EXPECT_EQ(encode(r), raw);
}

TEST(QthRecordLayout, FieldsSitAtTheirOffsets) {
    QthRecord q{};
    set_field(q.call, "G0KRM");
    q.latitude = 51.5;
    q.longitude = 359.9;
    q.height = 46;
    q.changeAngle = 5;
    q.linesPerPage = 60;
    set_field(q.timeZone, "CET-1");
    set_field(q.comPort0, "COM1:9600,N,8,1");
    set_field(q.comPort1, "NONE");
    set_field(q.rotor, "Y 97");
    set_field(q.graphics, "CGA");
    q.satGroup = 'A';
    q.cityGroup = 'b';
    q.upColor = 14;
    q.downColor = 2;
    QthBytes b = encode(q);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[0]), "G0KRM");
    EXPECT_EQ(read_double(&b[12]), 51.5);
    EXPECT_EQ(read_double(&b[20]), 359.9);
    EXPECT_EQ(read_double(&b[28]), 46.0);
    EXPECT_EQ(read_double(&b[36]), 5.0);
    EXPECT_EQ(read_u16(&b[44]), 60);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[46]), "CET-1");
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[54]), "COM1:9600,N,8,1");
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[74]), "NONE");
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[94]), "Y 97");
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[100]), "CGA");
    EXPECT_EQ(b[104], 'A');
    EXPECT_EQ(b[105], 'b');
    EXPECT_EQ(read_u16(&b[106]), 14);
    EXPECT_EQ(read_u16(&b[108]), 2);
    // Decoding and encoding again must reproduce every byte of the station record.
    QthRecord back = decode_qth(b.data());
    EXPECT_EQ(encode(back), b);
}

TEST(CityRecordLayout, FieldsSitAtTheirOffsets) {
    CityRecord c{};
    set_field(c.name, "Lisbon");
    c.latitude = 38.72;
    c.longitude = 9.14;
    c.height = 50;
    set_field(c.groups, "AE");
    CityBytes b = encode(c);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[0]), "Lisbon");
    EXPECT_EQ(read_double(&b[16]), 38.72);
    EXPECT_EQ(read_double(&b[24]), 9.14);
    EXPECT_EQ(read_double(&b[32]), 50.0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[40]), "AE");
    EXPECT_EQ(encode(decode_city(b.data())), b);
}

TEST(TextFields, SetFieldCutsAndTerminates) {
    char f[8];
    std::memset(f, 'x', sizeof f);
    // Ten letters go into an 8-byte field, which keeps the first seven and a terminator; the 'x'
    // fill shows that the terminator is really written.
    set_field(f, "ABCDEFGHIJ");
    EXPECT_STREQ(f, "ABCDEFG");
    char g[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};  // no terminator at all
    // Without a terminator the length stops at the array's size and does not read past it.
    EXPECT_EQ(field_length(g), 8u);
}

}  // namespace
}  // namespace data
