#!/usr/bin/python3
"""The mutual window lines computed a second time, independently of the
program's code: the element preparation, propagation, observer, look angle
and pass search arithmetic written out again from the documented
algorithms, and the window search run on one shared search state as the
report runs it. Reads the binary data files (documented record layouts).

    mutual_window_reference.py DIR SAT CITY PARTNER 'DDMMMYYYY hhmmss' LINES [DAYS]

SAT, CITY and PARTNER are slot numbers from 1 (CITY 0: the station). The
lines go to standard output, as kormelin-report mutual writes them; the
search-limit message goes to standard error with status 1.

Kept as the program keeps them (its documented departures): the sidereal
polynomial counted from J2000, the step-scale divisor held at 0.001 or
more, arc sines held within [-1, 1], the rise test of an orbit that can
never come above the horizon, and the bounds of one search and of the
search for one window.
"""
import math
import struct
import sys

TWO_PI = 6.28318530718
DEG = 0.01745329252
RAD = 57.2957795131
PI = 3.141592653589
OMEGA = 6.300388096781195
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]

SEARCH_DAYS, SEARCH_REVS = 30.0, 10.0
WORK_LIMIT = 1000000


class Stop(Exception):
    pass


# ---- data files ------------------------------------------------------------

def read_sat(path, slot):
    data = open(path, "rb").read()
    b = data[slot * 222:(slot + 1) * 222]
    r = {"name": b[0:16].split(b"\0")[0].decode("latin-1")}
    names = ["epoch", "inclination", "raan", "eccentricity", "argPerigee", "meanAnomaly", "meanMotion",
             "drag", "bahnLat", "bahnLong"]
    for i, n in enumerate(struct.unpack_from("<10d", b, 36)):
        r[names[i]] = n
    r["stabType"] = struct.unpack_from("<h", b, 210)[0]
    return r


def read_city(path, slot):
    b = open(path, "rb").read()[slot * 48:(slot + 1) * 48]
    lat, lon, h = struct.unpack_from("<3d", b, 16)
    return {"name": b[0:16].split(b"\0")[0].decode("latin-1"), "lat": lat, "lon": lon, "h": h}


def read_station(path):
    b = open(path, "rb").read()
    lat, lon, h = struct.unpack_from("<3d", b, 12)
    return {"name": b[0:12].split(b"\0")[0].decode("latin-1"), "lat": lat, "lon": lon, "h": h}


# ---- time ------------------------------------------------------------------

def text_to_julian(s):
    day = int(s[0:2]); m = MONTHS.index(s[2:5]) + 1; y = int(s[5:9])
    hh, mm, ss = int(s[10:12]), int(s[12:14]), int(s[14:16])
    if m < 3:
        y -= 1; m += 12
    dp = ss * 1.1574074074074073e-05 + mm * 0.0006944444444444 + hh * 0.04166666666666667 + day
    a = math.floor(y * 0.01); b = math.floor(0.25 * a) - a + 2.0
    return math.floor((m + 1) * 30.6001) + math.floor(y * 365.25) + 1720994.5 + b + dp


def year_start(year):
    y = year - 1; m = 13
    a = math.floor(y * 0.01); b = math.floor(0.25 * a) - a + 2.0
    return math.floor((m + 1) * 30.6001) + math.floor(y * 365.25) + 1720994.5 + b + 0.0


def julian_to_text(jd):
    t = jd + 0.5; z = math.floor(t); f = t - z
    alpha = math.floor((z - 1867216.25) * 2.7379070069885075e-05)
    a = z - math.floor(alpha * 0.25) + alpha + 1.0; b = a + 1524.0
    c = math.floor((b - 122.1) * 0.0027378507871321013); d = math.floor(c * 365.25)
    e = math.floor((b - d) * 0.03267963176590926)
    dd = b - math.floor(e * 30.6001) - d + f
    # The time of day with the 5e-09 day added before the day is split off
    # (no hour 24: the next midnight instead).
    dd += 5e-09
    day = math.floor(dd)
    m = int(e - 2) if e < 13.5 else int(e - 14)
    year = c - 4715 if m <= 1 else c - 4716
    h = (dd - math.floor(dd)) * 24.0; hour = math.floor(h)
    x = (h - hour) * 60.0; minute = math.floor(x); second = math.floor((x - minute) * 60.0)
    return "%02d%3s%02d %02d%02d%02d" % (day, MONTHS[m], int(year) % 100, hour, minute, second)


