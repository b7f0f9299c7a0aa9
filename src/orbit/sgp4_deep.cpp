/*
 * Carries the deep-space part of the model for orbits whose period reaches DeepSpacePeriod: the
 * lunar and solar perturbations and the one-day and half-day resonances. deep_common runs first.
 * From the epoch orbit and the moon's node it derives sun and moon coefficients, stores the
 * periodic ones in the DeepSpace record and returns the rest in DeepCommon. deep_init turns those
 * into secular rates and, where the mean motion is resonant, seeds the resonance integrator. At
 * each propagation deep_secular adds the secular rates at t and steps the integrator from the
 * nearest point it kept, and deep_periodics then adds the periodic terms; after init only
 * deep_secular changes DeepSpace.
 */
#include "orbit/sgp4_deep.h"

#include <cmath>
#include <cstdint>

#include "orbit/angle_reduction.h"

namespace orbit::sgp4 {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;
constexpr double TwoThirds = 2.0 / 3.0;

// Below about 3 degrees from the equator (or from retrograde equatorial)
// the node terms of the secular rates are dropped.
constexpr double LowInclination = 5.2359877e-2;  // rad

// Resonance integrator: step (min) and half its square.
constexpr double IntegratorStep = 720.0;
// 720 squared over 2 is 259200: the t²/2 factor of each second-order integrator step.
constexpr double IntegratorHalfStepSquared = 259200.0;

// Coefficients of the lunar or solar perturbation, from the orbit and the
// perturbing body's direction.
struct BodyTerms {
    double s1, s2, s3, s4, s5, s6, s7;
    double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

struct BodyDirection {
    double cosg, sing, cosi, sini, cosh, sinh;
};

// Pure function, called once for the sun and once for the moon. a1..a10 express the body's
// direction in the orbit plane's frame through the inclination, and x1..x8 turn that frame by the
// argument of perigee. The z terms are quadratic forms of these, weighted by e².
BodyTerms body_terms(const BodyDirection& b, double cc, double xnoi, double em, double emsq, double betasq,
                     double rtemsq, double sinim, double cosim, double sinomm, double cosomm) {
    const double a1 = b.cosg * b.cosh + b.sing * b.cosi * b.sinh;
    const double a3 = -b.sing * b.cosh + b.cosg * b.cosi * b.sinh;
    const double a7 = -b.cosg * b.sinh + b.sing * b.cosi * b.cosh;
    const double a8 = b.sing * b.sini;
    const double a9 = b.sing * b.sinh + b.cosg * b.cosi * b.cosh;
    const double a10 = b.cosg * b.sini;
    const double a2 = cosim * a7 + sinim * a8;
    const double a4 = cosim * a9 + sinim * a10;
    const double a5 = -sinim * a7 + cosim * a8;
    const double a6 = -sinim * a9 + cosim * a10;

    const double x1 = a1 * cosomm + a2 * sinomm;
    const double x2 = a3 * cosomm + a4 * sinomm;
    const double x3 = -a1 * sinomm + a2 * cosomm;
    const double x4 = -a3 * sinomm + a4 * cosomm;
    const double x5 = a5 * sinomm;
    const double x6 = a6 * sinomm;
    const double x7 = a5 * cosomm;
    const double x8 = a6 * cosomm;

    BodyTerms t{};
    t.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
    t.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
    t.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
    t.z1 = 3.0 * (a1 * a1 + a2 * a2) + t.z31 * emsq;
    t.z2 = 6.0 * (a1 * a3 + a2 * a4) + t.z32 * emsq;
    t.z3 = 3.0 * (a3 * a3 + a4 * a4) + t.z33 * emsq;
    t.z11 = -6.0 * a1 * a5 + emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
    t.z12 = -6.0 * (a1 * a6 + a3 * a5) + emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
    t.z13 = -6.0 * a3 * a6 + emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
    t.z21 = 6.0 * a2 * a5 + emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
    t.z22 = 6.0 * (a4 * a5 + a2 * a6) + emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
    t.z23 = 6.0 * a4 * a6 + emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
    t.z1 = t.z1 + t.z1 + betasq * t.z31;
    t.z2 = t.z2 + t.z2 + betasq * t.z32;
    t.z3 = t.z3 + t.z3 + betasq * t.z33;
    // With s3 = cc/n and √(1−e²) in rtemsq, s1 = −15·e·s4. On a circular orbit s1 is 0, which
    // zeroes the eccentricity coefficients se2, se3, ee2, e3 and both bodies' eccentricity rates.
    t.s3 = cc * xnoi;
    t.s2 = -0.5 * t.s3 / rtemsq;
    t.s4 = t.s3 * rtemsq;
    t.s1 = -15.0 * em * t.s4;
    t.s5 = x1 * x3 + x2 * x4;
    t.s6 = x2 * x3 + x1 * x4;
    t.s7 = x2 * x4 - x1 * x3;
    return t;
}

// Long-period periodic terms of one body at its mean anomaly zm.
struct Periodic {
    double e, i, l, gh, h;
};

Periodic body_periodic(double zm, double ecc_body, double e2, double e3, double i2, double i3, double l2,
                       double l3, double l4, double gh2, double gh3, double gh4, double h2, double h3) {
    // zf = zm + 2e·sin zm is the first-order equation of the centre. For zm = π/2 it gives zf =
    // π/2 + 2e.
    const double zf = zm + 2.0 * ecc_body * std::sin(zm);
    const double sinzf = std::sin(zf);
    // f2 = 0.5·sin²zf − 0.25 and f3 = −0.25·sin 2zf both stay within ±0.25. At zf = 0, f2 = −0.25
    // and f3 = 0.
    const double f2 = 0.5 * sinzf * sinzf - 0.25;
    const double f3 = -0.5 * sinzf * std::cos(zf);
    return {e2 * f2 + e3 * f3, i2 * f2 + i3 * f3, l2 * f2 + l3 * f3 + l4 * sinzf, gh2 * f2 + gh3 * f3 + gh4 * sinzf,
            h2 * f2 + h3 * f3};
}

}  // namespace

DeepCommon deep_common(double epoch, double ecc, double argp, double incl, double node, double n,
                       DeepSpace& ds) {
    using namespace lunisolar;
    DeepCommon c{};
    const double em = ecc;
    const double snodm = std::sin(node);
    const double cnodm = std::cos(node);
    const double sinomm = std::sin(argp);
    const double cosomm = std::cos(argp);
    c.sinim = std::sin(incl);
    c.cosim = std::cos(incl);
    c.emsq = em * em;
    const double betasq = 1.0 - c.emsq;
    const double rtemsq = std::sqrt(betasq);

    // The moon's node and the direction of its orbit at epoch.
    const double day = epoch + 18261.5;
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, TwoPi);
    const double stem = std::sin(xnodce);
    const double ctem = std::cos(xnodce);
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    // zcosil lies between 0.87807 and 0.94943, so zsinil is at least about 0.31 and never zero.
    // That keeps zsinhl, at most about 0.29, within the range where the square root for zcoshl is
    // real.
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    const double gam = 5.8351514 + 0.0019443680 * day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    // atan2 keeps the quadrant of both components; the result is then shifted by gam − xnodce.
    zx = std::atan2(zx, zy);
    zx = gam + zx - xnodce;

