#!/usr/bin/env python3
"""Checks the Gantrel.dat that the build makes from data/airports.csv and
data/airlines.csv: what the gauge shows for airlines and airports that the converter's
rules decide, asked through gantrel-dat.

usage: shipped_directory_test.py GANTREL_DAT_TOOL GANTREL_DAT_FILE"""

import subprocess
import sys
import unittest

TOOL = None
DIRECTORY_FILE = None

AIRLINE_CASES = [
    ("a plain record", "SPEEDBIRD", "code=BA name=British Airways"),
    ("a callsign restored from the table of lost callsigns", "ALASKA",
     "code=AS name=Alaska Airlines"),
    ("a callsign taken back from the country field, its name cut", "AVIANCA",
     "code=AV name=Avianca - Aerovias Nacionales"),
    ("two airlines share a code: the passenger airline", "LUFTHANSA", "code=LH name=Lufthansa"),
    ("two airlines share a code: the cargo airline", "LUFTHANSA CARGO",
     "code=LH name=Lufthansa Cargo"),
    ("of one callsign the older record stays", "VIRGIN",
     "code=VS name=Virgin Atlantic Airways"),
    ("of one callsign the active airline stays, not the older one that no longer flies",
     "MANDARIN", "code=AE name=Mandarin Airlines"),
    # Airlines that no longer fly but fill the AI traffic of the simulator's years.
    ("Swissair, of the era", "SWISSAIR", "code=SR name=Swissair"),
    ("Swiss, today's airline of Switzerland, beside it", "SWISS",
     "code=LX name=Swiss International Air Lines"),
    ("LTU, of the era", "LTU", "code=LT name=LTU International"),
    ("Monarch, of the era, whose code an older airline also held", "MONARCH",
     "code=ZB name=Monarch Airlines"),
    ("Air Bourbon, the older airline of that code", "BOURBON", "code=ZB name=Air Bourbon"),
    ("Continental, of the era", "CONTINENTAL", "code=CO name=Continental Airlines"),
]

AIRPORT_CASES = [
    ("a plain record", "EGLL",
     "label=LHR London                  "
     "record=EGLL|LHR|London|London Heathrow Airport|United Kingdom"),
    ("a name shortened by abbreviation", "KLAX",
     "label=LAX Los Angeles             "
     "record=KLAX|LAX|Los Angeles|Los Angeles Intl Airport|United States"),
    ("a city taken from the airport name", "YARA",
     "label=ARY Ararat                  record=YARA|ARY|Ararat|Ararat Airport|Australia"),
    ("an ICAO code with a digit is left out", "CAE5", "label=CAE5 record=CAE5|-|-|-|-"),
]


def ask(*arguments):
    result = subprocess.run([TOOL, *arguments], capture_output=True, text=True,
                            encoding="utf-8", check=False)
    return result.returncode, result.stdout, result.stderr


class ShippedDirectoryTest(unittest.TestCase):
    def test_airlines(self):
        for label, atc_name, expected in AIRLINE_CASES:
            with self.subTest(label):
                self.assertEqual(ask("airline", DIRECTORY_FILE, atc_name), (0, expected + "\n", ""))

    def test_airports(self):
        for label, icao, expected in AIRPORT_CASES:
            with self.subTest(label):
                self.assertEqual(ask("airport", DIRECTORY_FILE, icao), (0, expected + "\n", ""))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__.split("\n\n")[1])
    TOOL, DIRECTORY_FILE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
