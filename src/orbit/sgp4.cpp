#include "orbit/sgp4.h"

#include <cmath>

#include "orbit/angle_reduction.h"

namespace orbit::sgp4 {

namespace {

using namespace wgs72;

// sqrt(mu / re^3) in earth radii^1.5 per minute.
const double Xke = 60.0 / std::sqrt(EarthRadius * EarthRadius * EarthRadius / Mu);
const double VelocityUnit = EarthRadius * Xke / 60.0;  // km/s per earth radius/minute

constexpr double DegToRad = Pi / 180.0;
constexpr double SmallDivisor = 1.5e-12;  // stands in for 1 + cos i at i = 180 deg
// Drag's density function: s and q0 of the atmosphere model (km above the surface).
constexpr double DensityS = 78.0;
constexpr double DensityQ0 = 120.0;

// Greenwich mean sidereal angle (rad) at a Julian day (UT1).
double greenwich_angle(double jd_ut1) {
    const double tut1 = (jd_ut1 - 2451545.0) / 36525.0;
    double temp = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1 +
                  (876600.0 * 3600.0 + 8640184.812866) * tut1 + 67310.54841;  // s
    temp = std::fmod(temp * DegToRad / 240.0, TwoPi);
    if (temp < 0.0) temp += TwoPi;
    return temp;
}

bool elements_in_range(const MeanElements& el) {
    const double values[] = {el.epoch, el.bstar, el.inclination, el.raan, el.eccentricity,
                             el.arg_perigee, el.mean_anomaly, el.mean_motion};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    // Beyond these the arithmetic leaves doubles' range long before the
    // elements mean anything (angles are reduced by fmod below).
    return std::fabs(el.bstar) < 1e6 && std::fabs(el.epoch) < 1e9 && std::fabs(el.inclination) < 1e9 &&
           std::fabs(el.raan) < 1e9 && std::fabs(el.arg_perigee) < 1e9 && std::fabs(el.mean_anomaly) < 1e9;
}

// Values of the initialisation the near-earth set-up and the deep-space one share.
struct Basics {
    double eccsq, omeosq, rteosq, cosio, cosio2, ao, con42, posq, rp, sinio;
};

Basics basics(Satellite& s) {
    Basics b{};
    b.eccsq = s.ecco * s.ecco;
    b.omeosq = 1.0 - b.eccsq;
    b.rteosq = std::sqrt(b.omeosq);
    b.cosio = std::cos(s.inclo);
    b.cosio2 = b.cosio * b.cosio;
    // Brouwer's mean motion from the Kozai one the sets give.
    const double ak = std::pow(Xke / s.no_kozai, TwoThirds);
    const double d1 = 0.75 * J2 * (3.0 * b.cosio2 - 1.0) / (b.rteosq * b.omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    s.no_unkozai = s.no_kozai / (1.0 + del);
    b.ao = std::pow(Xke / s.no_unkozai, TwoThirds);
    b.sinio = std::sin(s.inclo);
    const double po = b.ao * b.omeosq;
    b.con42 = 1.0 - 5.0 * b.cosio2;
    s.con41 = -b.con42 - b.cosio2 - b.cosio2;
    b.posq = po * po;
    b.rp = b.ao * (1.0 - s.ecco);
    s.gsto = greenwich_angle(s.epoch + EpochOriginJulianDay);
    s.sinio = b.sinio;
    s.cosio = b.cosio;
    s.ao = b.ao;
    return b;
}

void init_near_earth(Satellite& s, const Basics& b, double& tsi, double& sfour) {
    const double ss = DensityS / EarthRadius + 1.0;
    const double qzms2t = std::pow((DensityQ0 - DensityS) / EarthRadius, 4.0);
    s.simple = b.rp < 220.0 / EarthRadius + 1.0;

    // Low perigees lower the atmosphere's reference height.
    sfour = ss;
    double qzms24 = qzms2t;
    const double perigee = (b.rp - 1.0) * EarthRadius;  // km
    if (perigee < 156.0) {
        sfour = perigee - 78.0;
        if (perigee < 98.0) sfour = 20.0;
        qzms24 = std::pow((120.0 - sfour) / EarthRadius, 4.0);
        sfour = sfour / EarthRadius + 1.0;
    }
    const double pinvsq = 1.0 / b.posq;
    tsi = 1.0 / (b.ao - sfour);
    s.eta = b.ao * s.ecco * tsi;
    const double etasq = s.eta * s.eta;
    const double eeta = s.ecco * s.eta;
    const double psisq = std::fabs(1.0 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4.0);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * s.no_unkozai *
                       (b.ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                        0.375 * J2 * tsi / psisq * s.con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
    s.cc1 = s.bstar * cc2;
    double cc3 = 0.0;
    if (s.ecco > 1.0e-4) cc3 = -2.0 * coef * tsi * J3OverJ2 * s.no_unkozai * b.sinio / s.ecco;
    s.x1mth2 = 1.0 - b.cosio2;
    s.cc4 = 2.0 * s.no_unkozai * coef1 * b.ao * b.omeosq *
            (s.eta * (2.0 + 0.5 * etasq) + s.ecco * (0.5 + 2.0 * etasq) -
             J2 * tsi / (b.ao * psisq) *
                 (-3.0 * s.con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                  0.75 * s.x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * s.argpo)));
    s.cc5 = 2.0 * coef1 * b.ao * b.omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);

    // Secular rates of J2 and J4.
    const double cosio4 = b.cosio2 * b.cosio2;
    const double temp1 = 1.5 * J2 * pinvsq * s.no_unkozai;
    const double temp2 = 0.5 * temp1 * J2 * pinvsq;
    const double temp3 = -0.46875 * J4 * pinvsq * pinvsq * s.no_unkozai;
    s.mdot = s.no_unkozai + 0.5 * temp1 * b.rteosq * s.con41 +
             0.0625 * temp2 * b.rteosq * (13.0 - 78.0 * b.cosio2 + 137.0 * cosio4);
    s.argpdot = -0.5 * temp1 * b.con42 + 0.0625 * temp2 * (7.0 - 114.0 * b.cosio2 + 395.0 * cosio4) +
                temp3 * (3.0 - 36.0 * b.cosio2 + 49.0 * cosio4);
    const double xhdot1 = -temp1 * b.cosio;
    s.nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * b.cosio2) + 2.0 * temp3 * (3.0 - 7.0 * b.cosio2)) * b.cosio;
    s.omgcof = s.bstar * cc3 * std::cos(s.argpo);
    s.xmcof = 0.0;
    if (s.ecco > 1.0e-4) s.xmcof = -TwoThirds * coef * s.bstar / eeta;
    s.nodecf = 3.5 * b.omeosq * xhdot1 * s.cc1;
    s.t2cof = 1.5 * s.cc1;
    const double one_plus_cos = std::fabs(b.cosio + 1.0) > SmallDivisor ? 1.0 + b.cosio : SmallDivisor;
    s.xlcof = -0.25 * J3OverJ2 * b.sinio * (3.0 + 5.0 * b.cosio) / one_plus_cos;
    s.aycof = -0.5 * J3OverJ2 * b.sinio;
    const double delmotemp = 1.0 + s.eta * std::cos(s.mo);
    s.delmo = delmotemp * delmotemp * delmotemp;
    s.sinmao = std::sin(s.mo);
    s.x7thm1 = 7.0 * b.cosio2 - 1.0;
}

