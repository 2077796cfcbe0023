#!/usr/bin/python3
"""Writes Source/Controls/N7_LunarData.cpp: the lunar year table and the solar-term table of the
calendar for the Gregorian years 1901 to 2050.

Run once, by hand; the output is committed. Needs Debian's python3-lunardate (lunar months),
python3-ephem (solar terms), python3-pymeeus (a second source for the terms that fall within
minutes of midnight) and python3-erfa (the IAU's models, which decide where those two put a term
on different days). None of them is needed to build or test the module.

    scripts/gen-lunar-tables.py [OUTPUT]

Lunar year row (4 bytes): byte 0 bit 7 set when the lunar month in progress on 1 January is the
12th (clear: the 11th), bits 0-6 the lunar day of 1 January; bytes 1-2 a 16-bit mask, bit 15-k set
when month k of the sequence that starts with that month has 30 days; byte 3 the leap month of the
lunar year that begins in the Gregorian year (0: none). Months of lunar years after 2050 lie
outside the data and count as 29 days.

Solar-term row (12 bytes, one per Gregorian month): high nibble 15 - day of the month's first term,
low nibble day of its second term - 15, days in Beijing time (UTC+8).
"""

import datetime
import math
import sys

import ephem
import lunardate

FIRST_YEAR, LAST_YEAR = 1901, 2050
BEIJING = datetime.timedelta(hours=8)
# Terms closer to midnight than this are computed again from the second source.
NEAR_MIDNIGHT = datetime.timedelta(minutes=10)


def lunar(day):
    return lunardate.LunarDate.fromSolarDate(day.year, day.month, day.day)


def month_length(first_day):
    return 29 if lunar(first_day + datetime.timedelta(days=29)).day == 1 else 30


def leap_month_of(lunar_year):
    day = datetime.date(lunar_year, 1, 1)
    end = datetime.date(lunar_year + 1, 12, 31)
    while day <= end:
        ld = lunar(day)
        if ld.year == lunar_year and ld.isLeapMonth:
            return ld.month
        day += datetime.timedelta(days=1)
    return 0


def lunar_row(year):
    jan1 = datetime.date(year, 1, 1)
    first = lunar(jan1)
    assert first.month in (11, 12), (year, first)
    start = jan1 - datetime.timedelta(days=first.day - 1)
    mask = 0
    for k in range(16):
        length = month_length(start)
        if length == 30 and lunar(start).year <= LAST_YEAR:
            mask |= 1 << (15 - k)
        start += datetime.timedelta(days=length)
    byte0 = (0x80 if first.month == 12 else 0) | first.day
    return [byte0, mask >> 8, mask & 0xFF, leap_month_of(year)]


# The lunar walk of the calendar, to prove the rows before they are written.
def lunar_date(rows, day):
    if not FIRST_YEAR <= day.year <= LAST_YEAR:
        return 0
    b0, hi, lo, b3 = rows[day.year - FIRST_YEAR]
    mask = hi << 8 | lo
    months = [12 if b0 & 0x80 else 11]
    lengths = []
    for k in range(16):
        lengths.append(30 if mask & (1 << (15 - k)) else 29)
        m = months[k]
        months.append(-b3 if m == b3 else abs(m) % 12 + 1)
    d = b0 & 0x7F
    i = day.timetuple().tm_yday - 1
    if i <= lengths[0] - d:
        month, lday = months[0], d + i
        if day.year > FIRST_YEAR and lunar_date(rows, datetime.date(day.year - 1, 12, 31)) < 0:
            month = -month
    else:
        covered, k = lengths[0] - d, 1
        while i > covered + lengths[k]:
            covered += lengths[k]
            k += 1
        month, lday = months[k], i - covered
    return month * 100 + lday if month > 0 else month * 100 - lday


def check_lunar(rows):
    day = datetime.date(FIRST_YEAR, 1, 1)
    end = datetime.date(LAST_YEAR, 12, 31)
    count = 0
    while day <= end:
        ld = lunar(day)
        want = ld.month * 100 + ld.day
        if ld.isLeapMonth:
            want = -want
        got = lunar_date(rows, day)
        if got != want:
            raise SystemExit(f"lunar walk gives {got} for {day}, the library {want}")
        day += datetime.timedelta(days=1)
        count += 1
    return count


def solar_longitude(when):
    """Apparent geocentric ecliptic longitude of the Sun, of date, in radians."""
    sun = ephem.Sun()
    sun.compute(when)
    return ephem._libastro.eq_ecl(when, sun.g_ra, sun.g_dec)[0]


def term_moment(year, term):
    """UTC moment of solar term 1..24 of a Gregorian year (term 1 is 小寒, longitude 285)."""
    target = math.radians((285 + 15 * (term - 1)) % 360)
    month = (term + 1) // 2
    guess = ephem.Date(datetime.datetime(year, month, 6 if term % 2 else 21))

    def offset(d):
        return (solar_longitude(ephem.Date(d)) - target + math.pi) % (2 * math.pi) - math.pi

    return ephem.Date(ephem.newton(offset, guess, guess + 0.5)).datetime()