    const double xnoi = 1.0 / n;
    const BodyDirection sun{CosSolarPerigee, SinSolarPerigee, CosEclipticObliquity, SinEclipticObliquity, cnodm,
                            snodm};
    const BodyTerms s = body_terms(sun, SolarCoefficient, xnoi, em, c.emsq, betasq, rtemsq, c.sinim, c.cosim,
                                   sinomm, cosomm);
    // The moon's node terms are the cosine and sine of the satellite's node less the angle whose
    // sine and cosine are zsinhl and zcoshl (cos(a−b) = cos a cos b + sin a sin b).
    const BodyDirection moon{std::cos(zx), std::sin(zx), zcosil, zsinil, zcoshl * cnodm + zsinhl * snodm,
                             snodm * zcoshl - cnodm * zsinhl};
    const BodyTerms l = body_terms(moon, LunarCoefficient, xnoi, em, c.emsq, betasq, rtemsq, c.sinim, c.cosim,
                                   sinomm, cosomm);

    // These are the mean anomalies at epoch that deep_periodics advances by SolarMeanMotion·t and
    // LunarMeanMotion·t. Only their sines and cosines are used, so a negative fmod result does no
    // harm.
    ds.zmol = std::fmod(4.7199672 + 0.22997150 * day - gam, TwoPi);
    ds.zmos = std::fmod(6.2565837 + 0.017201977 * day, TwoPi);

