#include "framework/signal/signal_bus.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/platform/log.h"
#include "framework/utils/exception_trace.h"

namespace Template::Scripts::Signal {

using Extensions::ReadableTypeName;

void ActualPointerToMethod::CallAll(const void* data) const {
  if (!_obj || _info.Empty() || !invoke_) return;
  if (token_ && !token_->object) return;  // destroyed without unsubscribing
  // The handler may change the list this entry sits in, so everything the
  // failure line needs is taken before the call.
  void* const obj = _obj;
  const MethodKey method = _info;
  const Invoker invoke = invoke_;
  const char* const name = name_;
  const std::type_info* const cls = class_;
  const std::type_info* const signal = signal_;
  // Engine objects are only freed at the end of the frame, never inside one
  // of their own handlers, so the token outlives the call.
  engine::LifeToken* const life = token_.get();
  try {
    invoke(obj, method, data);
  } catch (...) {
    std::string what = "SIGNAL: handler " + ReadableTypeName(*cls) +
                       "::" + (name ? std::string(name) : std::string("<method>"));
    if (life && life->object) {
      if (auto* c = dynamic_cast<const engine::Component*>(life->object); c && c->gameObject())
        what += " on \"" + engine::EscapeForLog(c->name()) + "\"";
    }
    what += " for " + ReadableTypeName(*signal);
    Extensions::LogCaughtException(what);
  }
}

SignalBus::SignalBus() = default;
SignalBus::~SignalBus() = default;

size_t SignalBus::SlotFor(std::type_index type) {
  static std::unordered_map<std::type_index, size_t> slots;
  auto [it, added] = slots.try_emplace(type, slots.size());
  return it->second;
}

SignalBus::List& SignalBus::ListFor(size_t slot, std::type_index type) {
  if (slot >= _dictionary.size()) _dictionary.resize(slot + 1);
  auto& list = _dictionary[slot];
  if (!list) list = std::make_unique<List>(List{type, {}});
  return *list;
}

const SignalBus::List* SignalBus::FindList(std::type_index type) const {
  for (auto& l : _dictionary)
    if (l && l->type == type) return l.get();
  return nullptr;
}

SignalBus& SignalBus::Sub(std::type_index type, ActualPointerToMethod entry) {
  ListFor(SlotFor(type), type).entries.push_back(std::move(entry));
  return *this;
}

SignalBus& SignalBus::UnSub(std::type_index type, const void* objIdentity,
                            const MethodKey& method) {
  List& list = ListFor(SlotFor(type), type);
  std::erase_if(list.entries,
                [&](const ActualPointerToMethod& e) { return e.IsSame(objIdentity, method); });
  return *this;
}

void SignalBus::Dispatch(List& list, const void* data) {
  ++dispatching_;
  // By index, and the length read anew each time: a handler that appends
  // (and so may move the entries) must not leave us on freed memory.
  for (size_t i = 0; i < list.entries.size(); ++i) list.entries[i].CallAll(data);
  --dispatching_;
}

SignalBus& SignalBus::Clear() {
  if (dispatching_ > 0) {
    // A handler cleared the bus: the list being walked must stay alive, so
    // the lists are emptied instead of dropped.
    for (auto& l : _dictionary)
      if (l) l->entries.clear();
    return *this;
  }
  _dictionary.clear();
  return *this;
}

size_t SignalBus::Count(std::type_index type) const {
  const List* l = FindList(type);
  return l ? l->entries.size() : 0;
}

bool SignalBus::HasList(std::type_index type) const { return FindList(type) != nullptr; }

}  // namespace Template::Scripts::Signal
