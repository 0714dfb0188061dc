// The guides' Markdown laid out as plain text for Notepad.
#include "tools/release/plain_text.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "tools/dat/windows1252.h"

namespace gantrel::release {
namespace {

// Lays a guide's Markdown out as Windows-1252 lines for kTextColumns columns, and separately gives
// a text CR LF line ends. NotepadText converts and numbers the lines first, so that in the layout
// one byte is one column and a failure can name its line. Layout::Render then passes each block to
// the method for its kind, which appends to out_. Inline must run before Wrap, since it marks the
// blanks that Wrap may not break at; NotepadText turns the marks back into blanks at the end.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kFence = "```";
constexpr std::size_t kCodeIndent = 4;
constexpr std::size_t kColumnGap = 2;
// A blank inside a code span while its paragraph is wrapped: the span is never broken
// and keeps its blanks ("4 nm  1/3"). No line of the text holds the control byte.
constexpr char kKeptBlank = '\x01';

struct Replacement {
  std::string_view utf8;
  std::string_view ascii;
};

// Signs a guide writes that Windows-1252 lacks, and whose letters say the same.
constexpr Replacement kSigns[] = {
    {"\u2190", "<-"}, {"\u2192", "->"}, {"\u2194", "<->"}, {"\u21D0", "<="}, {"\u21D2", "=>"},
    {"\u2260", "!="}, {"\u2264", "<="}, {"\u2265", ">="},  {"\u2248", "~"},
};

// Runs on UTF-8, before the conversion to Windows-1252. Trying every byte position is enough,
// because the first byte of a sign never occurs inside another UTF-8 character.
std::string WithAsciiSigns(std::string_view line) {
  std::string replaced;
  std::size_t at = 0;
  while (at < line.size()) {
    bool found = false;
    for (const Replacement& sign : kSigns) {
      if (line.substr(at, sign.utf8.size()) == sign.utf8) {
        replaced += sign.ascii;
        at += sign.utf8.size();
        found = true;
        break;
      }
    }
    if (!found) replaced += line[at++];
  }
  return replaced;
}

// A line of the guide in Windows-1252, with its number.
struct SourceLine {
  std::size_t number;
  std::string text;
};

// A line of blanks only gives its whole length, which is how IsBlank knows it. A tab counts as
// text.
std::size_t IndentOf(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

bool IsBlank(const std::string& line) { return IndentOf(line) == line.size(); }

// The view points into line, so it may not outlive that string.
std::string_view Content(const std::string& line) { return std::string_view(line).substr(IndentOf(line)); }

// Any indentation is allowed, and whatever follows the three signs, such as a language name, is
// ignored.
bool IsFence(const std::string& line) { return Content(line).substr(0, kFence.size()) == kFence; }
// Unlike a fence or a table row, a heading must start in the first column; an indented # stays
// ordinary text.
bool IsHeading(const std::string& line) { return !line.empty() && line[0] == '#'; }
bool IsTableRow(const std::string& line) { return !Content(line).empty() && Content(line)[0] == '|'; }

// The column at which a list item's text starts ("- text", "12. text"), or 0 when the
// line starts no item.
std::size_t ItemTextColumn(const std::string& line) {
  const std::size_t indent = IndentOf(line);
  const std::string_view content = Content(line);
  // The blank after the marker is required, so "-5" starts no item. "  - text" gives column 4.
  if (content.size() >= 2 && (content[0] == '-' || content[0] == '*' || content[0] == '+') &&
      content[1] == ' ')
    return indent + 2;
  std::size_t digits = 0;
  while (digits < content.size() && content[digits] >= '0' && content[digits] <= '9') ++digits;
  // The size test keeps digits + 1 in range. "12. text" gives 4, while "1.5 nm" is no item.
  if (digits > 0 && content.size() > digits + 1 && content[digits] == '.' && content[digits + 1] == ' ')
    return indent + digits + 2;
  // 0 is free to mean no item, since the shortest marker already puts the text at column 2.
  return 0;
}

// Paragraph stops before such a line even without a blank line between them, so prose whose next
// line happens to begin with "- " or "3. " is split there.
bool StartsBlock(const std::string& line) {
  return IsFence(line) || IsHeading(line) || IsTableRow(line) || ItemTextColumn(line) > 0;
}

// The text of inline Markdown: code spans as they stand, links as "text (address)",
// pictures named in words.
std::string Inline(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '`') {
      // A backtick without a partner falls through and is copied as it stands.
      const std::size_t close = text.find('`', at + 1);
      if (close != std::string_view::npos) {
        std::string code(text.substr(at + 1, close - at - 1));
        // With its blanks replaced the span is one word to Words, so Wrap moves it whole to the
        // next line, or fails if it is wider than a line.
        std::replace(code.begin(), code.end(), ' ', kKeptBlank);
        out += code;
        at = close + 1;
        continue;
      }
    }
    const bool picture = c == '!' && at + 1 < text.size() && text[at + 1] == '[';
    if (c == '[' || picture) {
      const std::size_t open = picture ? at + 1 : at;
      const std::size_t middle = text.find("](", open);
      // A missing "](" is passed on as npos, so the one test below covers both missing parts and
      // the bracket is then copied as text.
      const std::size_t close = middle == std::string_view::npos ? middle : text.find(')', middle);
      if (close != std::string_view::npos) {
        // The words may hold code spans of their own. The recursion ends because the part passed
        // on is always shorter than text.
        const std::string words = Inline(text.substr(open + 1, middle - open - 1));
        const std::string address(text.substr(middle + 2, close - middle - 2));
        if (picture) {
          out += "[Picture: " + address + ", beside this text: " + words + "]";
        } else {
          // [setup.txt](setup.txt) becomes "setup.txt", and [the notes](notes.txt) becomes "the
          // notes (notes.txt)".
          out += words == address ? address : words + " (" + address + ")";
        }
        at = close + 1;
        continue;
      }
    }
    out += c;
    ++at;
  }
  return out;
}

// Runs of blanks count as one, and blanks at either end give no empty word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// Holds the result of one Render: out_ only grows, so a second guide needs a new object. After a
// failure out_ keeps the lines laid out so far, and the caller must not use them.
class Layout {
 public:
  bool Render(const std::vector<SourceLine>& lines, std::string* problem) {
    std::size_t at = 0;
    bool blank_before = false;
    // Each block method has to move at past at least one line when it succeeds, or this loop would
    // not end.
    while (at < lines.size()) {
      const std::string& line = lines[at].text;
      if (IsBlank(line)) {
        blank_before = true;
        ++at;
        continue;
      }
      // A run of blank lines becomes one, and those at the start or end of the guide vanish.
      // Blocks that touch in the guide touch in the text. Blank lines inside a fence never get
      // here, since Code consumes them.
      if (!out_.empty() && blank_before) out_.emplace_back();
      blank_before = false;
      bool laid_out = false;
      if (IsFence(line)) {
        laid_out = Code(lines, &at);
      } else if (IsHeading(line)) {
        laid_out = Heading(lines[at++]);
      } else if (IsTableRow(line)) {
        laid_out = Table(lines, &at);
      } else {
        laid_out = Paragraph(lines, &at);
      }
      if (!laid_out) {
        *problem = problem_;
        return false;
      }
    }
    return true;
  }