    // The solar coefficients (s prefix) and the lunar ones (x, ee2, e3) are built by the same
    // formulas from each body's terms. Only these go into ds, for deep_periodics.
    ds.se2 = 2.0 * s.s1 * s.s6;
    ds.se3 = 2.0 * s.s1 * s.s7;
    ds.si2 = 2.0 * s.s2 * s.z12;
    ds.si3 = 2.0 * s.s2 * (s.z13 - s.z11);
    ds.sl2 = -2.0 * s.s3 * s.z2;
    ds.sl3 = -2.0 * s.s3 * (s.z3 - s.z1);
    // The l4 and gh4 terms scale with the body's own orbital eccentricity. They feed the sin zf
    // parts of body_periodic.
    ds.sl4 = -2.0 * s.s3 * (-21.0 - 9.0 * c.emsq) * SolarEccentricity;
    ds.sgh2 = 2.0 * s.s4 * s.z32;
    ds.sgh3 = 2.0 * s.s4 * (s.z33 - s.z31);
    ds.sgh4 = -18.0 * s.s4 * SolarEccentricity;
    ds.sh2 = -2.0 * s.s2 * s.z22;
    ds.sh3 = -2.0 * s.s2 * (s.z23 - s.z21);

    ds.ee2 = 2.0 * l.s1 * l.s6;
    ds.e3 = 2.0 * l.s1 * l.s7;
    ds.xi2 = 2.0 * l.s2 * l.z12;
    ds.xi3 = 2.0 * l.s2 * (l.z13 - l.z11);
    ds.xl2 = -2.0 * l.s3 * l.z2;
    ds.xl3 = -2.0 * l.s3 * (l.z3 - l.z1);
    ds.xl4 = -2.0 * l.s3 * (-21.0 - 9.0 * c.emsq) * LunarEccentricity;
    ds.xgh2 = 2.0 * l.s4 * l.z32;
    ds.xgh3 = 2.0 * l.s4 * (l.z33 - l.z31);
    ds.xgh4 = -18.0 * l.s4 * LunarEccentricity;
    ds.xh2 = -2.0 * l.s2 * l.z22;
    ds.xh3 = -2.0 * l.s2 * (l.z23 - l.z21);

    // Only the terms deep_init's secular rates read come back. z2, z12, z22 and z32 reach only the
    // periodic coefficients above.
    c.s1 = l.s1; c.s2 = l.s2; c.s3 = l.s3; c.s4 = l.s4; c.s5 = l.s5;
    c.ss1 = s.s1; c.ss2 = s.s2; c.ss3 = s.s3; c.ss4 = s.s4; c.ss5 = s.s5;
    c.sz1 = s.z1; c.sz3 = s.z3; c.sz11 = s.z11; c.sz13 = s.z13;
    c.sz21 = s.z21; c.sz23 = s.z23; c.sz31 = s.z31; c.sz33 = s.z33;
    c.z1 = l.z1; c.z3 = l.z3; c.z11 = l.z11; c.z13 = l.z13;
    c.z21 = l.z21; c.z23 = l.z23; c.z31 = l.z31; c.z33 = l.z33;
    return c;
}

