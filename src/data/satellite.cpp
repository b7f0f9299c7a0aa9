/*
 * Converts each fixed-layout file record (satellite, station, city) into its value type and back.
 * Reading copies every numeric field under its new name and turns each text field into a string
 * with field_string. Writing starts from an empty record and puts each string back with set_field.
 * Satellite conversion goes through element_set_of, so the orbital elements are copied in one
 * place.
 */
#include "data/satellite.h"

#include "data/catalog_number.h"

namespace data {

// The catalog number is not a plain field copy: catalog_number works it out from the whole record.
// Every other element is copied as it stands.
ElementSet element_set_of(const SatRecord& r) {
    ElementSet e;
    e.catalog_number = catalog_number(r);
    e.epoch = r.epoch;
    e.inclination = r.inclination;
    e.raan = r.raan;
    e.eccentricity = r.eccentricity;
    e.arg_perigee = r.argPerigee;
    e.mean_anomaly = r.meanAnomaly;
    e.mean_motion = r.meanMotion;
    e.drag = r.drag;
    e.orbit_rev = r.orbitRev;
    e.stab_type = r.stabType;
    e.bahn_lat = r.bahnLat;
    e.bahn_long = r.bahnLong;
    return e;
}

Satellite satellite_of(const SatRecord& r) {
    Satellite s;
    s.name = field_string(r.name);
    s.set_id = field_string(r.satId);
    s.elements = element_set_of(r);
    s.transponder.mode_text = field_string(r.modeText);
    s.transponder.freq_text = field_string(r.freqText);
    s.transponder.mode_type = r.modeType;
    s.groups = field_string(r.groups);
    return s;
}

SatRecord record_of(const Satellite& s) {
    // The catalog number in s.elements has no place here and is not written; element_set_of
    // derives it again from the record when the record is read back.
    SatRecord r{};
    set_field(r.name, s.name.c_str());
    set_field(r.satId, s.set_id.c_str());
    const ElementSet& e = s.elements;
    r.epoch = e.epoch;
    r.inclination = e.inclination;
    r.raan = e.raan;
    r.eccentricity = e.eccentricity;
    r.argPerigee = e.arg_perigee;
    r.meanAnomaly = e.mean_anomaly;
    r.meanMotion = e.mean_motion;
    r.drag = e.drag;
    r.bahnLat = e.bahn_lat;
    r.bahnLong = e.bahn_long;
    r.orbitRev = e.orbit_rev;
    set_field(r.modeText, s.transponder.mode_text.c_str());
    set_field(r.freqText, s.transponder.freq_text.c_str());
    r.stabType = e.stab_type;
    r.modeType = s.transponder.mode_type;
    set_field(r.groups, s.groups.c_str());
    return r;
}

// The group letters are single characters and are copied as they are; only the text fields become
// strings.
Station station_of(const QthRecord& r) {
    Station s;
    s.call = field_string(r.call);
    s.latitude = r.latitude;
    s.longitude = r.longitude;
    s.height = r.height;
    s.change_angle = r.changeAngle;
    s.lines_per_page = r.linesPerPage;
    s.time_zone = field_string(r.timeZone);
    s.com_port0 = field_string(r.comPort0);
    s.com_port1 = field_string(r.comPort1);
    s.rotor = field_string(r.rotor);
    s.graphics = field_string(r.graphics);
    s.sat_group = r.satGroup;
    s.city_group = r.cityGroup;
    s.up_color = r.upColor;
    s.down_color = r.downColor;
    return s;
}

QthRecord record_of(const Station& s) {
    QthRecord r{};
    set_field(r.call, s.call.c_str());
    r.latitude = s.latitude;
    r.longitude = s.longitude;
    r.height = s.height;
    r.changeAngle = s.change_angle;
    r.linesPerPage = s.lines_per_page;
    set_field(r.timeZone, s.time_zone.c_str());
    set_field(r.comPort0, s.com_port0.c_str());
    set_field(r.comPort1, s.com_port1.c_str());
    set_field(r.rotor, s.rotor.c_str());
    set_field(r.graphics, s.graphics.c_str());
    r.satGroup = s.sat_group;
    r.cityGroup = s.city_group;
    r.upColor = s.up_color;
    r.downColor = s.down_color;
    return r;
}

City city_of(const CityRecord& r) {
    City c;
    c.name = field_string(r.name);
    c.latitude = r.latitude;
    c.longitude = r.longitude;
    c.height = r.height;
    c.groups = field_string(r.groups);
    return c;
}

// Starts from an empty record, so a field the value does not set keeps the record's initial value
// rather than stale bytes.
CityRecord record_of(const City& c) {
    CityRecord r{};
    set_field(r.name, c.name.c_str());
    r.latitude = c.latitude;
    r.longitude = c.longitude;
    r.height = c.height;
    set_field(r.groups, c.groups.c_str());
    return r;
}

}  // namespace data