def meeus_term_moment(year, term):
    """The same moment from Meeus's algorithms (full VSOP87, nutation, aberration)."""
    from pymeeus.Angle import Angle
    from pymeeus.Epoch import Epoch
    from pymeeus.Sun import Sun

    target = (285 + 15 * (term - 1)) % 360
    month = (term + 1) // 2
    jde = Epoch(year, month, 6 if term % 2 else 21).jde()
    for _ in range(20):
        lon, _, _ = Sun.apparent_geocentric_position(Epoch(jde), nutation=True)
        diff = (float(lon) - target + 180) % 360 - 180
        step = -diff / 360 * 365.2422
        jde += step
        if abs(step) < 1e-7:
            break
    delta_t = Epoch.tt2ut(year, month)
    ut = Epoch(jde - delta_t / 86400)
    y, m, d = ut.get_date()
    whole = int(d)
    return datetime.datetime(int(y), int(m), whole) + datetime.timedelta(days=d - whole)


def erfa_term_moment(year, term):
    """The same moment from the IAU 2006/2000A models (ERFA): Earth by epv00, annual aberration,
    precession-nutation, true ecliptic of date."""
    import erfa
    import numpy
    from pymeeus.Epoch import Epoch

    target = (285 + 15 * (term - 1)) % 360
    month = (term + 1) // 2
    au_per_day = 173.1446326846693  # the speed of light

    def longitude(tt):
        pvh, pvb = erfa.epv00(2400000.5, tt - 2400000.5)
        sun = -numpy.array(pvh["p"])
        distance = numpy.linalg.norm(sun)
        v = numpy.array(pvb["v"]) / au_per_day
        p = erfa.ab(sun / distance, v, distance, math.sqrt(1 - v.dot(v)))
        x, y, z = erfa.pnm06a(2400000.5, tt - 2400000.5) @ p
        eps = erfa.obl06(2400000.5, tt - 2400000.5) + erfa.nut06a(2400000.5, tt - 2400000.5)[1]
        return math.degrees(math.atan2(y * math.cos(eps) + z * math.sin(eps), x)) % 360

    jd = Epoch(year, month, 6 if term % 2 else 21).jde()
    for _ in range(20):
        step = -((longitude(jd) - target + 180) % 360 - 180) / 360 * 365.2422
        jd += step
        if abs(step) < 1e-7:
            break
    ut = jd - Epoch.tt2ut(year, month) / 86400
    return datetime.datetime(1858, 11, 17) + datetime.timedelta(days=ut - 2400000.5)


def solar_rows(report):
    rows = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        row = []
        for month in range(1, 13):
            days = []
            for term in (2 * month - 1, 2 * month):
                local = term_moment(year, term) + BEIJING
                midnight = datetime.datetime(local.year, local.month, local.day)
                near = min(local - midnight, midnight + datetime.timedelta(days=1) - local)
                if near < NEAR_MIDNIGHT:
                    other = meeus_term_moment(year, term) + BEIJING
                    line = (f"{year}-{month:02} term {term:2}: ephem {local:%Y-%m-%d %H:%M:%S}"
                            f", meeus {other:%Y-%m-%d %H:%M:%S}")
                    if other.date() != local.date():
                        third = erfa_term_moment(year, term) + BEIJING
                        line += f", erfa {third:%Y-%m-%d %H:%M:%S}: day of {third:%Y-%m-%d} kept"
                        local = third
                    report.append(line)
                assert local.month == month, (year, term, local)
                days.append(local.day)
            first, second = days
            assert 3 <= first <= 9 and 18 <= second <= 24, (year, month, days)
            row.append((15 - first) << 4 | (second - 15))
        rows.append(row)
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "Source/Controls/N7_LunarData.cpp"
    lunar_rows = [lunar_row(y) for y in range(FIRST_YEAR, LAST_YEAR + 1)]
    days = check_lunar(lunar_rows)
    report = []
    terms = solar_rows(report)
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Written by scripts/gen-lunar-tables.py from python3-lunardate and python3-ephem;"
                " do not edit.\n")
        f.write('#include "Controls/N7_LunarData.h"\n\nnamespace n7 {\n\n')
        f.write("// Gregorian years 1901 to 2050, one row of 4 bytes each.\n")
        f.write("const std::array<std::uint8_t, LunarYearBytes> LunarYearTable = {\n")
        for year, row in zip(range(FIRST_YEAR, LAST_YEAR + 1), lunar_rows):
            f.write("    " + ", ".join(f"0x{b:02X}" for b in row) + f", // {year}\n")
        f.write("};\n\n")
        f.write("// Gregorian years 1901 to 2050, one byte per month.\n")
        f.write("const std::array<std::uint8_t, SolarTermBytes> SolarTermTable = {\n")
        for year, row in zip(range(FIRST_YEAR, LAST_YEAR + 1), terms):
            f.write("    " + ", ".join(f"0x{b:02X}" for b in row) + f", // {year}\n")
        f.write("};\n\n} // namespace n7\n")
    print(f"{out}: {len(lunar_rows)} years; the lunar walk matches the library on {days} days")
    print(f"{len(report)} terms within {NEAR_MIDNIGHT} of midnight:")
    for line in report:
        print("  " + line)


if __name__ == "__main__":
    main()