# ---- the model --------------------------------------------------------------

class Model:
    pass


def set_year(m, year):
    m.ys = year_start(year)
    t = (m.ys - 2451545.0) * 2.7378507871321012e-05
    g = ((t * (-7.1759593e-11) + 1.07759259e-06) * t + 100.0021390378009) * t + 0.279057273
    m.ysa = g - math.floor(g)


def site(lat, lon, h):
    o = {}
    phi = lat * DEG
    o["cl"], o["sl"] = math.cos(phi), math.sin(phi)
    lam = lon * DEG
    o["nsl"], o["clon"] = -math.sin(lam), math.cos(lam)
    o["lon"] = lon
    hk = h * 0.001
    r = ((math.cos(2.0 * phi) - 1.0) * 0.00167644595 + 1.0) * 6378.166 + hk
    if o["cl"] > 0.0:
        pc = math.atan((o["sl"] / o["cl"]) * 0.9933054580840931)
    else:
        pc = math.copysign(1.5707963267948966, o["sl"])
    o["X"] = (math.cos(pc) * o["clon"] * r, math.cos(pc) * o["nsl"] * r, math.sin(pc) * r)
    s2 = o["sl"] ** 2
    o["rh"] = ((s2 * 0.9966471081 + o["cl"] ** 2) / math.sqrt(s2 * (-0.006694541915906915) + 1.0)) * 6378.166 + hk
    return o


def prepare(m, r):
    dt = m.time - r["epoch"]
    n = r["drag"] * dt * 2.0 + r["meanMotion"]
    m.n = n
    p = 1.0 / n
    a = (p * p * 75369793000000.0) ** 0.3333333333333333
    m.a = a
    e = r["eccentricity"]
    m.ome2 = 1.0 - e * e; m.sqome2 = math.sqrt(m.ome2)
    i = r["inclination"] * DEG; si, ci = math.sin(i), math.cos(i)
    rel = abs(1.0 - math.sqrt(abs(math.cos(m.station_lat * DEG) * ci)) * p)
    rel = max(rel, 0.001)
    m.scale = 1.0 / (rel * a * n * 360.0)
    m.nrad = n * 7.27220522e-05
    m.ephase = r["meanAnomaly"] * 0.002777777777777778
    j2 = (6378.166 / a) ** 3.5 / (m.ome2 * m.ome2) * 9.95
    om = r["raan"] - j2 * ci * dt
    om = om - 360.0 * math.floor(om * 0.002777777777777778)
    w = (2.5 * ci * ci - 0.5) * j2 * dt + r["argPerigee"]
    w = w - 360.0 * math.floor(w * 0.002777777777777778)
    so, co, sw, cw = math.sin(om * DEG), math.cos(om * DEG), math.sin(w * DEG), math.cos(w * DEG)
    m.P = (cw * co - sw * ci * so, cw * so + sw * ci * co, sw * si)
    m.Q = (-(cw * ci * so + sw * co), cw * ci * co - sw * so, cw * si)
    if r["stabType"] == 0:
        wv = (si * so, -si * co, ci)
        A = m.att
        m.AI = tuple(A[0] * m.P[k] + A[1] * m.Q[k] + A[2] * wv[k] for k in range(3))


def look(m, o):
    rho = m.rho
    rng = math.sqrt(rho[2] ** 2 + rho[0] ** 2 + rho[1] ** 2)
    m.range = rng
    u = ((o["clon"] * rho[0] + o["nsl"] * rho[1]) * o["cl"] + o["sl"] * rho[2]) / rng
    m.el = math.asin(max(-1.0, min(1.0, u))) * RAD


