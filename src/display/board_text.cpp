// The fourteen texts of the board gauge and the board lines in every view and mode.
#include "display/board_text.h"

#include "board/board.h"
#include "common/text.h"
#include "display/flight_info_page.h"
#include "display/screen_lines.h"
#include "host/offset_link.h"
#include "schedule/week_clock.h"

namespace gantrel {
namespace {

// On every call, a callback reads g_board_state afresh: with the power off it empties its element,
// otherwise it formats or picks a text, stores it through SetText and returns the element's value
// unchanged. The view decides first what is shown; only outside the airport selection and flight
// information views does the layout from CurrentLayout choose the header. Rows take their columns
// from the same function, so header and rows stay in step. The ten line callbacks differ only in
// their line number and meet in FormatBoardLine, which takes the page as an argument.
constexpr std::size_t kRangePageSize = 48;  // room for any three numbers before "%13s"

constexpr char kAirportSelectTitle[] = "Select active airport";
constexpr char kFlightInfoTitle[] = "Flight information";
// Headers are aligned by hand with the row formats below, so a changed width there needs the same
// change here. With " %-22.22s %-22.22s %-3.3s  %-4.4s" the columns start at 1, 24, 47 and 52.
constexpr char kAirportSelectHeader[] = " City                   Airport                IATA ICAO";
constexpr char kFlightInfoHeader[] = " ------------------------------------------------------------";
constexpr char kEnRouteHeader[] = " From   To     Dep      Arr      Flight     Status          In";
constexpr char kDeparturesHeader[] = " Departure to               Flight    Time     Status       In";
constexpr char kArrivalsHeader[] = " Arrival from               Flight    Time     Status       In";

enum BoardLayout {
  LayoutNone,
  LayoutEnRoute,
  LayoutParked,
  LayoutDepartures,
  LayoutArrivals,
};

// With "All flights" active the board has no airport to be "from" or "to", so every
// mode shows both ends of the route.
BoardLayout CurrentLayout() {
  if (g_board_state.mode == ModeEnRoute || ActiveAirport() == kAllFlights) return LayoutEnRoute;
  switch (g_board_state.mode) {
    case ModeParked:
      return LayoutParked;
    case ModeDepartures:
      return LayoutDepartures;
    case ModeArrivals:
      return LayoutArrivals;
    default:
      return LayoutNone;
  }
}

// The parked board has no status rule: its status column stays blank.
void RowStatus(char* out, std::size_t out_size, std::uint32_t row) {
  // Modes without a status rule return with this empty text, so out must hold at least one byte.
  out[0] = '\0';
  // Chosen by mode, not by layout: with all flights active in departures mode, a row has the
  // en-route columns but the text of DepartureStatus.
  switch (g_board_state.mode) {
    case ModeEnRoute:
      EnRoutePhase(out, out_size, row);
      return;
    case ModeDepartures:
      DepartureStatus(out, out_size, row);
      return;
    case ModeArrivals:
      ArrivalStatus(out, out_size, row);
      return;
    default:
      return;
  }
}

// The index must name an existing row, which FormatBoardLine checks first. LayoutNone writes
// nothing and relies on the caller having emptied out.
void FormatRowLine(char* out, std::size_t out_size, std::uint32_t index) {
  const FlightRow& row = g_board.rows[index];
  const char marker = row.object_id == g_board_state.selected_id ? '*' : ' ';
  char status[kStatusSize];
  RowStatus(status, sizeof status, index);
  switch (CurrentLayout()) {
    case LayoutEnRoute:
      // Given four-character codes, the columns start at 1, 8, 15, 24, 33 and 44, and the arrow
      // stands at 60, as in the other layouts.
      FormatText(out, out_size, "%c%.4s   %.4s   %-8.8s %-8.8s %-7.7s    %-11.11s     ->", marker,
                 row.origin_text, row.destination_text, row.departure_time_text, row.arrival_time_text,
                 row.flight_text, status);
      return;
    case LayoutParked:
    case LayoutDepartures:
      // An empty status, as on the parked board, is still padded to 11 blanks, which keeps the
      // arrow in its column.
      FormatText(out, out_size, "%c%-26.26s %-7.7s   %-8.8s %-11.11s  ->", marker, row.destination_text,
                 row.flight_text, row.departure_time_text, status);
      return;
    case LayoutArrivals:
      // The time takes 5 characters and 4 blanks here against 8 and 1 for departures; both make 9,
      // so the status starts at column 47 either way.
      FormatText(out, out_size, "%c%-26.26s %-7.7s   %-5.5s    %-11.11s  ->", marker, row.origin_text,
                 row.flight_text, row.arrival_time_text, status);
      return;
    case LayoutNone:
      return;
  }
}

void FormatAirportListLine(char* out, std::size_t out_size, std::uint32_t index) {
  const AirportRecord& entry = g_board.airports[index];
  // The precisions are required: iata and icao have no terminator, and without ".3" the read would
  // run on from iata into city.
  FormatText(out, out_size, " %-22.22s %-22.22s %-3.3s  %-4.4s", entry.city, entry.airport_name, entry.iata,
             entry.icao);
}

// Counts the terminator on top of the element's characters, so the element's buffer must hold one
// byte more than that number.
std::size_t TextSize(const TextElement* element) { return std::size_t{element->characters} + 1; }

void SetEmpty(TextElement* element) {
  if (element->text) element->text[0] = '\0';
}

// The text goes in as an argument, so a percent sign in it is plain text. FormatText cuts it to
// the element's characters.
void SetText(TextElement* element, const char* text) {
  if (element->text) FormatText(element->text, TextSize(element), "%s", text);
}

double UpdateLineText(TextElement* element, std::uint32_t line) {
  if (!g_board_state.power) {
    SetEmpty(element);
    return element->value;
  }
  char text[kBoardLineSize];
  FormatBoardLine(text, sizeof text, line, g_board_state.page);
  SetText(element, text);
  return element->value;
}

}  // namespace

void FormatBoardLine(char* out, std::size_t out_size, std::uint32_t line, std::uint32_t page) {
  if (out_size == 0) return;
  // Lines past the last entry, and views or layouts without a rule, stay blank because of this.
  out[0] = '\0';
  const std::int64_t index = ScreenEntryIndex(line, page);
  switch (g_board_state.view) {
    case ViewBoard:
      // The check sees the full 64-bit index before it is narrowed, so a rejected one never
      // reaches the rows.
      if (BoardRowExists(index)) FormatRowLine(out, out_size, static_cast<std::uint32_t>(index));
      return;
    case ViewAirportSelect:
      if (AirportListEntryExists(index))
        FormatAirportListLine(out, out_size, static_cast<std::uint32_t>(index));
      return;
    case ViewFlightInfo:
      // This view gets the screen line itself, not the entry index, so the page has no effect on
      // it.
      FormatFlightInfoLine(out, out_size, line);
      return;
    default:
      return;
  }
}

double GANTREL_STDCALL UpdateClockText(TextElement* element) {
  if (!g_board_state.power) {
    SetEmpty(element);
    return element->value;
  }
  char text[kClockLineSize];
  FormatClockLine(text, sizeof text);
  SetText(element, text);
  return element->value;
}

double GANTREL_STDCALL UpdateRangePageText(TextElement* element) {
  if (!g_board_state.power) {
    SetEmpty(element);
    return element->value;
  }
  // Three int values of at most 11 characters and 6 fixed ones make 39, which fits.
  char range_page[kRangePageSize];
  FormatText(range_page, sizeof range_page, "%i nm  %d/%d", static_cast<int>(g_board_state.range_nm),
             static_cast<int>(g_board_state.page), static_cast<int>(PageCount()));
  char text[kRangePageSize];
  // Right-aligns the finished text: "40 nm  1/3" has 10 characters and gets 3 blanks in front. The
  // width is a minimum, so a longer text is not cut here.
  FormatText(text, sizeof text, "%13s", range_page);
  SetText(element, text);
  return element->value;
}

double GANTREL_STDCALL UpdateTitleText(TextElement* element) {
  if (!g_board_state.power) {
    SetEmpty(element);
    return element->value;
  }
  switch (g_board_state.view) {
    case ViewAirportSelect:
      SetText(element, kAirportSelectTitle);
      break;
    case ViewFlightInfo:
      SetText(element, kFlightInfoTitle);
      break;
    default: {
      char title[kAirportTitleSize] = "";
      ActiveAirportTitle(title, sizeof title);
      SetText(element, title);
      break;
    }
  }
  return element->value;
}

double GANTREL_STDCALL UpdateHeaderText(TextElement* element) {
  if (!g_board_state.power) {
    SetEmpty(element);
    return element->value;
  }
  switch (g_board_state.view) {
    case ViewAirportSelect:
      SetText(element, kAirportSelectHeader);
      return element->value;
    case ViewFlightInfo:
      SetText(element, kFlightInfoHeader);
      return element->value;
    default:
      break;
  }
  switch (CurrentLayout()) {
    case LayoutEnRoute:
      SetText(element, kEnRouteHeader);
      break;
    case LayoutParked:
    case LayoutDepartures:
      SetText(element, kDeparturesHeader);
      break;
    case LayoutArrivals:
      SetText(element, kArrivalsHeader);
      break;
    case LayoutNone:
      SetEmpty(element);
      break;
  }
  return element->value;
}

double GANTREL_STDCALL UpdateLine0Text(TextElement* element) { return UpdateLineText(element, 0); }
double GANTREL_STDCALL UpdateLine1Text(TextElement* element) { return UpdateLineText(element, 1); }
double GANTREL_STDCALL UpdateLine2Text(TextElement* element) { return UpdateLineText(element, 2); }
double GANTREL_STDCALL UpdateLine3Text(TextElement* element) { return UpdateLineText(element, 3); }
double GANTREL_STDCALL UpdateLine4Text(TextElement* element) { return UpdateLineText(element, 4); }
double GANTREL_STDCALL UpdateLine5Text(TextElement* element) { return UpdateLineText(element, 5); }
double GANTREL_STDCALL UpdateLine6Text(TextElement* element) { return UpdateLineText(element, 6); }
double GANTREL_STDCALL UpdateLine7Text(TextElement* element) { return UpdateLineText(element, 7); }
double GANTREL_STDCALL UpdateLine8Text(TextElement* element) { return UpdateLineText(element, 8); }
double GANTREL_STDCALL UpdateLine9Text(TextElement* element) { return UpdateLineText(element, 9); }

// The position in the table is the line number, so the order must stay as it is.
const TextValueCallback kUpdateLineText[10] = {
    UpdateLine0Text, UpdateLine1Text, UpdateLine2Text, UpdateLine3Text, UpdateLine4Text,
    UpdateLine5Text, UpdateLine6Text, UpdateLine7Text, UpdateLine8Text, UpdateLine9Text,
};

}  // namespace gantrel
