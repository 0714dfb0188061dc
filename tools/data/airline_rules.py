"""Which OpenFlights airlines the directory keeps and how each becomes a CSV row: airlines
with a radio callsign (the "ATC AIRLINE" text the simulator reports, trimmed and
upper-cased) and a two-character airline code, shifted records mended, and one airline
kept for each callsign.

Airlines that no longer fly are kept too: the simulator's traffic packages model the
airlines of their own years, Swissair and Continental among them. Two airlines may share
a code, as airlines of different years often do, since the gauge looks an airline up by
its callsign alone."""

import collections
import re

from report import Report
from sources import record_id
from text_rules import clean_text, is_missing, shorten

CODE_WIDTH = 2
# Characters a text may hold in the directory file, its terminator left out.
ATC_NAME_WIDTH = 31
# The field holds 63, but the gauge shows no more than 32 of them.
NAME_WIDTH = 32

COLUMNS = ("code", "atc_name", "name")

_AIRLINE_CODE = re.compile(r"[A-Z0-9]{2}")
_ICAO_CODE = re.compile(r"[A-Z]{3}")

# A company suffix where the callsign belongs: the source split a name such as
# "Avianca, S.A." at its comma, which moved the callsign into the country field.
_SHIFTED_CALLSIGN = re.compile(r"(Inc\.|S\.A\.)(\s.*)?", re.IGNORECASE)

# Callsigns that the shift lost outright (the country field held a real country), keyed by
# the airline's ICAO code. Alaska Airlines flies in the simulator's own default traffic.
LOST_CALLSIGNS = {"ASA": "ALASKA"}

_CARGO = re.compile(r"\b(cargo|freight|freighter)\b", re.IGNORECASE)

_CENSUS_FIELDS = ("name", "iata", "icao", "callsign", "country", "active")


def new_report(source):
    events = [("read", "records read")]
    events += [("missing " + field, "%s missing (\\N, empty or -)" % field)
               for field in _CENSUS_FIELDS]
    events += [
        ("shift fixed", "shifted records fixed: callsign taken back from the country field"),
        ("shift fixed from table", "shifted records fixed: lost callsign restored from the converter's table"),
        ("shift dropped", "dropped: shifted record whose callsign is lost"),
        ("no callsign", "dropped: no callsign"),
        ("long callsign", "dropped: callsign longer than its field"),
        ("no code", "dropped: no airline code"),
        ("bad code", "dropped: airline code not two letters or digits"),
        ("duplicate callsign", "dropped: callsign already taken by a preferred airline"),
        ("callsign normalised", "callsigns trimmed or upper-cased"),
        ("codes normalised", "airline codes trimmed or upper-cased"),
        ("bad icao", "ICAO codes not three letters, taken as missing"),
        ("name from callsign", "name missing, the callsign used"),
        ("escapes", "texts with escaped apostrophes repaired"),
        ("blanks", "texts with blanks trimmed or collapsed"),
        ("folded", "texts with characters folded to plain letters for Windows-1252"),
        ("dropped", "texts with characters dropped that Windows-1252 cannot show"),
        ("abbreviated name", "names shortened by abbreviation"),
        ("cut name", "names cut at 32 characters"),
        ("written", "airlines written"),
        ("inactive", "of them marked not active"),
        ("shared code", "of them sharing their airline code with another"),
    ]
    return Report("airlines from %s" % source, events)


def _text(value, report):
    if is_missing(value):
        return None
    text, changes = clean_text(value)
    for change in changes:
        report.count(change)
    return text or None


def _mend_shift(record, report):
    """The callsign of a shifted record, taken back from where the shift put it; None if
    it is lost. The country field holds the callsign when it is written in capitals, as
    callsigns are and country names are not."""
    moved = record.get("country")
    if not is_missing(moved):
        moved = " ".join(str(moved).split())
        if moved == moved.upper() and any(c.isalpha() for c in moved):
            report.count("shift fixed")
            return moved
    icao = record.get("icao")
    if isinstance(icao, str) and icao.strip().upper() in LOST_CALLSIGNS:
        report.count("shift fixed from table")
        return LOST_CALLSIGNS[icao.strip().upper()]
    report.count("shift dropped")
    return None


def _preference(candidate):
    """Sort key of the settling rule: an airline that still flies before one that does
    not (the callsign has passed to it), passenger airlines before cargo airlines, those
    with an ICAO code before those without, then the older OpenFlights record."""
    return (not candidate["active"], candidate["cargo"], not candidate["has_icao"],
            candidate["id"])


def select_airlines(records, report):
    """The CSV rows (dicts keyed by COLUMNS) of the airlines kept, sorted by callsign the
    way the gauge sorts them."""
    candidates = []
    for record in records:
        report.count("read")
        for field in _CENSUS_FIELDS:
            if is_missing(record.get(field)):
                report.count("missing " + field)
        active = record.get("active")
        active = isinstance(active, str) and active.strip().upper() == "Y"
        raw_callsign = record.get("callsign")
        if is_missing(raw_callsign):
            report.count("no callsign")
            continue
        given = str(raw_callsign).strip()
        shifted = bool(_SHIFTED_CALLSIGN.fullmatch(given))
        mended = _mend_shift(record, report) if shifted else given
        if mended is None:
            continue
        cleaned = _text(mended, report)
        if cleaned is None:
            report.count("no callsign")
            continue
        callsign = cleaned.upper()
        if not shifted and callsign != str(raw_callsign):
            report.count("callsign normalised")
        if len(callsign) > ATC_NAME_WIDTH:
            report.count("long callsign")
            continue
        raw_code = record.get("iata")
        if is_missing(raw_code):
            report.count("no code")
            continue
        code = str(raw_code).strip().upper()
        if code != raw_code:
            report.count("codes normalised")
        if not _AIRLINE_CODE.fullmatch(code):
            report.count("bad code")
            continue
        icao = record.get("icao")
        has_icao = isinstance(icao, str) and bool(_ICAO_CODE.fullmatch(icao.strip().upper()))
        if not is_missing(icao) and not has_icao:
            report.count("bad icao")
        name = _text(record.get("name"), report)
        if name is None:
            name = callsign.title()
            report.count("name from callsign")
        candidates.append({
            "callsign": callsign,
            "code": code,
            "name": name,
            "has_icao": has_icao,
            "cargo": bool(_CARGO.search(name) or _CARGO.search(callsign)),
            "active": active,
            "id": record_id(record),
        })

    kept = []
    callsigns_taken = set()
    for candidate in sorted(candidates, key=_preference):
        if candidate["callsign"] in callsigns_taken:
            report.count("duplicate callsign")
            continue
        callsigns_taken.add(candidate["callsign"])
        kept.append(candidate)
        if not candidate["active"]:
            report.count("inactive")
    airlines_by_code = collections.Counter(candidate["code"] for candidate in kept)
    report.count("shared code", sum(n for n in airlines_by_code.values() if n > 1))

    rows = []
    # The gauge compares the single-byte texts with only A to Z folded to lower case.
    for candidate in sorted(kept, key=lambda c: c["callsign"].encode("cp1252").lower()):
        name, how = shorten(candidate["name"], NAME_WIDTH)
        if how:
            report.count("%s name" % how)
        rows.append({"code": candidate["code"], "atc_name": candidate["callsign"], "name": name})
    report.count("written", len(rows))
    return rows