def propagate(m, r, mode):
    o = m.obs
    if mode == 0:
        look(m, o)
        return
    m.time = m.time + m.step
    m.search_props += 1
    m.prev_orbits = m.orbits
    dt = m.time - r["epoch"]
    m.orbits = (r["drag"] * dt + r["meanMotion"]) * dt + m.ephase
    m.whole = math.floor(m.orbits)
    M = (m.orbits - m.whole) * TWO_PI
    m.ma = M
    e = r["eccentricity"]
    E = math.atan2(math.sin(M), math.cos(M) - e)
    if E < 0:
        E += TWO_PI
    while True:
        c, s = math.cos(E), math.sin(E)
        f = E - e * s - M
        D = 1.0 - e * c
        E = E - max(min(f / D, 0.5), -0.5)
        if abs(f) <= 5e-06:
            break
    a = m.a
    x = (c - e) * a; y = m.sqome2 * a * s
    m.radius = a * D
    P, Q = m.P, m.Q
    X = Q[0] * y + P[0] * x; Y = Q[1] * y + P[1] * x; Z = Q[2] * y + P[2] * x
    g = (m.time - m.ys) * 1.00273790934 + m.ysa
    th = (g - math.floor(g)) * TWO_PI
    m.theta = th
    ct, st = math.cos(th), math.sin(th)
    m.pos = (Y * st + ct * X, ct * Y - st * X, Z)
    if r["stabType"] == 0:
        m.attf = (m.AI[1] * st + m.AI[0] * ct, ct * m.AI[1] - st * m.AI[0])
    Xo = o["X"]
    m.rho = (m.pos[0] - Xo[0], m.pos[1] - Xo[1], m.pos[2] - Xo[2])
    m.hp = m.rho[1] * Xo[1] + m.rho[2] * Xo[2] + m.rho[0] * Xo[0]
    if mode == 1:
        look(m, o)


def squint(m, r):
    rho = m.rho
    if r["stabType"] == 0:
        v = (rho[2] * m.AI[2] + rho[0] * m.attf[0] + rho[1] * m.attf[1]) / m.range
        return (PI - math.acos(max(-1.0, min(1.0, v)))) * RAD
    x, y, z = m.pos
    v = (rho[2] * z + rho[1] * y + rho[0] * x) / (m.range * m.radius)
    return math.acos(max(-1.0, min(1.0, v))) * RAD


# ---- pass search ------------------------------------------------------------

def limit_of(m):
    return max(SEARCH_DAYS, SEARCH_REVS / m.n) if m.n > 0.0 else SEARCH_DAYS


def beyond(m):
    return not (abs(m.time - m.start) <= limit_of(m)) or m.search_props - m.first_prop > WORK_LIMIT


def rise_possible(m, r):
    o = m.obs
    lat = math.atan2(abs(o["sl"]), o["cl"])
    inc = abs(r["inclination"]) * DEG
    if inc > math.pi:
        inc = 2 * math.pi - inc
    highest = min(inc, math.pi - inc)
    gap = lat - highest - 0.5 * DEG
    if not gap > 0.0:
        return True
    apogee = m.a * (1.0 + abs(r["eccentricity"]))
    ro = math.sqrt(sum(v * v for v in o["X"]))
    return not (apogee * 1.001 * math.cos(gap) < min(ro, o["rh"]))


def horizon_height(m, E, e, th0, beta):
    o = m.obs
    th = ((E - math.sin(E) * e) / m.n) * 1.002737909 + th0 + beta
    ux = math.cos(th) * o["cl"]; uy = math.sin(th) * o["cl"]
    P, Q = m.P, m.Q
    sP = o["sl"] * P[2] + P[1] * uy + P[0] * ux
    sQ = Q[2] * o["sl"] + Q[1] * uy + Q[0] * ux
    h = ((math.cos(E) - e) * sP + math.sin(E) * m.sqome2 * sQ) * m.a - o["rh"]
    return h, ux, uy, sP, sQ


def skip_revolution(m, r):
    m.time = 1.5 / m.n + m.perigee
    prepare(m, r)
    m.time = m.time + m.step
    m.prev_orbits = m.orbits
    dt = m.time - r["epoch"]
    m.orbits = (r["drag"] * dt + r["meanMotion"]) * dt + m.ephase
    m.whole = math.floor(m.orbits)
    m.ma = (m.orbits - m.whole) * TWO_PI
    g = (m.time - m.ys) * 1.00273790934 + m.ysa
    m.theta = (g - math.floor(g)) * TWO_PI