// Sums the sun's and the moon's periodics at t and adds them to elements that already carry the
// secular terms. The inclination and eccentricity shifts go first, because both branches read the
// shifted inclination.
void deep_periodics(const DeepSpace& ds, double t, DeepElements& el) {
    using namespace lunisolar;
    const Periodic s = body_periodic(ds.zmos + SolarMeanMotion * t, SolarEccentricity, ds.se2, ds.se3, ds.si2,
                                     ds.si3, ds.sl2, ds.sl3, ds.sl4, ds.sgh2, ds.sgh3, ds.sgh4, ds.sh2, ds.sh3);
    const Periodic l = body_periodic(ds.zmol + LunarMeanMotion * t, LunarEccentricity, ds.ee2, ds.e3, ds.xi2,
                                     ds.xi3, ds.xl2, ds.xl3, ds.xl4, ds.xgh2, ds.xgh3, ds.xgh4, ds.xh2, ds.xh3);
    const double pe = s.e + l.e;
    const double pinc = s.i + l.i;
    const double pl = s.l + l.l;
    double pgh = s.gh + l.gh;
    double ph = s.h + l.h;

    el.incl += pinc;
    el.ecc += pe;
    const double sinip = std::sin(el.incl);
    const double cosip = std::cos(el.incl);
    // Above 0.2 rad, about 11.5 degrees, ph is sin i times the node shift, so dividing by sin i,
    // at least about 0.199 here, gives the node change.
    if (el.incl >= 0.2) {
        ph = ph / sinip;
        pgh = pgh - cosip * ph;
        el.argp += pgh;
        el.node += ph;
        el.mean_anomaly += pl;
        return;
    }
    // Near the equator the node is ill-defined: apply the periodics to the
    // components of the orbit normal instead (Lyddane).
    const double sinop = std::sin(el.node);
    const double cosop = std::cos(el.node);
    // alfdp and betdp are sin i·sin Ω and sin i·cos Ω. dalf and dbet are their first-order changes
    // from pinc and the node term ph. This carries the node through the equator without dividing
    // by a small sin i.
    double alfdp = sinip * sinop;
    double betdp = sinip * cosop;
    const double dalf = ph * cosop + pinc * cosip * sinop;
    const double dbet = -ph * sinop + pinc * cosip * cosop;
    alfdp += dalf;
    betdp += dbet;
    el.node = reduce_turns(el.node);
    // xls = M + ω + cos i·Ω is the longitude that is advanced by the periodics. The node was
    // reduced first so that this product and the comparison below see the same turn.
    double xls = el.mean_anomaly + el.argp + cosip * el.node;
    const double dls = pl + pgh - pinc * el.node * sinip;
    xls += dls;
    const double xnoh = el.node;
    el.node = std::atan2(alfdp, betdp);
    // atan2 returns a value in (−π, π]. If the new node jumps more than π from the old, it is
    // moved by a full turn. Example: old 3.1, new −3.1 differ by 6.2, so the new node becomes −3.1
    // + 2π ≈ 3.18.
    if (std::fabs(xnoh - el.node) > Pi) {
        if (el.node < xnoh)
            el.node += TwoPi;
        else
            el.node -= TwoPi;
    }
    el.mean_anomaly += pl;
    // ω is taken back out of xls so that M + ω + cos i·Ω keeps the advanced value with the new
    // node.
    el.argp = xls - el.mean_anomaly - cosip * el.node;
}

