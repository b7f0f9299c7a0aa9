/*
 * Holds one element set in a private model with a default station, so at() gives states that no
 * observer shapes. look redoes, for any site, the range, angles and range rate a model with that
 * site would compute. observe runs the display derivations on a caller's model in a fixed order.
 */
#include "orbit/propagator.h"

#include <string>

#include "orbit/constants.h"
#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"

namespace orbit {

namespace {

// The engine computes with the record's layout; the catalogue number is
// what finds a set's companion (B* for SGP4).
data::SatRecord record_of_elements(const data::ElementSet& elements) {
    data::Satellite s;
    s.elements = elements;
    // Only a positive catalogue number becomes the set id; otherwise the set id is left unset.
    if (elements.catalog_number > 0) s.set_id = std::to_string(elements.catalog_number);
    return data::record_of(s);
}

}  // namespace

Propagator::Propagator(const data::ElementSet& elements, EngineChoice engine, double reference_year)
    : record_(record_of_elements(elements)), model_(Station{}, engine) {
    // The year start anchors the classic engine's sidereal angle and must be set before any
    // propagation.
    year_start_julian_day(model_, reference_year);
    if (record_.stabType == 0) set_attitude_vector(model_, record_);
}

SatelliteState Propagator::at(timecal::JulianDay t) const {
    model_.time = t;
    // A zero step and fresh preparation each call make the result independent of earlier calls and
    // their order; Fast mode skips look angles for the placeholder station.
    model_.step = 0.0;
    prepare_elements(model_, record_);
    propagate(model_, Fast, record_);
    const SatStateRecord& st = model_.state;
    SatelliteState s;
    s.time = model_.time;
    s.position = st.position;
    s.velocity = st.velocity;
    s.radius = st.radius;
    s.orbit_count = st.orbit_count;
    s.whole_orbits = st.whole_orbits;
    s.mean_anomaly = st.mean_anomaly;
    s.sidereal_angle = st.sidereal_angle;
    s.cos_sidereal = st.cos_sidereal;
    s.sin_sidereal = st.sin_sidereal;
    // The SGP4 status is consulted only once the SGP4 state is ready.
    s.lost = model_.sgp4.ready && model_.sgp4.status != sgp4::Ok;
    return s;
}

Look look(const ObserverSite& site, const SatelliteState& state) {
    const double* loc = site.location;
    const Vec3 rho{state.position.x - loc[0], state.position.y - loc[1], state.position.z - loc[2]};
    Look l;
    // The range vector's product with the site's position vector.
    l.horizon_product = rho.y * loc[1] + rho.z * loc[2] + rho.x * loc[0];
    l.angles = look_angles(rho, site.sin_latitude, site.cos_latitude, site.neg_sin_longitude, site.cos_longitude);
    // The site turns with the earth; its inertial velocity, as propagate
    // reckons it.
    const double c = state.cos_sidereal;
    const double s = state.sin_sidereal;
    const double ox = -(loc[1] * c + loc[0] * s) * constants::EarthRotationRate;
    const double oy = (loc[0] * c - loc[1] * s) * constants::EarthRotationRate;
    const double a = state.velocity.x - ox;
    const double b = state.velocity.y - oy;
    // The relative velocity, rotated by the sidereal angle as positions are, projected on the line
    // of sight and divided by range.
    l.range_rate = ((a * c + s * b) * rho.x + (b * c - a * s) * rho.y + rho.z * state.velocity.z) / l.angles.range;
    return l;
}

Observation observe(Model& m, const data::SatRecord& rec, char& mode_letter) {
    Observation o;
    satellite_subpoint(m);
    o.squint = squint_angle(m, rec);
    sun_and_eclipse(m, rec);
    o.phase = orbit_phase(m);
    // The mode letter must be set before Doppler, which picks its frequency by that letter.
    orbit::mode_letter(m, o.phase, rec, mode_letter, o.mode_warning);
    o.mode = mode_letter;
    o.doppler_shift = doppler(m, 1, mode_letter, rec.freqText);
    const SatStateRecord& st = m.state;
    o.subsat_latitude = st.subsat_latitude;
    o.subsat_longitude = st.subsat_longitude;
    o.sun_elevation = st.sun_elevation;
    o.sun_azimuth = st.sun_azimuth;
    o.eclipsed = st.eclipsed;
    o.earth_size = st.earth_size;
    o.sse_angle = st.sse_angle;
    o.range_rate = st.range_rate;
    return o;
}

}  // namespace orbit