def predict_rise(m, r):
    """Returns 'ok' or 'limit'."""
    e = r["eccentricity"]
    o = m.obs
    while True:  # from the beginning
        m.resumed = 0
        found = False
        while True:  # revolutions
            if m.skip > 0:
                skip_revolution(m, r)
            tau = m.n * TWO_PI
            m.perigee = m.time - m.ma / tau
            th0 = m.theta - o["lon"] * DEG
            if beyond(m):
                return "limit"
            beta = (m.perigee - m.time) * OMEGA
            cp, sp_ = o["cl"], o["sl"]
            u0 = (math.cos(beta + th0) * cp, math.sin(beta + th0) * cp, sp_)
            nx = OMEGA / m.n + th0 + beta
            u1 = (math.cos(nx) * cp, math.sin(nx) * cp, sp_)
            P, Q = m.P, m.Q
            h0 = (u0[0] * P[0] + u0[1] * P[1] + u0[2] * P[2]) * (1 - e) * m.a - o["rh"]
            h1 = (u1[0] * P[0] + u1[1] * P[1] + u1[2] * P[2]) * (1 - e) * m.a - o["rh"]
            mid = ((u0[0] + u1[0]) / 2, (u0[1] + u1[1]) / 2, sp_)
            sP = mid[0] * P[0] + mid[1] * P[1] + mid[2] * P[2]
            sQ = mid[0] * Q[0] + mid[1] * Q[1] + mid[2] * Q[2]
            m.placed = 0
            if e > 0.1 and m.n < 6.0 and (h0 > -800.0 or h1 > -800.0):
                m.skip = 0; m.resumed = 1; m.placed = 1
                prepare(m, r); m.step = 0.0; propagate(m, r, 1)
                return "ok"
            found = False
            if h0 * h1 < 0:
                if h1 > -800.0:
                    found = True
                    if h1 < 0.0:
                        m.resumed = 1
                    E = 5.026548245744
            else:
                E = math.atan2(m.sqome2 * sQ, sP)
                if E < 0:
                    E += TWO_PI
                h, ux, uy, hsP, hsQ = horizon_height(m, E, e, th0, beta)
                if h < -800.0:
                    E = E - TWO_PI * math.floor(0.15915494309188485 * E + 0.5) + 3.141592653589
                    h, ux, uy, hsP, hsQ = horizon_height(m, E, e, th0, beta)
                if h > -800.0:
                    found = True
                    if h < 0.0:
                        m.resumed = 1
                    Ec = math.atan2(m.sqome2 * hsQ, hsP)
                    if Ec < 0:
                        Ec += TWO_PI
                    c = (e * m.a * hsP + o["rh"]) / (math.sqrt(m.ome2 * hsQ * hsQ + hsP * hsP) * m.a)
                    if abs(c) > 1 and Ec > 0:
                        E = Ec
                    else:
                        if abs(c) > 1:
                            c = 1.0 if c > 0 else -1.0
                        E = Ec - abs(math.acos(c))
                    if E < 0:
                        E += TWO_PI
                if not found and (h1 > -800.0 or h0 / h1 > 4.25):
                    found = True; m.resumed = 1; E = 5.026548245744
            if found:
                break
            m.skip = 1
        # Newton phase
        m.time = m.perigee + (E - e * math.sin(E)) / tau
        count = 0
        prepare(m, r); m.step = 0.0
        active = True
        propagate(m, r, 1)
        dmax = 0.4
        tol = 50.0 if (e > 0.1 and m.n < 10.0) else 5.0
        h, ux, uy, hsP, hsQ = horizon_height(m, E, e, th0, beta)
        if h < 100.0:
            dmax = 0.2
        while active:
            if abs(h + 50.0) < tol:
                active = False; m.skip = 1; m.placed = 1
                break
            P, Q, a = m.P, m.Q, m.a
            cE, sE = math.cos(E), math.sin(E)
            g = ((ux * P[1] - uy * P[0]) * (cE - e) * a + (ux * Q[1] - uy * Q[0]) * sE * a * m.sqome2) * \
                (1 - cE * e) / tau * 1.002737909 + (cE * m.sqome2 * hsQ - sE * hsP) * a
            count += 1
            if count > 8:
                m.time = m.perigee + (E - e * math.sin(E)) / tau
                m.skip = 0; m.resumed = 1; m.placed = 1; active = False
            if m.resumed == 1 and E > 7.539822368616:
                m.resumed = 0; m.skip = 0; active = True
                break
            if count > 8:
                break
            if abs(g) < 1.0:
                g = 1.0 if g > 0.0 else -1.0
            s = -(h + 50.0) / g
            if abs(s) > dmax:
                s = dmax if s >= 0 else -dmax
            if (h + 50.0) * s > 0:
                s = -s
            if abs(g) < abs(h):
                s = 0.8 if s >= 0 else -0.8
            E = E + s
            h, ux, uy, hsP, hsQ = horizon_height(m, E, e, th0, beta)
        m.time = m.perigee + (E - e * math.sin(E)) / tau
        if E > 7.539822368616:
            m.perigee = m.perigee + 1 / m.n; m.skip = 0; E = E - TWO_PI; m.resumed = 1
        prepare(m, r); m.step = 0.0; propagate(m, r, 1)
        if not active:
            return "ok"