  const std::vector<std::string>& lines() const { return out_; }

 private:
  // Returns false so that a caller can fail in one statement. The number comes first because main
  // puts the file name and a colon before it, giving "IN.md:12: ...".
  bool Fail(std::size_t line, const std::string& problem) {
    problem_ = std::to_string(line) + ": " + problem;
    return false;
  }

  // Words wrapped into lines of at most width columns, the first after first_prefix, the
  // others after rest_indent blanks.
  bool Wrap(std::size_t number, const std::string& text, const std::string& first_prefix,
            std::size_t rest_indent, std::size_t width, std::vector<std::string>* wrapped) {
    std::string line = first_prefix;
    // True while line holds only its prefix or indentation, so that no blank is added before the
    // first word.
    bool empty = true;
    for (const std::string& word : Words(text)) {
      // Callers pass a first_prefix exactly as long as rest_indent, so both choices give the same
      // number. Keep it so: Paragraph passes out_, which may already hold lines of earlier blocks.
      const std::size_t indent = wrapped->empty() ? first_prefix.size() : rest_indent;
      if (indent + word.size() > width) {
        return Fail(number, "the word \"" + word + "\" is longer than a line of " + std::to_string(width) +
                                " columns after its indentation");
      }
      // The 1 is the blank before the word: a line of 10 columns takes a word of 5 at a width of
      // 16, but not at 15.
      if (!empty && line.size() + 1 + word.size() > width) {
        wrapped->push_back(line);
        line = std::string(rest_indent, ' ');
        empty = true;
      }
      if (!empty) line += ' ';
      line += word;
      empty = false;
    }
    // Runs even when there were no words, so an empty table cell still has one line and an empty
    // list item still shows its marker.
    wrapped->push_back(line);
    return true;
  }

