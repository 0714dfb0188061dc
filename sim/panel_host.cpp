// The host side of the panels interface.
#include "sim/panel_host.h"

namespace gantrel::sim {

PanelHost& PanelHost::Instance() {
  // Built on first use and kept until the process exits, so the address from table() stays good.
  // The static callbacks below reach their state through this instance.
  static PanelHost host;
  return host;
}

PanelHost::PanelHost() {
  table_.ElementListQuery = &PanelHost::Query;
  table_.ElementListInstall = &PanelHost::Install;
  table_.ElementListInitialize = &PanelHost::Initialize;
  table_.ElementListUpdate = &PanelHost::Update;
  table_.ElementListGenerate = &PanelHost::Generate;
  table_.ElementListDraw = &PanelHost::Draw;
  table_.ElementListKill = &PanelHost::Kill;
  table_.SendKeyEvent = &PanelHost::SendKeyEvent;
  table_.FindRegisteredCallback = &PanelHost::FindRegisteredCallback;
}

// Forgets the registered names, the records and the key observer, but leaves the function table
// filled, so a module that holds it can go on calling. The registered objects are not deleted.
void PanelHost::Reset() {
  registered_.clear();
  key_events_.clear();
  key_observer_ = nullptr;
  element_list_calls_.clear();
  lookups_.clear();
}

void GANTREL_STDCALL PanelHost::Query(ElementHeader* element) {
  // Only the pointer is recorded, here and in the six calls below; the element is neither read nor
  // changed, and the record does not keep it alive.
  Instance().element_list_calls_.push_back({"query", element});
}
void GANTREL_STDCALL PanelHost::Install(ElementHeader* element, void*) {
  Instance().element_list_calls_.push_back({"install", element});
}
void GANTREL_STDCALL PanelHost::Initialize(ElementHeader* element) {
  Instance().element_list_calls_.push_back({"initialize", element});
}
void GANTREL_STDCALL PanelHost::Update(ElementHeader* element) {
  Instance().element_list_calls_.push_back({"update", element});
}
void GANTREL_STDCALL PanelHost::Generate(ElementHeader* element, std::uint32_t) {
  Instance().element_list_calls_.push_back({"generate", element});
}
void GANTREL_STDCALL PanelHost::Draw(ElementHeader* element) {
  Instance().element_list_calls_.push_back({"draw", element});
}
void GANTREL_STDCALL PanelHost::Kill(ElementHeader* element) {
  Instance().element_list_calls_.push_back({"kill", element});
}

void GANTREL_STDCALL PanelHost::SendKeyEvent(std::uint32_t event_id, std::uint32_t value) {
  PanelHost& host = Instance();
  host.key_events_.push_back({event_id, value});
  // The observer gets a reference into key_events_, which holds only until that vector grows or is
  // cleared.
  if (host.key_observer_) host.key_observer_(host.key_events_.back());
}

RegisteredCallback* GANTREL_STDCALL PanelHost::FindRegisteredCallback(const char* name) {
  PanelHost& host = Instance();
  // Recorded before the search, so failed lookups and null names show up in lookups() too.
  host.lookups_.emplace_back(name ? name : "(null)");
  if (!name) return nullptr;
  // Uses find, as operator[] would add a null entry for each unknown name.
  const auto found = host.registered_.find(name);
  return found == host.registered_.end() ? nullptr : found->second;
}

}  // namespace gantrel::sim
