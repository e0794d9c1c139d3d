#pragma once
// GeneralInstaller: fills tagged fields and (un)subscribes tagged handlers,
// reading an object's registration table. Stateless.
#include <span>

#include "engine/core/object.h"

namespace Template::Scripts::Signal {
class SignalBus;
}

namespace Template::Scripts::DI {

class InjectedMono;

class GeneralInstaller {
 public:
  // Fields in table order. In: the first object of `injection` whose class is
  // exactly the field's type, or that implements the field's interface; no
  // match keeps the field. Get/GetChild/Find always overwrite a single field
  // (with nothing when nothing is found); the list shapes log and keep it.
  void Inject(InjectedMono& to, std::span<const engine::Ref<engine::Object>> injection) const;
  void SubscribeSignals(Signal::SignalBus& bus, InjectedMono& to) const;
  // Removes every entry of each handler's type with this object and method.
  void UnSubscribeSignals(Signal::SignalBus& bus, InjectedMono& to) const;
};

}  // namespace Template::Scripts::DI