  bool Code(const std::vector<SourceLine>& lines, std::size_t* at) {
    const std::size_t fence_indent = IndentOf(lines[*at].text);
    const std::size_t opened = lines[*at].number;
    for (++*at; *at < lines.size(); ++*at) {
      const SourceLine& line = lines[*at];
      if (IsFence(line.text)) {
        ++*at;
        return true;
      }
      // Removes no more than the fence's own indentation, so the code keeps its inner shape. With
      // a fence at 2, a line at 5 loses 2 blanks and gains 6, ending at 9; a line at 1 loses 1 and
      // ends at 6.
      const std::size_t own = std::min(IndentOf(line.text), fence_indent);
      std::string shown = IsBlank(line.text)
                              ? std::string()
                              : std::string(fence_indent + kCodeIndent, ' ') + line.text.substr(own);
      if (shown.size() > kTextColumns) {
        return Fail(line.number, "a line of code of " + std::to_string(shown.size()) +
                                     " columns, indented, is longer than the " +
                                     std::to_string(kTextColumns) +
                                     " of a line; break it (a command line ending in ^ goes on in the next)");
      }
      out_.push_back(std::move(shown));
    }
    // Names the line of the opening fence, since the search has run to the end of the guide.
    return Fail(opened, "a block of code is not closed with ```");
  }

  bool Heading(const SourceLine& line) {
    // The min covers a line made of nothing but # signs, where the search finds no end.
    const std::size_t level = std::min(line.text.find_first_not_of('#'), line.text.size());
    const std::string text = Inline(Content(line.text.substr(level)));
    if (text.size() > kTextColumns) return Fail(line.number, "a heading is longer than a line");
    out_.push_back(text);
    // The underline is as long as the text after Inline, not as the source line. Headings of level
    // 3 and deeper get none.
    if (level == 1) out_.emplace_back(text.size(), '=');
    if (level == 2) out_.emplace_back(text.size(), '-');
    return true;
  }

  // A paragraph or a list item, with the lines that go on with it.
  bool Paragraph(const std::vector<SourceLine>& lines, std::size_t* at) {
    const SourceLine& first = lines[*at];
    const std::size_t indent = IndentOf(first.text);
    const std::size_t item_column = ItemTextColumn(first.text);
    std::string prefix(indent, ' ');
    std::string text;
    if (item_column > 0) {
      // Keeps the marker as written, with its blank, so prefix is exactly item_column long and
      // later lines align under the item's text.
      prefix += first.text.substr(indent, item_column - indent);
      text = first.text.substr(item_column);
    } else {
      text = std::string(Content(first.text));
    }
    for (++*at; *at < lines.size() && !IsBlank(lines[*at].text) && !StartsBlock(lines[*at].text); ++*at)
      text += " " + std::string(Content(lines[*at].text));
    // The source lines are joined before Inline sees them, so a link or code span that runs over a
    // line end is still found. A word that is too long is reported at the paragraph's first line.
    return Wrap(first.number, Inline(text), prefix, item_column > 0 ? item_column : indent, kTextColumns,
                &out_);
  }

