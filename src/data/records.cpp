/*
 * Converts the station, city and satellite records to and from fixed-size little-endian byte
 * images, and checks that a place's coordinates are within their limits. Each encode walks the
 * struct's fields in declaration order through a Writer whose position advances over an array. The
 * matching decode reads the same order through a Reader, so the two lists must change together.
 * The byte order is the same on every host. The static_asserts tie each field sum to its record
 * size constant.
 */
#include "data/records.h"

#include <bit>
#include <cstring>

namespace data {
namespace {

// Little-endian writer/reader over a fixed byte image.
class Writer {
public:
    explicit Writer(std::uint8_t* out) : out_(out) {}
    // Copies all N bytes of the array, including any after the NUL, so the image holds the field
    // exactly as stored.
    template <std::size_t N>
    void text(const char (&field)[N]) { std::memcpy(out_ + pos_, field, N); pos_ += N; }
    // Stores the double's bit pattern through u64, so every value, NaN included, comes back bit
    // for bit.
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    // Byte i holds bits 8i to 8i+7, lowest first: 0x0102 as a u16 becomes 02 01.
    void u64(std::uint64_t v) { for (int i = 0; i < 8; ++i) out_[pos_++] = static_cast<std::uint8_t>(v >> (8 * i)); }
    void u32(std::uint32_t v) { for (int i = 0; i < 4; ++i) out_[pos_++] = static_cast<std::uint8_t>(v >> (8 * i)); }
    void u16(std::uint16_t v) { out_[pos_++] = static_cast<std::uint8_t>(v); out_[pos_++] = static_cast<std::uint8_t>(v >> 8); }
    void byte(char c) { out_[pos_++] = static_cast<std::uint8_t>(c); }
    std::size_t position() const { return pos_; }

private:
    std::uint8_t* out_;
    std::size_t pos_ = 0;
};

// Mirror of Writer; it does no bounds checks, so the caller must supply at least the record's size
// in bytes.
class Reader {
public:
    explicit Reader(const std::uint8_t* in) : in_(in) {}
    template <std::size_t N>
    void text(char (&field)[N]) { std::memcpy(field, in_ + pos_, N); pos_ += N; }
    double f64() { return std::bit_cast<double>(u64()); }
    std::uint64_t u64() { std::uint64_t v = 0; for (int i = 0; i < 8; ++i) v |= std::uint64_t(in_[pos_++]) << (8 * i); return v; }
    std::uint32_t u32() { std::uint32_t v = 0; for (int i = 0; i < 4; ++i) v |= std::uint32_t(in_[pos_++]) << (8 * i); return v; }
    std::uint16_t u16() { std::uint16_t v = in_[pos_++]; v = static_cast<std::uint16_t>(v | (in_[pos_++] << 8)); return v; }
    char byte() { return static_cast<char>(in_[pos_++]); }
    std::size_t position() const { return pos_; }

private:
    const std::uint8_t* in_;
    std::size_t pos_ = 0;
};

}  // namespace

SatBytes encode(const SatRecord& r) {
    // The field sizes add up to exactly SatRecordSize, so every byte of the image is written.
    SatBytes b{};
    Writer w(b.data());
    w.text(r.name);
    w.text(r.satId);
    w.f64(r.epoch);
    w.f64(r.inclination);
    w.f64(r.raan);
    w.f64(r.eccentricity);
    w.f64(r.argPerigee);
    w.f64(r.meanAnomaly);
    w.f64(r.meanMotion);
    w.f64(r.drag);
    w.f64(r.bahnLat);
    w.f64(r.bahnLong);
    // The cast keeps the two's complement bits, and decode_sat casts them back, so -1 round-trips
    // through FF FF FF FF.
    w.u32(static_cast<std::uint32_t>(r.orbitRev));
    w.text(r.modeText);
    w.text(r.freqText);
    w.u16(static_cast<std::uint16_t>(r.stabType));
    w.u16(static_cast<std::uint16_t>(r.modeType));
    w.text(r.groups);
    return b;
}

// The field order here must match encode(const SatRecord&) exactly, or every later field shifts.
SatRecord decode_sat(const std::uint8_t* bytes) {
    SatRecord r{};
    Reader in(bytes);
    in.text(r.name);
    in.text(r.satId);
    r.epoch = in.f64();
    r.inclination = in.f64();
    r.raan = in.f64();
    r.eccentricity = in.f64();
    r.argPerigee = in.f64();
    r.meanAnomaly = in.f64();
    r.meanMotion = in.f64();
    r.drag = in.f64();
    r.bahnLat = in.f64();
    r.bahnLong = in.f64();
    r.orbitRev = static_cast<std::int32_t>(in.u32());
    in.text(r.modeText);
    in.text(r.freqText);
    r.stabType = static_cast<std::int16_t>(in.u16());
    r.modeType = static_cast<std::int16_t>(in.u16());
    in.text(r.groups);
    return r;
}

QthBytes encode(const QthRecord& r) {
    QthBytes b{};
    Writer w(b.data());
    w.text(r.call);
    w.f64(r.latitude);
    w.f64(r.longitude);
    w.f64(r.height);
    w.f64(r.changeAngle);
    w.u16(static_cast<std::uint16_t>(r.linesPerPage));
    w.text(r.timeZone);
    w.text(r.comPort0);
    w.text(r.comPort1);
    w.text(r.rotor);
    w.text(r.graphics);
    // Each char is stored as one raw byte.
    w.byte(r.satGroup);
    w.byte(r.cityGroup);
    // The colours are already unsigned 16-bit, so they need no cast.
    w.u16(r.upColor);
    w.u16(r.downColor);
    return b;
}

QthRecord decode_qth(const std::uint8_t* bytes) {
    QthRecord r{};
    Reader in(bytes);
    in.text(r.call);
    r.latitude = in.f64();
    r.longitude = in.f64();
    r.height = in.f64();
    r.changeAngle = in.f64();
    r.linesPerPage = static_cast<std::int16_t>(in.u16());
    in.text(r.timeZone);
    in.text(r.comPort0);
    in.text(r.comPort1);
    in.text(r.rotor);
    in.text(r.graphics);
    r.satGroup = in.byte();
    r.cityGroup = in.byte();
    r.upColor = in.u16();
    r.downColor = in.u16();
    return r;
}

CityBytes encode(const CityRecord& r) {
    CityBytes b{};
    Writer w(b.data());
    w.text(r.name);
    w.f64(r.latitude);
    w.f64(r.longitude);
    w.f64(r.height);
    w.text(r.groups);
    return b;
}

CityRecord decode_city(const std::uint8_t* bytes) {
    CityRecord r{};
    Reader in(bytes);
    in.text(r.name);
    r.latitude = in.f64();
    r.longitude = in.f64();
    r.height = in.f64();
    in.text(r.groups);
    return r;
}

}  // namespace data

