// Gathering the module's gauges, elements and mouse areas from Linkage.
#include "tests/support/module_surface.h"

#include <cstring>

#include "host/host_services.h"

namespace gantrel::testing {
namespace {

// Stores the element in the array of its kind, then walks its children depth first, so a parent
// stands before its descendants. An element of another kind takes no slot, but its children are
// still visited.
bool GatherElement(ElementHeader* element, ModuleSurface* surface) {
  if (element->kind == ElementText) {
    // The check comes before the write: with 32 slots, the 33rd text ends the whole gathering with
    // false.
    if (surface->text_count == kMostTexts) return false;
    surface->texts[surface->text_count++] = reinterpret_cast<TextElement*>(element);
  } else if (element->kind == ElementIcon) {
    if (surface->icon_count == kMostIcons) return false;
    surface->icons[surface->icon_count++] = reinterpret_cast<IconElement*>(element);
  }
  if (element->children) {
    for (ElementHeader** child = element->children; *child; ++child) {
      if (!GatherElement(*child, surface)) return false;
    }
  }
  return true;
}

}  // namespace

// The counts start from zero on each call, so a surface can be gathered again. On false it keeps
// what was stored before an array ran full. The pointers are those of Linkage, not copies.
bool GatherModuleSurface(ModuleSurface* surface) {
  std::memset(surface, 0, sizeof *surface);
  for (GaugeHeader* const* entry = Linkage.gauge_table; *entry; ++entry) {
    GaugeHeader* gauge = *entry;
    if (surface->gauge_count == kMostGauges) return false;
    surface->gauges[surface->gauge_count++] = gauge;
    if (gauge->element_list) {
      for (ElementHeader** element = gauge->element_list; *element; ++element) {
        if (!GatherElement(*element, surface)) return false;
      }
    }
    if (!gauge->mouse_table) continue;
    for (const MouseRecord* record = gauge->mouse_table; record->kind != MouseEndOfList; ++record) {
      // Only child records with a handler become areas; the others are passed over and use no
      // slot.
      if (record->kind != MouseChild || !record->handler) continue;
      if (surface->area_count == kMostAreas) return false;
      surface->areas[surface->area_count++] = MouseArea{gauge, record};
    }
  }
  return true;
}

GaugeHeader* FindGauge(const ModuleSurface& surface, const char* name) {
  for (std::size_t i = 0; i < surface.gauge_count; ++i) {
    if (std::strcmp(surface.gauges[i]->name, name) == 0) return surface.gauges[i];
  }
  return nullptr;
}

// Elements are matched by the gauge their header points to, and those without a callback are not
// counted.
std::size_t UpdateGaugeElements(const ModuleSurface& surface, const GaugeHeader* gauge) {
  std::size_t calls = 0;
  for (std::size_t i = 0; i < surface.text_count; ++i) {
    TextElement* text = surface.texts[i];
    if (text->header.gauge != gauge || !text->callback) continue;
    // A text's result is kept in the element, where a test can read it; an icon's callback gets no
    // such store.
    text->value = text->callback(text);
    ++calls;
  }
  for (std::size_t i = 0; i < surface.icon_count; ++i) {
    IconElement* icon = surface.icons[i];
    if (icon->header.gauge != gauge || !icon->callback) continue;
    icon->callback(icon);
    ++calls;
  }
  return calls;
}

std::int32_t ClickMouseArea(const MouseArea& area) {
  PixelPoint point = {area.record->x, area.record->y};
  return area.record->handler(&point, area.record->mouse_flags);
}

}  // namespace gantrel::testing
