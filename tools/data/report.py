"""The converter's report: one count for every fault of the source data that it handled,
kept per table in a fixed order so that two runs over the same packages print the same
lines, zeros included."""


class Report:
    """Counts of named events, printed in the order their names were declared."""

    def __init__(self, title, events):
        self.title = title
        self._order = [key for key, _ in events]
        self._text = dict(events)
        self._counts = dict.fromkeys(self._order, 0)

    def count(self, key, amount=1):
        """Adds amount to the event key, which must have been declared."""
        self._counts[key] += amount

    def __getitem__(self, key):
        return self._counts[key]

    def lines(self):
        """The report as text lines: the title, then one line per event."""
        result = [self.title]
        for key in self._order:
            result.append("%8d  %s" % (self._counts[key], self._text[key]))
        return result