void init_drag_series(Satellite& s, const Basics& b, double tsi, double sfour) {
    const double cc1sq = s.cc1 * s.cc1;
    s.d2 = 4.0 * b.ao * tsi * cc1sq;
    const double temp = s.d2 * tsi * s.cc1 / 3.0;
    s.d3 = (17.0 * b.ao + sfour) * temp;
    s.d4 = 0.5 * temp * b.ao * tsi * (221.0 * b.ao + 31.0 * sfour) * s.cc1;
    s.t3cof = s.d2 + 2.0 * cc1sq;
    s.t4cof = 0.25 * (3.0 * s.d3 + s.cc1 * (12.0 * s.d2 + 10.0 * cc1sq));
    s.t5cof = 0.2 * (3.0 * s.d4 + 12.0 * s.cc1 * s.d3 + 6.0 * s.d2 * s.d2 + 15.0 * cc1sq * (2.0 * s.d2 + cc1sq));
}

}  // namespace

int init(const MeanElements& el, Satellite& s) {
    s = Satellite{};
    if (!elements_in_range(el)) return InputFault;
    s.epoch = el.epoch - EpochOriginJulianDay;
    s.bstar = el.bstar;
    s.ecco = el.eccentricity;
    s.argpo = std::fmod(el.arg_perigee, 360.0) * DegToRad;
    s.inclo = std::fmod(el.inclination, 360.0) * DegToRad;
    s.mo = std::fmod(el.mean_anomaly, 360.0) * DegToRad;
    s.nodeo = std::fmod(el.raan, 360.0) * DegToRad;
    s.no_kozai = el.mean_motion * TwoPi / MinutesPerDay;
    // A mean motion that is not positive, or an orbit that is no ellipse,
    // has no mean semi-major axis to start from.
    if (!(s.no_kozai > 0.0)) return MeanMotionFault;
    if (!(s.ecco >= 0.0 && s.ecco < 1.0)) return MeanEccentricityFault;

    const Basics b = basics(s);
    double tsi = 0.0, sfour = 0.0;
    init_near_earth(s, b, tsi, sfour);

    if (TwoPi / s.no_unkozai >= DeepSpacePeriod) {
        s.deep_space = true;
        s.simple = true;
        const DeepCommon c = deep_common(s.epoch, s.ecco, s.argpo, s.inclo, s.nodeo, s.no_unkozai, s.deep);
        const DeepInitInput in{Xke,  s.ecco,         b.eccsq,   s.argpo,   s.inclo,   s.mo, s.nodeo,
                               s.no_unkozai, s.mdot, s.nodedot, s.argpdot + s.nodedot, s.gsto};
        deep_init(in, c, s.deep);
    }
    if (!s.simple) init_drag_series(s, b, tsi, sfour);

    TemeState at_epoch;
    return propagate(s, 0.0, at_epoch);
}