namespace data {
// The encoders above walk the fields in order; these sums pin the layouts.
static_assert(sizeof(SatRecord::name) + sizeof(SatRecord::satId) + 10 * 8 + 4 + sizeof(SatRecord::modeText) +
                  sizeof(SatRecord::freqText) + 2 + 2 + sizeof(SatRecord::groups) == SatRecordSize);
// 12 + 32 + 2 + 8 + 20 + 20 + 6 + 4 + 1 + 1 + 2 + 2 = 110.
static_assert(sizeof(QthRecord::call) + 4 * 8 + 2 + sizeof(QthRecord::timeZone) + sizeof(QthRecord::comPort0) +
                  sizeof(QthRecord::comPort1) + sizeof(QthRecord::rotor) + sizeof(QthRecord::graphics) + 1 + 1 + 2 + 2 ==
              QthRecordSize);
// 16 + 24 + 8 = 48.
static_assert(sizeof(CityRecord::name) + 3 * 8 + sizeof(CityRecord::groups) == CityRecordSize);
// A NaN fails both comparisons in within, so a NaN latitude returns Latitude before longitude or
// height is checked.
PlaceField unusable_place_field(double latitude, double longitude, double height) {
    if (!within(LatitudeLimit, latitude)) return PlaceField::Latitude;
    if (!within(LongitudeLimit, longitude)) return PlaceField::Longitude;
    if (!within(HeightLimit, height)) return PlaceField::Height;
    return PlaceField::None;
}

bool position_usable(double latitude, double longitude, double height) {
    return unusable_place_field(latitude, longitude, height) == PlaceField::None;
}

}  // namespace data
