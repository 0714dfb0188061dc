"""Rules for the texts taken from the OpenFlights records: which values count as
missing, the clean-up of blanks and escaped apostrophes, folding to the gauge's
single-byte Windows-1252 text, and shortening a name to the width of its field."""

import re
import unicodedata

MISSING_MARKS = ("", "\\N", "-")

# Letters that have no decomposition into a plain letter and an accent, so the general
# folding below cannot reach them.
_LETTER_FOLDS = {
    "ı": "i", "İ": "I", "ł": "l", "Ł": "L", "đ": "d", "Đ": "D", "ħ": "h", "Ħ": "H",
    "ŧ": "t", "Ŧ": "T", "ŋ": "n", "Ŋ": "N", "ĸ": "k", "ſ": "s", "ə": "e", "Ə": "E",
}

# Tried one at a time, in this order, only while a name is still too long: the longer
# phrases first so that "Air Force Base" becomes "AFB" rather than "Air Force Base"
# losing a word at a time.
ABBREVIATIONS = (
    ("Air Force Base", "AFB"),
    ("Air Force Station", "AFS"),
    ("Naval Air Station", "NAS"),
    ("Army Air Field", "AAF"),
    ("Air Base", "AB"),
    ("International", "Intl"),
    ("Regional", "Rgnl"),
    ("Municipal", "Muni"),
    ("National", "Natl"),
    ("Memorial", "Meml"),
    ("County", "Co"),
    ("General", "Gen"),
    ("Airfield", "Afld"),
    ("Field", "Fld"),
    ("Station", "Stn"),
    ("Saint", "St"),
    ("Mount", "Mt"),
    ("Fort", "Ft"),
    ("Island", "Is"),
    ("Teniente", "Tte"),
    ("Coronel", "Cnel"),
    ("Comandante", "Cte"),
    ("Capitán", "Cap"),
    ("Capitan", "Cap"),
    ("Licenciado", "Lic"),
    ("Presidente", "Pres"),
    ("Ingeniero", "Ing"),
    ("Brigadier", "Brig"),
    ("Doctor", "Dr"),
)

# Words that make no sense at the end of a cut name ("Vila Bela da").
_DANGLING_WORDS = {
    "a", "and", "at", "d", "da", "de", "del", "des", "di", "do", "du", "e", "el", "et",
    "la", "le", "of", "the", "und", "y",
}
# A name is cut before one of these, so that no word is left in pieces.
_BREAKS = " -–/"
_TRAILING_PUNCTUATION = " ,;:&(\"" + _BREAKS

# A cut at a break is taken only when it keeps at least this share of the width;
# otherwise one long word is cut where the field ends.
_BREAK_CUT_SHARE = 1 / 2


def is_missing(value):
    """True for an absent value and for the texts OpenFlights uses to mean none."""
    if value is None:
        return True
    return isinstance(value, str) and value.strip() in MISSING_MARKS


def fold_character(character):
    """The character itself if Windows-1252 holds it, else its plain letters, else None."""
    try:
        character.encode("cp1252")
        return character
    except UnicodeEncodeError:
        pass
    if character in _LETTER_FOLDS:
        return _LETTER_FOLDS[character]
    plain = "".join(part for part in unicodedata.normalize("NFKD", character)
                    if not unicodedata.combining(part))
    try:
        plain.encode("cp1252")
    except UnicodeEncodeError:
        return None
    return plain or None


def clean_text(value):
    """Returns (text, changes) for a present value: blanks trimmed and collapsed,
    apostrophes escaped by the source repaired, every character representable in
    Windows-1252. changes holds "escapes", "blanks", "folded" and "dropped" for each
    kind of change made."""
    changes = set()
    text = str(value)
    unescaped = re.sub(r"\\+'", "'", text)
    if unescaped != text:
        changes.add("escapes")
        text = unescaped
    if " ".join(text.split()) != text:
        changes.add("blanks")
    pieces = []
    for character in text:
        if unicodedata.category(character).startswith("C"):
            character = " "
        folded = fold_character(character)
        if folded is None:
            changes.add("dropped")
            continue
        if folded != character:
            changes.add("folded")
        pieces.append(folded)
    return " ".join("".join(pieces).split()), changes


def _cut_at_break(text, width):
    head = text[:width]
    if len(text) > width and text[width] not in _BREAKS:
        last_break = max(head.rfind(mark) for mark in _BREAKS)
        if last_break >= width * _BREAK_CUT_SHARE:
            head = head[:last_break]
    # A quotation or a parenthesis the cut left open goes with its opening mark.
    if head.count('"') % 2:
        head = head[:head.rfind('"')]
    if head.count("(") > head.count(")"):
        head = head[:head.rfind("(")]
    head = head.rstrip(_TRAILING_PUNCTUATION)
    words = head.split(" ")
    while len(words) > 1 and words[-1].lower() in _DANGLING_WORDS:
        words.pop()
    return " ".join(words).rstrip(_TRAILING_PUNCTUATION)


def _without(pattern, text):
    """text with every match of pattern taken out and its blanks tidied, or text itself
    if nothing would be left."""
    rest = " ".join(re.sub(pattern, "", text, flags=re.IGNORECASE).split())
    # A separator whose right-hand word was taken out ("Airbase/Airport (K-10)").
    rest = re.sub(r"\s*[/–-]+(?=\s\(|$)", "", rest).strip()
    return rest or text


def shorten(text, width):
    """Returns (text, how): the text fitted into width characters, how being None when
    it already fitted, "abbreviated" when common abbreviations, dropping the word
    "Airport" and then asides in parentheses or quotation marks were enough, "cut"
    otherwise."""
    if len(text) <= width:
        return text, None
    for phrase, abbreviation in ABBREVIATIONS:
        if len(text) <= width:
            break
        text = re.sub(r"\b%s\b" % re.escape(phrase), abbreviation, text, flags=re.IGNORECASE)
    if len(text) > width:
        text = _without(r"\s*\bAirport\b", text)
    if len(text) > width:
        text = _without(r'\s*\([^()]*\)|\s*"[^"]*"', text)
    if len(text) <= width:
        return text, "abbreviated"
    return _cut_at_break(text, width), "cut"