namespace {

// Turns up to this (rad) are taken by their series.
constexpr double SmallTurn = 0.01;

// Turns sin_a and cos_a, those of an angle a, into those of a + d for a
// small d (|d| below SmallTurn): the series of sin d and cos d leave out
// terms below 1e-20 there.
inline void turn_small(double d, double& sin_a, double& cos_a) {
    const double d2 = d * d;
    const double sin_d = d * (1.0 + d2 * (-1.0 / 6.0 + d2 * (1.0 / 120.0 - d2 * (1.0 / 5040.0))));
    const double cos_d = 1.0 + d2 * (-0.5 + d2 * (1.0 / 24.0 + d2 * (-1.0 / 720.0 + d2 * (1.0 / 40320.0))));
    const double s = sin_a * cos_d + cos_a * sin_d;
    cos_a = cos_a * cos_d - sin_a * sin_d;
    sin_a = s;
}

// sin and cos of `angle`, from those of angle - d in sin_a and cos_a:
// turned where d is small, computed afresh where it is not.
inline void turn_to(double angle, double d, double& sin_a, double& cos_a) {
    if (std::fabs(d) < SmallTurn) {
        turn_small(d, sin_a, cos_a);
        return;
    }
    sin_a = std::sin(angle);
    cos_a = std::cos(angle);
}

}  // namespace