namespace {

// Eccentricity functions of the half-day resonance.
struct HalfDayG {
    double g201, g211, g310, g322, g410, g422, g520, g521, g532, g533;
};

// Cubic fits in e (g201 linear), chosen by range. g211..g422 switch at 0.65, g520 has three pieces
// split at 0.65 and 0.715, and g521..g533 switch at 0.7. The half-day case is only set up for e ≥
// 0.5.
HalfDayG half_day_g(double em, double emsq) {
    const double eoc = em * emsq;
    HalfDayG g{};
    g.g201 = -0.306 - (em - 0.64) * 0.440;
    if (em <= 0.65) {
        g.g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
        g.g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
        g.g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
        g.g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
        g.g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
        g.g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
    } else {
        g.g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
        g.g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
        g.g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
        g.g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
        g.g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
        if (em > 0.715)
            g.g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
        else
            g.g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
    }
    if (em < 0.7) {
        g.g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
        g.g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
        g.g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
    } else {
        g.g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
        g.g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
        g.g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
    }
    return g;
}

void init_half_day(const DeepInitInput& in, const DeepCommon& c, double aonv, double dmdt, double dnodt,
                   double theta, DeepSpace& ds) {
    constexpr double root22 = 1.7891679e-6, root32 = 3.7393792e-7, root44 = 7.3636953e-9;
    constexpr double root52 = 1.1428639e-7, root54 = 2.1765803e-9;
    const double sinim = c.sinim, cosim = c.cosim;
    const double cosisq = cosim * cosim;
    const HalfDayG g = half_day_g(in.ecco, in.eccsq);
    const double sini2 = sinim * sinim;
    const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
    const double f221 = 1.5 * sini2;
    const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
    const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
    const double f441 = 35.0 * sini2 * f220;
    const double f442 = 39.3750 * sini2 * sini2;
    const double f522 = 9.84375 * sinim *
                        (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) + 0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
    const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                 6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
    const double f542 = 29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
    const double f543 = 29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
    const double nm = in.no;
    const double xno2 = nm * nm;
    const double ainv2 = aonv * aonv;
    // temp1 starts as 3n²·aonv² and gains one factor of aonv per group. The 22, 32, 44 and 52/54
    // coefficients get aonv², aonv³, aonv⁴ and aonv⁵, and the 44 and 54 groups are doubled.
    double temp1 = 3.0 * xno2 * ainv2;
    double temp = temp1 * root22;
    ds.d2201 = temp * f220 * g.g201;
    ds.d2211 = temp * f221 * g.g211;
    temp1 = temp1 * aonv;
    temp = temp1 * root32;
    ds.d3210 = temp * f321 * g.g310;
    ds.d3222 = temp * f322 * g.g322;
    temp1 = temp1 * aonv;
    temp = 2.0 * temp1 * root44;
    ds.d4410 = temp * f441 * g.g410;
    ds.d4422 = temp * f442 * g.g422;
    temp1 = temp1 * aonv;
    temp = temp1 * root52;
    ds.d5220 = temp * f522 * g.g520;
    ds.d5232 = temp * f523 * g.g532;
    temp = 2.0 * temp1 * root54;
    ds.d5421 = temp * f542 * g.g521;
    ds.d5433 = temp * f543 * g.g533;
    // The resonance angle M + 2Ω − 2θ; deep_secular inverts this form for irez 2. xfact is its
    // secular rate less the mean motion, so xni + xfact gives the angle's rate.
    ds.xlamo = std::fmod(in.mo + in.nodeo + in.nodeo - theta - theta, TwoPi);
    ds.xfact = in.mdot + dmdt + 2.0 * (in.nodedot + dnodt - ResonanceEarthRate) - in.no;
}

void init_one_day(const DeepInitInput& in, const DeepCommon& c, double aonv, double dmdt, double domdt,
                  double dnodt, double theta, DeepSpace& ds) {
    constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
    const double sinim = c.sinim, cosim = c.cosim, emsq = c.emsq;
    const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
    const double g310 = 1.0 + 2.0 * emsq;
    const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
    const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
    const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
    double f330 = 1.0 + cosim;
    f330 = 1.875 * f330 * f330 * f330;
    const double nm = in.no;
    // del1 first holds the shared 3n²·aonv² that del2 and del3 are built from. Only then is it
    // scaled into its own coefficient, so these lines must keep their order.
    ds.del1 = 3.0 * nm * nm * aonv * aonv;
    ds.del2 = 2.0 * ds.del1 * f220 * g200 * q22;
    ds.del3 = 3.0 * ds.del1 * f330 * g300 * q33 * aonv;
    ds.del1 = ds.del1 * f311 * g310 * q31 * aonv;
    // The one-day resonance angle M + Ω + ω − θ, which deep_secular inverts for irez 1.
    ds.xlamo = std::fmod(in.mo + in.nodeo + in.argpo - theta, TwoPi);
    ds.xfact = in.mdot + in.xpidot - ResonanceEarthRate + dmdt + domdt + dnodt - in.no;
}

}  // namespace