  bool Table(const std::vector<SourceLine>& lines, std::size_t* at) {
    const std::size_t indent = IndentOf(lines[*at].text);
    const std::size_t first_line = lines[*at].number;
    std::vector<std::vector<std::string>> rows;
    for (; *at < lines.size() && IsTableRow(lines[*at].text); ++*at) {
      std::string_view row = Content(lines[*at].text);
      row.remove_prefix(1);
      // Without this the closing bar would add an empty last cell to the row.
      if (!row.empty() && row.back() == '|') row.remove_suffix(1);
      std::vector<std::string> cells;
      std::size_t start = 0;
      for (;;) {
        const std::size_t bar = row.find('|', start);
        const std::string cell(row.substr(start, bar == std::string_view::npos ? bar : bar - start));
        cells.push_back(Inline(Content(cell)));
        while (!cells.back().empty() && cells.back().back() == ' ') cells.back().pop_back();
        if (bar == std::string_view::npos) break;
        start = bar + 1;
      }
      // The rule under the header is the text's own.
      const bool rule = std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
        // Cells such as "---" and ":-:" pass, and one empty cell is enough to keep the row as
        // data.
        return !cell.empty() && cell.find_first_not_of("-: ") == std::string::npos;
      });
      if (!rule) rows.push_back(std::move(cells));
    }
    const std::size_t columns = rows[0].size();
    for (const auto& row : rows) {
      if (row.size() != columns) return Fail(first_line, "a table's rows have different numbers of cells");
    }
    std::vector<std::size_t> widths(columns, 0);
    // The longest word of each column, below which Wrap would fail on that column.
    std::vector<std::size_t> narrowest(columns, 0);
    for (const auto& row : rows) {
      for (std::size_t c = 0; c < columns; ++c) {
        widths[c] = std::max(widths[c], row[c].size());
        for (const std::string& word : Words(row[c])) narrowest[c] = std::max(narrowest[c], word.size());
      }
    }
    const std::size_t room = kTextColumns - indent - kColumnGap * (columns - 1);
    const auto total = [](const std::vector<std::size_t>& sizes) {
      // The typed zero makes the sum a size_t; a plain 0 would add up in int.
      return std::accumulate(sizes.begin(), sizes.end(), std::size_t{0});
    };
    if (total(narrowest) > room)
      return Fail(first_line, "a table's columns do not fit in a line even with their cells wrapped");
    // A table too wide for the line gives each column its longest word and shares the
    // room left among the columns by what more they would take.
    const bool wrapped = total(widths) > room;
    if (wrapped) {
      const std::size_t extra = room - total(narrowest);
      // Never 0 here: the full widths exceed room while the narrowest fit in it, so the division
      // below is sound.
      std::size_t slack = 0;
      for (std::size_t c = 0; c < columns; ++c) slack += widths[c] - narrowest[c];
      std::size_t given = 0;
      for (std::size_t c = 0; c < columns; ++c) {
        // Example: full widths 10 and 40, narrowest 5 and 10, room 30. Then extra is 15 and slack
        // 35, the shares round down to 2 and 12, and the 1 left over goes to the first column,
        // giving 8 and 22.
        const std::size_t share = (widths[c] - narrowest[c]) * extra / slack;
        widths[c] = narrowest[c] + share;
        given += share;
      }
      // What the shares left over goes to the columns in order.
      for (std::size_t c = 0; given < extra; c = (c + 1) % columns, ++given) ++widths[c];
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::vector<std::vector<std::string>> cell_lines(columns);
      std::size_t height = 0;
      for (std::size_t c = 0; c < columns; ++c) {
        if (!Wrap(first_line, rows[r][c], "", 0, widths[c], &cell_lines[c])) return false;
        height = std::max(height, cell_lines[c].size());
      }
      // Wrapped rows need a blank line to tell them apart. Row 1 gets none, as the rule already
      // parts it from the header.
      if (r > 1 && wrapped) out_.emplace_back();
      for (std::size_t l = 0; l < height; ++l) {
        std::string line(indent, ' ');
        for (std::size_t c = 0; c < columns; ++c) {
          const std::string piece = l < cell_lines[c].size() ? cell_lines[c][l] : std::string();
          line += piece;
          // The subtraction cannot go below zero, because Wrap has kept every piece within
          // widths[c]. Cells with fewer lines give empty pieces, which are padded so that later
          // columns stay in place.
          if (c + 1 < columns) line += std::string(widths[c] - piece.size() + kColumnGap, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out_.push_back(std::move(line));
      }
      // The first row is the header, whether or not the guide had a rule under it.
      if (r == 0) {
        std::string rule(indent, ' ');
        for (std::size_t c = 0; c < columns; ++c)
          rule += std::string(widths[c], '-') + (c + 1 < columns ? std::string(kColumnGap, ' ') : "");
        out_.push_back(std::move(rule));
      }
    }
    return true;
  }

  std::vector<std::string> out_;
  std::string problem_;
};

}  // namespace

bool NotepadText(std::string_view markdown, std::string* text, std::string* problem) {
  // Left in place, the mark would hide a heading on the first line from IsHeading.
  if (markdown.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    markdown.remove_prefix(kByteOrderMark.size());
  std::vector<SourceLine> lines;
  std::size_t number = 0;
  while (!markdown.empty()) {
    ++number;
    // A last line without a line end still counts, and a final line end adds no empty line.
    const std::size_t end = markdown.find('\n');
    std::string_view line = markdown.substr(0, end);
    markdown.remove_prefix(end == std::string_view::npos ? markdown.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string converted;
    std::string line_problem;
    if (!dat::Utf8ToWindows1252(WithAsciiSigns(line), &converted, &line_problem)) {
      *problem = std::to_string(number) + ": " + line_problem;
      return false;
    }
    lines.push_back({number, std::move(converted)});
  }
  Layout layout;
  if (!layout.Render(lines, problem)) return false;
  std::string laid_out;
  // Copies each line in order to change it. The marks become blanks before the trimming, so a code
  // span's blanks at the end of a line go too. text is set only after this, so a failure leaves it
  // as it was.
  for (std::string line : layout.lines()) {
    std::replace(line.begin(), line.end(), kKeptBlank, ' ');
    while (!line.empty() && line.back() == ' ') line.pop_back();
    laid_out += line + "\r\n";
  }
  *text = std::move(laid_out);
  return true;
}

// Line ends that are already CR LF are not doubled, and the last line gets one even if it had
// none: "a\nb\r\nc" becomes "a\r\nb\r\nc\r\n". Empty text stays empty.
std::string WithCrLf(std::string_view text) {
  std::string lines;
  // The extra sixteenth is only a guess at the added bytes that saves reallocations; the string
  // grows if lines are shorter.
  lines.reserve(text.size() + text.size() / 16);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines += line;
    lines += "\r\n";
  }
  return lines;
}

}  // namespace gantrel::release