int propagate(Satellite& s, double t, TemeState& out) {
    if (!std::isfinite(t)) return InputFault;
    // Secular gravity and drag.
    const double xmdf = s.mo + s.mdot * t;
    const double argpdf = s.argpo + s.argpdot * t;
    const double nodedf = s.nodeo + s.nodedot * t;
    double argpm = argpdf;
    double mm = xmdf;
    const double t2 = t * t;
    double nodem = nodedf + s.nodecf * t2;
    double tempa = 1.0 - s.cc1 * t;
    double tempe = s.bstar * s.cc4 * t;
    double templ = s.t2cof * t2;
    if (!s.simple) {
        const double delomg = s.omgcof * t;
        const double delmtemp = 1.0 + s.eta * std::cos(xmdf);
        const double delm = s.xmcof * (delmtemp * delmtemp * delmtemp - s.delmo);
        const double temp = delomg + delm;
        mm = xmdf + temp;
        argpm = argpdf - temp;
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempa = tempa - s.d2 * t2 - s.d3 * t3 - s.d4 * t4;
        tempe = tempe + s.bstar * s.cc5 * (std::sin(mm) - s.sinmao);
        templ = templ + s.t3cof * t3 + t4 * (s.t4cof + t * s.t5cof);
    }
    double nm = s.no_unkozai;
    double em = s.ecco;
    double inclm = s.inclo;
    if (s.deep_space) {
        DeepElements de{em, inclm, nodem, argpm, mm};
        deep_secular(s.deep, s.argpo, s.argpdot, t, s.gsto, s.no_unkozai, de, nm);
        em = de.ecc;
        inclm = de.incl;
        nodem = de.node;
        argpm = de.argp;
        mm = de.mean_anomaly;
    }
    if (!(nm > 0.0)) return MeanMotionFault;
    // Near the earth nm is still the Brouwer mean motion init took ao from.
    double am = s.ao;
    if (s.deep_space) {
        const double ratio = Xke / nm;
        am = std::cbrt(ratio * ratio);
    }
    am *= tempa * tempa;
    nm = Xke / (am * std::sqrt(am));
    em = em - tempe;
    if (!(em < 1.0 && em >= -0.001)) return MeanEccentricityFault;
    if (em < 1.0e-6) em = 1.0e-6;
    mm = mm + s.no_unkozai * templ;
    double xlm = mm + argpm + nodem;
    nodem = reduce_turns(nodem);
    argpm = reduce_turns(argpm);
    xlm = reduce_turns(xlm);
    mm = reduce_turns(xlm - argpm - nodem);

    // Lunar-solar periodics.
    DeepElements p{em, inclm, nodem, argpm, mm};
    // Near the earth the inclination is the set's; deep-space sets take
    // theirs from the lunar-solar terms below.
    double sinip = s.sinio;
    double cosip = s.cosio;
    double aycof = s.aycof, xlcof = s.xlcof, con41 = s.con41, x1mth2 = s.x1mth2, x7thm1 = s.x7thm1;
    if (s.deep_space) {
        deep_periodics(s.deep, t, p);
        if (p.incl < 0.0) {
            p.incl = -p.incl;
            p.node = p.node + Pi;
            p.argp = p.argp - Pi;
        }
        if (!(p.ecc >= 0.0 && p.ecc <= 1.0)) return PerturbedEccentricityFault;
        sinip = std::sin(p.incl);
        cosip = std::cos(p.incl);
        aycof = -0.5 * J3OverJ2 * sinip;
        const double one_plus_cos = std::fabs(cosip + 1.0) > SmallDivisor ? 1.0 + cosip : SmallDivisor;
        xlcof = -0.25 * J3OverJ2 * sinip * (3.0 + 5.0 * cosip) / one_plus_cos;
        const double cosisq = cosip * cosip;
        con41 = 3.0 * cosisq - 1.0;
        x1mth2 = 1.0 - cosisq;
        x7thm1 = 7.0 * cosisq - 1.0;
    }

    // Long-period periodics.
    const double axnl = p.ecc * std::cos(p.argp);
    double temp = 1.0 / (am * (1.0 - p.ecc * p.ecc));
    const double aynl = p.ecc * std::sin(p.argp) + temp * aycof;
    const double xl = p.mean_anomaly + p.argp + p.node + temp * xlcof * axnl;

    // Kepler's equation for E + omega. After the first pass the steps are
    // small on all but very eccentric orbits: the sine and cosine are
    // turned by them rather than computed again.
    const double u = reduce_turns(xl - p.node);
    double eo1 = u;
    double tem5 = 9999.9;
    double sineo1 = std::sin(eo1), coseo1 = std::cos(eo1);
    for (int ktr = 1; std::fabs(tem5) >= 1.0e-12 && ktr <= 10; ++ktr) {
        if (ktr > 1) turn_to(eo1, tem5, sineo1, coseo1);
        tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
        eo1 = eo1 + tem5;
    }

    // Short-period periodics.
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1.0 - el2);
    if (!(pl >= 0.0)) return SemiLatusRectumFault;
    const double rl = am * (1.0 - ecose);
    const double rdotl = std::sqrt(am) * esine / rl;
    const double rvdotl = std::sqrt(pl) / rl;
    const double betal = std::sqrt(1.0 - el2);
    temp = esine / (1.0 + betal);
    const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    const double temp1 = 0.5 * J2 * temp;
    const double temp2 = temp1 * temp;

    const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    const double dsu = -0.25 * temp2 * x7thm1 * sin2u;
    const double xnode = p.node + 1.5 * temp2 * cosip * sin2u;
    const double dinc = 1.5 * temp2 * cosip * sinip * cos2u;
    const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / Xke;
    const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / Xke;

    // Orientation vectors.
    // sinu and cosu are those of the argument of latitude (up to Kepler's
    // tolerance in their size), and sinip and cosip those of the inclination:
    // both need only turning by their short-period corrections.
    double sinsu = 0.0, cossu = 0.0;
    const double size = std::sqrt(sinu * sinu + cosu * cosu);
    if (size > 0.0 && std::isfinite(size) && std::fabs(dsu) < SmallTurn) {
        sinsu = sinu / size;
        cossu = cosu / size;
        turn_small(dsu, sinsu, cossu);
    } else {
        const double su = std::atan2(sinu, cosu) + dsu;
        sinsu = std::sin(su);
        cossu = std::cos(su);
    }
    double sini = sinip, cosi = cosip;
    turn_to(p.incl + dinc, dinc, sini, cosi);
    const double snod = std::sin(xnode), cnod = std::cos(xnode);
    const double xmx = -snod * cosi;
    const double xmy = cnod * cosi;
    const double ux = xmx * sinsu + cnod * cossu;
    const double uy = xmy * sinsu + snod * cossu;
    const double uz = sini * sinsu;
    const double vx = xmx * cossu - cnod * sinsu;
    const double vy = xmy * cossu - snod * sinsu;
    const double vz = sini * cossu;

    out.r[0] = mrt * ux * EarthRadius;
    out.r[1] = mrt * uy * EarthRadius;
    out.r[2] = mrt * uz * EarthRadius;
    out.v[0] = (mvt * ux + rvdot * vx) * VelocityUnit;
    out.v[1] = (mvt * uy + rvdot * vy) * VelocityUnit;
    out.v[2] = (mvt * uz + rvdot * vz) * VelocityUnit;
    if (mrt < 1.0) return Decayed;
    return Ok;
}

}  // namespace orbit::sgp4