def stop_at_limit(m, r, saved):
    m.step = 0.0
    prepare(m, r)
    propagate(m, r, 1)
    m.step = saved
    m.resumed = 0
    return "limit"


def find_crossing(m, r):
    """Returns 'ok', 'never' or 'limit'."""
    m.first_prop = m.search_props
    saved = m.step
    m.step = 0.0
    d = m.direction
    if d > 0 and not rise_possible(m, r):
        m.step = saved; m.resumed = 0
        return "never"
    if d > 0 and m.resumed == 0 and m.hp < 0.0 and m.n > 5.0:
        if predict_rise(m, r) == "limit":
            return stop_at_limit(m, r, saved)
    if m.placed == 0 and d > 0:
        m.resumed = 1
        m.perigee = m.time - m.ma / (m.n * TWO_PI)
    K = 4.0 if (d == -1 or (m.placed > 0 and m.resumed == 0)) else 15.0
    s0 = m.hp
    while True:
        if m.hp * s0 <= 0:
            break
        if beyond(m):
            return stop_at_limit(m, r, saved)
        m.step = d * m.radius * m.scale * K
        if m.hp > 0.0:
            m.step = -m.step
        if math.floor(m.prev_orbits) != m.whole:
            prepare(m, r)
        propagate(m, r, 2)
        if m.n <= 3.5:
            continue
        if d > 0 and m.time > m.perigee + 1.25 / m.n:
            m.resumed = 0; m.skip = 0
            if predict_rise(m, r) == "limit":
                return stop_at_limit(m, r, saved)
            s0 = m.hp
        if d < 0 and (m.perigee - m.time) * m.n > 0.1:
            m.time = m.start
            break
    propagate(m, r, 0)
    while abs(m.el) > 0.25:
        if abs(m.step) <= 1e-07:
            break
        m.step = d * abs(m.step) * 0.5
        if m.hp > 0.0:
            m.step = -m.step
        s1 = m.hp
        while True:
            propagate(m, r, 1)
            if beyond(m):
                return stop_at_limit(m, r, saved)
            if abs(m.el) <= 0.25 or m.el * s1 <= 0 or abs(m.step) <= 1e-09:
                break
    if m.el < 0:
        m.el = -m.el
    m.step = saved
    m.resumed = 0
    return "ok"


# ---- the mutual window -------------------------------------------------------

def crossing_usable(status):
    if status == "ok":
        return True
    if status == "never":
        raise Stop("This satellite never rises for this observer")
    raise Stop("No horizon crossing found within the search limit")