void deep_init(const DeepInitInput& in, const DeepCommon& c, DeepSpace& ds) {
    using namespace lunisolar;
    const double nm = in.no;
    const double em = in.ecco;
    ds.irez = 0;
    // 0.0034906585 to 0.0052359877 rad/min is 0.8 to 1.2 revolutions a day. 8.26e-3 to 9.24e-3
    // rad/min is about 1.89 to 2.12 a day, and only with e ≥ 0.5. Anything else leaves irez at 0:
    // no resonance.
    if (nm < 0.0052359877 && nm > 0.0034906585) ds.irez = 1;
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) ds.irez = 2;

    const double sinim = c.sinim, cosim = c.cosim, emsq = c.emsq;
    // Within LowInclination of 0 or π the node rates are zeroed below. The divisions by sin i
    // happen only where it is not exactly zero.
    const bool near_equatorial = in.inclo < LowInclination || in.inclo > Pi - LowInclination;

    // solar secular rates
    const double ses = c.ss1 * SolarMeanMotion * c.ss5;
    const double sis = c.ss2 * SolarMeanMotion * (c.sz11 + c.sz13);
    const double sls = -SolarMeanMotion * c.ss3 * (c.sz1 + c.sz3 - 14.0 - 6.0 * emsq);
    const double sghs = c.ss4 * SolarMeanMotion * (c.sz31 + c.sz33 - 6.0);
    double shs = -SolarMeanMotion * c.ss2 * (c.sz21 + c.sz23);
    if (near_equatorial) shs = 0.0;
    if (sinim != 0.0) shs = shs / sinim;
    const double sgs = sghs - cosim * shs;

    // lunar secular rates
    ds.dedt = ses + c.s1 * LunarMeanMotion * c.s5;
    ds.didt = sis + c.s2 * LunarMeanMotion * (c.z11 + c.z13);
    ds.dmdt = sls - LunarMeanMotion * c.s3 * (c.z1 + c.z3 - 14.0 - 6.0 * emsq);
    const double sghl = c.s4 * LunarMeanMotion * (c.z31 + c.z33 - 6.0);
    double shll = -LunarMeanMotion * c.s2 * (c.z21 + c.z23);
    if (near_equatorial) shll = 0.0;
    // The argument of perigee rate is the solar gh rate less cos i times the solar node rate, plus
    // the lunar gh rate. The lunar node term is added with the same cos i / sin i split.
    ds.domdt = sgs + sghl;
    ds.dnodt = shs;
    if (sinim != 0.0) {
        ds.domdt = ds.domdt - cosim / sinim * shll;
        ds.dnodt = ds.dnodt + shll / sinim;
    }

    if (ds.irez == 0) return;
    const double theta = std::fmod(in.gsto, TwoPi);
    // aonv = (n/xke)^(2/3) is the inverse of the mean semi-major axis in earth radii, which
    // sgp4.cpp forms as (xke/n)^(2/3).
    const double aonv = std::pow(nm / in.xke, TwoThirds);
    if (ds.irez == 2)
        init_half_day(in, c, aonv, ds.dmdt, ds.dnodt, theta, ds);
    else
        init_one_day(in, c, aonv, ds.dmdt, ds.domdt, ds.dnodt, theta, ds);
    // The integrator starts at the epoch: atime 0, the resonance angle at epoch, and the mean
    // motion.
    ds.xli = ds.xlamo;
    ds.xni = in.no;
    ds.atime = 0.0;
}

