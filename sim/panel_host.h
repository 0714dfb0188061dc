// The host side of the panels interface: the panel function table that the stand-in
// simulator writes into the module's ImportTable, the objects registered by name for
// FindRegisteredCallback, and the record of every key event and element-list call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/panel_interface.h"

namespace gantrel::sim {

struct KeyEvent {
  std::uint32_t id;
  std::uint32_t value;
};

struct ElementListCall {
  std::string operation;  // "query", "install", ...
  ElementHeader* element;
};

// One per process, as the panel function table's entries carry no context.
class PanelHost {
 public:
  static PanelHost& Instance();

  PanelFunctionTable* table() { return &table_; }

  void Register(const std::string& name, RegisteredCallback* object) { registered_[name] = object; }
  void Unregister(const std::string& name) { registered_.erase(name); }

  const std::vector<KeyEvent>& key_events() const { return key_events_; }
  void ClearKeyEvents() { key_events_.clear(); }
  // Called for each key event as the module sends it, after it is recorded.
  void set_key_observer(std::function<void(const KeyEvent&)> observer) {
    key_observer_ = std::move(observer);
  }
  const std::vector<ElementListCall>& element_list_calls() const { return element_list_calls_; }
  void ClearElementListCalls() { element_list_calls_.clear(); }
  const std::vector<std::string>& lookups() const { return lookups_; }

  void Reset();

 private:
  PanelHost();

  static void GANTREL_STDCALL Query(ElementHeader* element);
  static void GANTREL_STDCALL Install(ElementHeader* element, void* argument);
  static void GANTREL_STDCALL Initialize(ElementHeader* element);
  static void GANTREL_STDCALL Update(ElementHeader* element);
  static void GANTREL_STDCALL Generate(ElementHeader* element, std::uint32_t phase);
  static void GANTREL_STDCALL Draw(ElementHeader* element);
  static void GANTREL_STDCALL Kill(ElementHeader* element);
  static void GANTREL_STDCALL SendKeyEvent(std::uint32_t event_id, std::uint32_t value);
  static RegisteredCallback* GANTREL_STDCALL FindRegisteredCallback(const char* name);

  PanelFunctionTable table_{};
  std::map<std::string, RegisteredCallback*> registered_;
  std::vector<KeyEvent> key_events_;
  std::function<void(const KeyEvent&)> key_observer_;
  std::vector<ElementListCall> element_list_calls_;
  std::vector<std::string> lookups_;
};

}  // namespace gantrel::sim
