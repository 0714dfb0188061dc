// Transcripts of gauge structures and the layout the gauge set must have.
#include "tests/gauges/gauge_layout.h"

#include <cstdarg>
#include <cstdio>
#include <regex>

namespace gantrel::testing {
namespace {

// Guards against a list that lacks its terminator.
constexpr int kMaxListLength = 64;

// The format attribute sits on a separate declaration because GCC does not accept it in this place
// on a definition. It has the compiler check the values, counted from argument 2, against the
// format string in argument 1.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
  // vsnprintf cuts longer output to 511 characters and a terminator. Function names are appended
  // outside Format, so they do not count towards this limit.
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// The braces mark function names so that WithoutNames can find them in a finished line.
std::string Braced(const FunctionNamer& name, const void* function) { return "{" + name(function) + "}"; }

// Covers the fields that every kind of element shares. Pointers appear only as "set", "null" or
// "list", because an address would differ from run to run and could not stand in an expected
// transcript.
std::string DescribeElementHeader(const ElementHeader& e) {
  return Format("at (%d, %d), gauge %s, flags 0x%X, special %u, failure %s, children %s", e.position.x,
                e.position.y, e.gauge && e.gauge->name ? e.gauge->name : "(none)", e.image_flags,
                e.special_flags, e.failure_record ? "set" : "null", e.children ? "list" : "null");
}

// Appends one line for the element and then recurses into its children one level deeper, so a
// parent stands directly before its subtree and siblings keep their list order.
void DescribeElement(const ElementHeader* element, int depth, const FunctionNamer& name,
                     std::vector<std::string>* lines) {
  // Two spaces a level: the top elements come in at depth 1, which lines them up with the "
  // routines" and "  mouse" lines.
  const std::string indent(2 * depth, ' ');
  switch (element->kind) {
    case ElementStaticImage:
      lines->push_back(indent + Format("static 0x%X ", element->resource_id) +
                       DescribeElementHeader(*element));
      break;
    case ElementIcon: {
      // The kind field decides which structure the header belongs to, so each cast must stay under
      // its own case.
      const auto* icon = reinterpret_cast<const IconElement*>(element);
      lines->push_back(indent + Format("icon 0x%X x%u ", element->resource_id, icon->picture_count) +
                       DescribeElementHeader(*element) +
                       Format(", source %u, switching %u, scroll (%d, %d), value ", icon->source_variable,
                              icon->switching_kind, icon->scroll_x, icon->scroll_y) +
                       Braced(name, FunctionAddress(icon->callback)));
      break;
    }
    case ElementText: {
      const auto* text = reinterpret_cast<const TextElement*>(element);
      // A missing font name is replaced before formatting, since passing null for %s is undefined.
      // The text buffer is reported only as present or not; its contents are not part of the
      // layout.
      lines->push_back(
          indent + Format("text %d ", element->resource_id) + DescribeElementHeader(*element) +
          Format(", size %dx%d, %u characters, fore 0x%08X, back 0x%08X, highlight 0x%08X, font \"%s\", "
                 "weight %u, charset %u, draw 0x%X, sources %u %u %u, buffer %s, value %g, callback ",
                 text->size.width, text->size.height, text->characters, text->fore_colour, text->back_colour,
                 text->highlight_colour, text->font_name ? text->font_name : "(null)", text->font_weight,
                 text->char_set, text->draw_text_flags, text->source_variables[0], text->source_variables[1],
                 text->source_variables[2], text->text ? "set" : "null", text->value) +
          Braced(name, FunctionAddress(text->callback)));
      break;
    }
    // An unexpected kind still yields a line, and its children are still walked, so it shows up as
    // a difference in the transcript instead of vanishing.
    default:
      lines->push_back(indent + Format("kind %u ", element->kind) + DescribeElementHeader(*element));
      break;
  }
  if (!element->children) return;
  for (int i = 0; i < kMaxListLength && element->children[i]; ++i) {
    DescribeElement(element->children[i], depth + 1, name, lines);
  }
}

// The switch has no default, so compilers that warn about unhandled enumerators can point out a
// new kind. The return after it serves values outside the enumeration, which a raw table could
// hold.
const char* MouseKindName(MouseRecordKind kind) {
  switch (kind) {
    case MouseEndOfList:
      return "end of list";
    case MouseParent:
      return "parent";
    case MouseChild:
      return "child";
    case MouseEndOfParent:
      return "end of parent";
  }
  return "unknown";
}

}  // namespace

// Matches the FunctionNamer signature, so it can be passed to DescribeGauge directly. Inside
// Braced it gives "{set}" or "{none}", the same two forms that WithoutNames leaves.
std::string PresenceOf(const void* function) { return function ? "set" : "none"; }

std::vector<std::string> DescribeGauge(const GaugeHeader& gauge, const FunctionNamer& name) {
  std::vector<std::string> lines;
  lines.push_back(Format("gauge %s: version %u, width %u, height %u, callback ",
                         gauge.name ? gauge.name : "(null)", gauge.header_version, gauge.design_width,
                         gauge.design_height) +
                  Braced(name, FunctionAddress(gauge.gauge_callback)) +
                  Format(", user data %u, flags %u, parameters %s, adjust (%g, %g), position (%d, %d)",
                         gauge.user_data, gauge.flags, gauge.parameters ? "set" : "null", gauge.adjust_x,
                         gauge.adjust_y, gauge.position.x, gauge.position.y));
  // The routines are told apart only by their place in this line, so their order here must match
  // the expected transcript.
  lines.push_back(
      "  routines " + Braced(name, FunctionAddress(gauge.query)) + " " +
      Braced(name, FunctionAddress(gauge.install)) + " " + Braced(name, FunctionAddress(gauge.initialize)) +
      " " + Braced(name, FunctionAddress(gauge.update)) + " " +
      Braced(name, FunctionAddress(gauge.generate)) + " " + Braced(name, FunctionAddress(gauge.draw)) + " " +
      Braced(name, FunctionAddress(gauge.kill)));
  // A missing list gets a line of its own, while a list that is present but empty adds nothing, so
  // the two stay distinct.
  if (!gauge.element_list) {
    lines.push_back("  no element list");
  } else {
    for (int i = 0; i < kMaxListLength && gauge.element_list[i]; ++i) {
      DescribeElement(gauge.element_list[i], 1, name, &lines);
    }
  }
  if (!gauge.mouse_table) {
    lines.push_back("  no mouse table");
    return lines;
  }
  // The mouse table is an array of records, not of pointers, so its end is a record of kind
  // MouseEndOfList and not a null. That record is written before the loop stops, which puts its
  // other fields under comparison too.
  for (int i = 0; i < kMaxListLength; ++i) {
    const MouseRecord& r = gauge.mouse_table[i];
    lines.push_back(Format("  mouse %s (%d, %d, %d, %d) cursor %d, help %u, flags 0x%X, event %u, ",
                           MouseKindName(r.kind), r.x, r.y, r.width, r.height, r.cursor, r.help_id,
                           r.mouse_flags, r.event_id) +
                    Braced(name, FunctionAddress(r.handler)));
    if (r.kind == MouseEndOfList) break;
  }
  return lines;
}

std::vector<std::string> WithoutNames(const std::vector<std::string>& lines) {
  // The lookahead spares exactly "{none}": "{OnModeButton 3}" becomes "{set}", and so does
  // "{unknown}". The expression is static so that it is compiled once.
  static const std::regex named(R"(\{(?!none\})[^}]+\})");
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(std::regex_replace(line, named, "{set}"));
  return out;
}

}  // namespace gantrel::testing