namespace {

// Rates of the resonance integrator at its current point.
struct ResonanceRates {
    double xndt, xldot, xnddt;
};

ResonanceRates resonance_rates(const DeepSpace& ds, double argpo, double argpdot) {
    constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330, g54 = 4.4108898;
    const double xli = ds.xli;
    ResonanceRates r{};
    // The d coefficients give xndt, the rate of xni. xnddt is its derivative along xli, so it is
    // multiplied by xldot at the end. The factors 2 and 3 on the cosines come from the multiples
    // of xli.
    r.xldot = ds.xni + ds.xfact;
    if (ds.irez != 2) {
        r.xndt = ds.del1 * std::sin(xli - fasx2) + ds.del2 * std::sin(2.0 * (xli - fasx4)) +
                 ds.del3 * std::sin(3.0 * (xli - fasx6));
        r.xnddt = ds.del1 * std::cos(xli - fasx2) + 2.0 * ds.del2 * std::cos(2.0 * (xli - fasx4)) +
                  3.0 * ds.del3 * std::cos(3.0 * (xli - fasx6));
    } else {
        // In the half-day case ω advances at argpdot to the integrator's time, not to the
        // requested one.
        const double xomi = argpo + argpdot * ds.atime;
        const double x2omi = xomi + xomi;
        const double x2li = xli + xli;
        r.xndt = ds.d2201 * std::sin(x2omi + xli - g22) + ds.d2211 * std::sin(xli - g22) +
                 ds.d3210 * std::sin(xomi + xli - g32) + ds.d3222 * std::sin(-xomi + xli - g32) +
                 ds.d4410 * std::sin(x2omi + x2li - g44) + ds.d4422 * std::sin(x2li - g44) +
                 ds.d5220 * std::sin(xomi + xli - g52) + ds.d5232 * std::sin(-xomi + xli - g52) +
                 ds.d5421 * std::sin(xomi + x2li - g54) + ds.d5433 * std::sin(-xomi + x2li - g54);
        r.xnddt = ds.d2201 * std::cos(x2omi + xli - g22) + ds.d2211 * std::cos(xli - g22) +
                  ds.d3210 * std::cos(xomi + xli - g32) + ds.d3222 * std::cos(-xomi + xli - g32) +
                  ds.d5220 * std::cos(xomi + xli - g52) + ds.d5232 * std::cos(-xomi + xli - g52) +
                  2.0 * (ds.d4410 * std::cos(x2omi + x2li - g44) + ds.d4422 * std::cos(x2li - g44) +
                         ds.d5421 * std::cos(xomi + x2li - g54) + ds.d5433 * std::cos(-xomi + x2li - g54));
    }
    r.xnddt = r.xnddt * r.xldot;
    return r;
}

// Steps from the epoch to a point (exact: the times are whole multiples of
// the step).
std::int64_t steps_to(double atime) { return static_cast<std::int64_t>(std::fabs(atime) / IntegratorStep); }

// Keeps the point the integrator has just stepped to.
void remember(DeepSpace& ds) {
    ResonanceMemory& m = ds.memory;
    const ResonancePoint p{ds.atime, ds.xli, ds.xni};
    // The ring keeps the last RecentPoints steps whatever their spacing.
    m.recent[m.next_recent] = p;
    m.next_recent = (m.next_recent + 1) % ResonanceMemory::RecentPoints;
    // Every point is passed on the way out from the epoch, so each side
    // holds the multiples of its spacing up to the farthest point reached.
    ResonanceMemory::Side& side = ds.atime > 0.0 ? m.after_epoch : m.before_epoch;
    const std::int64_t k = steps_to(ds.atime);
    // Grid index j holds step (j+1)·spacing, so only the next multiple is stored. Points arrive in
    // that order because stepping always moves away from the epoch.
    if (k != (side.count + 1) * side.spacing) return;
    if (side.count == ResonanceMemory::SidePoints) {
        // When the grid is full, index i takes index 2i+1, at step 2(i+1)·spacing, and the spacing
        // doubles. The current step is then stored only if it lands on the new grid. Example:
        // spacing 1 holding steps 1..N (N even) and step N+1 arriving leaves steps 2, 4, …, N, and
        // N+1 is dropped.
        for (int i = 0; i < ResonanceMemory::SidePoints / 2; ++i) side.points[i] = side.points[2 * i + 1];
        side.count = ResonanceMemory::SidePoints / 2;
        side.spacing *= 2;
        if (k != (side.count + 1) * side.spacing) return;
    }
    side.points[side.count++] = p;
}

// Puts the integrator at the point nearest to t at or before it on t's side
// of the epoch (the epoch itself when there is none).
void resume_before(DeepSpace& ds, double t, double no) {
    const double reach = std::fabs(t);
    ResonancePoint best{0.0, ds.xlamo, no};
    auto consider = [&](const ResonancePoint& p) {
        // A candidate must lie on t's side of the epoch and not beyond t. An entry at atime 0
        // never passes the sign test, so the epoch state in best stays unless a farther point is
        // found.
        if (p.atime * t > 0.0 && std::fabs(p.atime) <= reach && std::fabs(p.atime) > std::fabs(best.atime)) best = p;
    };
    consider({ds.atime, ds.xli, ds.xni});
    const ResonanceMemory& m = ds.memory;
    for (const ResonancePoint& p : m.recent) consider(p);
    const ResonanceMemory::Side& side = t > 0.0 ? m.after_epoch : m.before_epoch;
    if (side.count > 0) {
        // The farthest kept point at or before t.
        const double steps = std::floor(reach / IntegratorStep);
        const double last = static_cast<double>(side.count) * static_cast<double>(side.spacing);
        // Example: spacing 2 and count 5 hold steps 2, 4, 6, 8 and 10. A t of 7.3 steps gives 7/2
        // − 1 = 2, the point at step 6. A t under two steps gives −1, and the epoch is used.
        const std::int64_t index =
            steps >= last ? side.count - 1 : static_cast<std::int64_t>(steps) / side.spacing - 1;
        if (index >= 0) consider(side.points[index]);
    }
    ds.atime = best.atime;
    ds.xli = best.xli;
    ds.xni = best.xni;
}

}  // namespace