def pass_by_crossings(m, r, sites, k, t0, aos, los):
    m.time = t0; m.direction = 1; m.obs = sites[k]
    prepare(m, r)
    propagate(m, r, 1)
    m.start = m.time if m.hp < 0.0 else m.time - 1.0 / m.n
    m.resumed = 0; m.skip = 0
    st = find_crossing(m, r)
    if st == "ok" and m.start > m.time:
        m.time = m.start; m.resumed = 1; m.step = 0.0
        prepare(m, r); propagate(m, r, 1)
        st = find_crossing(m, r)
    if st != "ok":
        return st
    m.direction = -1
    aos[k] = m.time; m.start = m.time
    m.step = 0.01 if m.n < 10 else 0.001
    propagate(m, r, 1)
    st = find_crossing(m, r)
    if st != "ok":
        return st
    if aos[k] > m.time:
        m.time = aos[k] + 0.000173611; m.step = 0.0; propagate(m, r, 1)
    los[k] = m.time
    return "ok"


def elevation_at(m, r, t):
    m.time = t; m.step = 0.0
    prepare(m, r); propagate(m, r, 1)
    return m.el


def pass_by_steps(m, r, sites, k, t0, aos, los):
    """A pass search that went back before t0 or reached its bound: the pass
    in progress or the next one by steps of 0.01 revolution and halving."""
    m.obs = sites[k]
    el = elevation_at(m, r, t0)
    n = m.n
    h = 0.01 / n
    lim = max(SEARCH_DAYS, SEARCH_REVS / n)
    t = t0
    if el >= 0.0:
        while elevation_at(m, r, t - h) >= 0.0:
            t -= h
            if not (t0 - t <= lim):
                return "limit"
        below, above = t - h, t
    else:
        while elevation_at(m, r, t + h) < 0.0:
            t += h
            if not (t - t0 <= lim):
                return "limit"
        below, above = t, t + h
    while abs(above - below) > 1e-7:
        mid = below + (above - below) * 0.5
        if elevation_at(m, r, mid) >= 0.0:
            above = mid
        else:
            below = mid
    aos[k] = above
    t = above
    while elevation_at(m, r, t + h) >= 0.0:
        t += h
        if not (t - t0 <= lim):
            return "limit"
    lo, hi = t, t + h
    while hi - lo > 1e-7:
        mid = lo + (hi - lo) * 0.5
        if elevation_at(m, r, mid) >= 0.0:
            lo = mid
        else:
            hi = mid
    los[k] = lo
    m.time = lo; m.step = 0.0
    return "ok"


def mutual(m, r, sites, epoch, lines, days):
    out = []
    n0 = m.n
    aos = [-1.0, -1.0]; los = [-1.0, -1.0]
    t0 = epoch; k = 0; lower = 0.0
    end_time = epoch + days if days is not None else None
    while lines is None or len(out) < lines:
        start_t0 = t0
        while True:
            st = pass_by_crossings(m, r, sites, k, t0, aos, los)
            if st != "never" and (st != "ok" or los[k] < t0):
                st = pass_by_steps(m, r, sites, k, t0, aos, los)
            crossing_usable(st)
            n = m.n
            j = 1 - k
            S = max(aos[j], aos[k]); E = min(los[j], los[k])
            if los[j] < los[k]:
                t0 = max(los[j], aos[k], lower) + 0.01 / n
                k = j
            else:
                t0 = max(los[k] + 0.01 / n, lower)
            if S < E:
                break
            if not (t0 - start_t0 <= max(30.0, 10.0 / n)):
                raise Stop("No mutual window found within the search limit")
        if end_time is not None and S > end_time:
            break
        text = julian_to_text(S)
        lower = E
        line = text + "   " + julian_to_text(E)[8:]
        dur = (E - S) * 1440.0
        m.time = S; prepare(m, r); m.step = 0.0
        tsq = trg = S
        m.obs = sites[0]; propagate(m, r, 1)
        phase = m.ma * 40.74366543
        ma0 = phs = phr = phase
        rs = m.range; q0 = squint(m, r)
        m.obs = sites[1]; propagate(m, r, 1)
        rs += m.range; q1 = squint(m, r)
        sqs = q0 + q1; sq0, sq1 = q0, q1
        step = 0.0069 if m.n < 10 else 0.00069
        while m.time < E:
            m.step = step
            if m.time + m.step > E:
                m.time = E; m.step = 0.0
            m.obs = sites[0]; propagate(m, r, 1)
            r0 = m.range; q0 = squint(m, r)
            m.obs = sites[1]; m.step = 0.0; propagate(m, r, 1)
            rr = r0 + m.range; q1 = squint(m, r); q = q0 + q1
            if q < sqs:
                tsq = m.time; sq0, sq1 = q0, q1; phs = m.ma * 40.74366543; sqs = q
            if rr < rs:
                trg = m.time; phr = m.ma * 40.74366543; rs = rr
        m.time = E
        propagate(m, r, 1)
        ma1 = m.ma * 40.74366543
        line += "  %4.0f %4.0f%4.0f" % (dur, ma0, ma1)
        line += "  %s" % julian_to_text(tsq)[8:]
        line += "  %s %4.0f %4.0f    %3.0f    %3.0f" % (julian_to_text(trg)[8:], sq0, sq1, phs, phr)
        out.append(line)
        print(line, flush=True)
    return out


