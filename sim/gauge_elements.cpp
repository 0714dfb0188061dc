// Elements and mouse areas of a gauge.
#include "sim/gauge_elements.h"

namespace gantrel::sim {
namespace {

// Walks a null-terminated list depth first: a root A with overlays B and C, followed by D, gives
// A, B, C, D. Roots are at depth 0, so elements nested deeper than kMaxElementDepth levels are
// left out. The size limit counts the shared output, so it caps the whole gauge and not each list.
void CollectElements(ElementHeader* const* list, std::size_t depth, std::vector<ElementHeader*>* out) {
  if (!list || depth >= kMaxElementDepth) return;
  for (std::size_t i = 0; list[i] && out->size() < kMaxElementsPerGauge; ++i) {
    out->push_back(list[i]);
    CollectElements(list[i]->children, depth + 1, out);
  }
}

// The right and bottom edges are exclusive: x 10 with width 20 takes 10 to 29.
bool BoxContains(const MouseRecord& box, PixelPoint point) {
  return point.x >= box.x && point.y >= box.y && point.x - box.x < box.width && point.y - box.y < box.height;
}

}  // namespace

std::vector<ElementHeader*> GaugeElements(const GaugeHeader* gauge) {
  std::vector<ElementHeader*> elements;
  if (gauge) CollectElements(gauge->element_list, 0, &elements);
  return elements;
}

std::vector<TextElement*> TextElements(const GaugeHeader* gauge) {
  std::vector<TextElement*> texts;
  for (ElementHeader* element : GaugeElements(gauge)) {
    if (element->kind == ElementText) texts.push_back(reinterpret_cast<TextElement*>(element));
  }
  return texts;
}

std::vector<IconElement*> IconElements(const GaugeHeader* gauge) {
  std::vector<IconElement*> icons;
  for (ElementHeader* element : GaugeElements(gauge)) {
    if (element->kind == ElementIcon) icons.push_back(reinterpret_cast<IconElement*>(element));
  }
  return icons;
}

const MouseRecord* FindMouseArea(const MouseRecord* table, PixelPoint point) {
  if (!table) return nullptr;
  const MouseRecord* parent = nullptr;
  for (std::size_t i = 0; i < kMaxMouseRecords && table[i].kind != MouseEndOfList; ++i) {
    const MouseRecord& record = table[i];
    if (record.kind == MouseParent) {
      parent = &record;
    } else if (record.kind == MouseEndOfParent) {
      // Clears the parent without restoring an earlier one; children met outside a parent are
      // ignored.
      parent = nullptr;
    } else if (record.kind == MouseChild && parent) {
      const bool whole_gauge = parent->width == 0 && parent->height == 0;
      if (!whole_gauge && !BoxContains(*parent, point)) continue;
      // An area without the left-click flag does not hide a later one that overlaps it.
      if ((record.mouse_flags & kMouseLeftSingle) == 0) continue;
      // Child boxes are in gauge coordinates, like their parent's.
      if (BoxContains(record, point)) return &record;
    }
  }
  return nullptr;
}

}  // namespace gantrel::sim