void deep_secular(DeepSpace& ds, double argpo, double argpdot, double t, double gsto, double no,
                  DeepElements& el, double& nm) {
    // The earth's angle at t, used only to turn the integrated resonance angle back into a mean
    // anomaly.
    const double theta = reduce_turns(gsto + t * ResonanceEarthRate);
    el.ecc += ds.dedt * t;
    el.incl += ds.didt * t;
    el.argp += ds.domdt * t;
    el.node += ds.dnodt * t;
    el.mean_anomaly += ds.dmdt * t;
    nm = no;
    // Without resonance the secular terms are linear in t and the mean motion is the epoch's.
    if (ds.irez == 0) return;

    // Integrate from the point nearest to t on its side of the epoch, at or
    // before it: where the integrator stands, a point it passed, or the epoch.
    resume_before(ds, t, no);
    const double delt = t > 0.0 ? IntegratorStep : -IntegratorStep;
    ResonanceRates r{};
    double ft = 0.0;
    for (;;) {
        // The rates are taken before the distance test, so on leaving the loop r belongs to the
        // point the remainder is measured from.
        r = resonance_rates(ds, argpo, argpdot);
        // Stops once less than one step is left. Example: t = 2000 min steps to 720 and 1440, then
        // leaves ft = 560.
        if (std::fabs(t - ds.atime) < IntegratorStep) {
            ft = t - ds.atime;
            break;
        }
        // Each step is a second-order Taylor step: xndt serves as the second derivative of xli,
        // and xnddt as that of xni.
        ds.xli = ds.xli + r.xldot * delt + r.xndt * IntegratorHalfStepSquared;
        ds.xni = ds.xni + r.xndt * delt + r.xnddt * IntegratorHalfStepSquared;
        ds.atime = ds.atime + delt;
        ++ds.steps_taken;
        // Every step is kept, so a later call at any t on this side can resume from it rather than
        // from the epoch.
        remember(ds);
    }
    nm = ds.xni + r.xndt * ft + r.xnddt * ft * ft * 0.5;
    const double xl = ds.xli + r.xldot * ft + r.xndt * ft * ft * 0.5;
    // Inverts the resonance angle set in init_half_day or init_one_day, using the node and ω after
    // the secular terms.
    if (ds.irez != 1)
        el.mean_anomaly = xl - 2.0 * el.node + 2.0 * theta;
    else
        el.mean_anomaly = xl - el.node - el.argp + theta;
}

}  // namespace orbit::sgp4