def scan(m, r, sites, epoch, days, step_s):
    """Common visibility by a fine scan: start, end and peak of each interval."""
    def common(t):
        els = []
        for o in sites:
            m.obs = o; m.time = t; m.step = 0.0
            prepare(m, r); propagate(m, r, 1)
            els.append(m.el)
        return min(els)
    h = step_s / 86400.0
    t = epoch; prev = common(t); start = t if prev >= 0 else None; peak = prev
    while t < epoch + days:
        t += h
        e = common(t)
        if e >= 0 and prev < 0:
            start = t; peak = e
        elif e >= 0:
            peak = max(peak, e)
        elif prev >= 0 and start is not None:
            print("%s   %s  %7.1f %5.1f" % (julian_to_text(start), julian_to_text(t)[8:], (t - start) * 1440, peak))
        prev = e


def main():
    if sys.argv[1] == "--scan":
        d, sat, city, partner, epoch_text, days, step_s = sys.argv[2:9]
        r = read_sat(d + "/kepfile", int(sat) - 1)
        station = read_station(d + "/qthfile")
        o0 = station if int(city) == 0 else read_city(d + "/cityfile", int(city) - 1)
        o1 = read_city(d + "/cityfile", int(partner) - 1)
        m = Model(); m.station_lat = station["lat"]; m.orbits = 0.0; m.search_props = 0
        if r["stabType"] == 0:
            m.att = (0.0, 0.0, 0.0)
        set_year(m, float(epoch_text[5:9]))
        scan(m, r, [site(o0["lat"], o0["lon"], o0["h"]), site(o1["lat"], o1["lon"], o1["h"])],
             text_to_julian(epoch_text), float(days), float(step_s))
        return
    d, sat, city, partner, epoch_text, lines = sys.argv[1:7]
    days = float(sys.argv[7]) if len(sys.argv) > 7 else None
    lines = int(lines) if int(lines) > 0 else None
    r = read_sat(d + "/kepfile", int(sat) - 1)
    station = read_station(d + "/qthfile")
    o0 = station if int(city) == 0 else read_city(d + "/cityfile", int(city) - 1)
    o1 = read_city(d + "/cityfile", int(partner) - 1)
    epoch = text_to_julian(epoch_text)
    m = Model()
    m.station_lat = station["lat"]
    m.step = 0.0; m.orbits = 0.0; m.prev_orbits = 0.0; m.whole = 1.0; m.ephase = 0.0
    m.placed = 0; m.resumed = 0; m.skip = 0; m.perigee = 0.0; m.direction = 0
    m.search_props = 0; m.first_prop = 0; m.start = 0.0
    if r["stabType"] == 0:
        lon = r["bahnLong"] * DEG + PI; lat = r["bahnLat"] * DEG
        m.att = (math.cos(lon) * math.cos(lat), math.sin(lon) * math.cos(lat), -math.sin(lat))
    set_year(m, float(epoch_text[5:9]))
    sites = [site(o0["lat"], o0["lon"], o0["h"]), site(o1["lat"], o1["lon"], o1["h"])]
    m.obs = sites[0]
    m.time = epoch
    prepare(m, r)
    try:
        mutual(m, r, sites, epoch, lines, days)
    except Stop as e:
        print(str(e), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
