"""Which OpenFlights airports the directory keeps and how each becomes a CSV row: both
codes required and checked, texts cleaned and fitted to their fields, the country carried
as the record's extra text, coordinates and elevation kept for the stand-in simulator."""

import math
import re

from report import Report
from sources import record_id
from text_rules import clean_text, is_missing, shorten

# Characters a text may hold in the directory file, its terminator left out.
CITY_WIDTH = 31
NAME_WIDTH = 31
EXTRA_WIDTH = 39

COLUMNS = ("icao", "iata", "city", "name", "extra", "latitude", "longitude", "elevation_ft")

_ICAO_CODE = re.compile(r"[A-Z]{4}")
_IATA_CODE = re.compile(r"[A-Z0-9]{2,3}")

# Trailing words of an airport name that say what kind of place it is, not where: what
# is left of "Ararat Airport" names the town.
_KIND_WORDS = {"airport", "aerodrome", "airfield", "airstrip", "air", "base", "field",
               "international", "regional", "domestic", "municipal", "national"}

_CENSUS_FIELDS = ("icao", "iata", "city", "name", "country", "latitude", "longitude",
                  "altitude")


def new_report(source):
    events = [("read", "records read")]
    events += [("missing " + field, "%s missing (\\N, empty or -)" % field)
               for field in _CENSUS_FIELDS]
    events += [
        ("no icao", "dropped: no ICAO code"),
        ("bad icao", "dropped: ICAO code not four letters"),
        ("no iata", "dropped: no IATA code"),
        ("bad iata", "dropped: IATA code not two or three letters or digits"),
        ("duplicate icao", "dropped: ICAO code already taken by an older record"),
        ("bad position", "dropped: latitude or longitude missing or out of range"),
        ("no texts", "dropped: neither city nor name"),
        ("codes normalised", "codes trimmed or upper-cased"),
        ("city from name", "city missing, taken from the airport name"),
        ("name from city", "name missing, the city used"),
        ("bad elevation", "elevation missing or not a number, left empty"),
        ("escapes", "texts with escaped apostrophes repaired"),
        ("blanks", "texts with blanks trimmed or collapsed"),
        ("folded", "texts with characters folded to plain letters for Windows-1252"),
        ("dropped", "texts with characters dropped that Windows-1252 cannot show"),
        ("abbreviated city", "cities shortened by abbreviation"),
        ("cut city", "cities cut at their field"),
        ("abbreviated name", "names shortened by abbreviation"),
        ("cut name", "names cut at their field"),
        ("abbreviated extra", "countries shortened by abbreviation"),
        ("cut extra", "countries cut at their field"),
        ("written", "airports written"),
    ]
    return Report("airports from %s" % source, events)


def _code(record, field, report):
    raw = record.get(field)
    if is_missing(raw):
        return None
    code = str(raw).strip().upper()
    if code != raw:
        report.count("codes normalised")
    return code


def _coordinate(value, limit):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        try:
            value = float(str(value).strip())
        except ValueError:
            return None
    if not math.isfinite(value) or abs(value) > limit:
        return None
    return float(value)


def _text(record, field, report):
    raw = record.get(field)
    if is_missing(raw):
        return None
    text, changes = clean_text(raw)
    for change in changes:
        report.count(change)
    return text or None


def city_from_name(name):
    """The airport name without its trailing words of kind, or None if nothing is left."""
    words = name.split()
    while words and words[-1].lower() in _KIND_WORDS:
        words.pop()
    return " ".join(words) or None


def _fit(text, width, field, report):
    fitted, how = shorten(text, width)
    if how:
        report.count("%s %s" % (how, field))
    return fitted


def _elevation(record, report):
    value = record.get("altitude")
    if isinstance(value, bool) or is_missing(value):
        report.count("bad elevation")
        return ""
    try:
        feet = float(str(value).strip())
    except ValueError:
        report.count("bad elevation")
        return ""
    if not math.isfinite(feet):
        report.count("bad elevation")
        return ""
    return "%d" % round(feet)


def select_airports(records, report):
    """The CSV rows (dicts keyed by COLUMNS) of the airports kept, sorted by ICAO code."""
    by_icao = {}
    for record in records:
        report.count("read")
        for field in _CENSUS_FIELDS:
            if is_missing(record.get(field)):
                report.count("missing " + field)
    # Older records first, so that of two records with one ICAO code the older stays.
    for record in sorted(records, key=record_id):
        icao = _code(record, "icao", report)
        if icao is None:
            report.count("no icao")
            continue
        if not _ICAO_CODE.fullmatch(icao):
            report.count("bad icao")
            continue
        iata = _code(record, "iata", report)
        if iata is None:
            report.count("no iata")
            continue
        if not _IATA_CODE.fullmatch(iata):
            report.count("bad iata")
            continue
        if icao in by_icao:
            report.count("duplicate icao")
            continue
        latitude = _coordinate(record.get("latitude"), 90.0)
        longitude = _coordinate(record.get("longitude"), 180.0)
        if latitude is None or longitude is None:
            report.count("bad position")
            continue
        city = _text(record, "city", report)
        name = _text(record, "name", report)
        if city is None and name is None:
            report.count("no texts")
            continue
        if city is None:
            city = city_from_name(name) or name
            report.count("city from name")
        if name is None:
            name = city
            report.count("name from city")
        country = _text(record, "country", report) or ""
        by_icao[icao] = {
            "icao": icao,
            "iata": iata,
            "city": _fit(city, CITY_WIDTH, "city", report),
            "name": _fit(name, NAME_WIDTH, "name", report),
            "extra": _fit(country, EXTRA_WIDTH, "extra", report),
            "latitude": "%.6f" % latitude,
            "longitude": "%.6f" % longitude,
            "elevation_ft": _elevation(record, report),
        }
    rows = [by_icao[icao] for icao in sorted(by_icao)]
    report.count("written", len(rows))
    return rows
