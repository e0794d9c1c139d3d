/*
 * Runs the closures stored in an object's injection table: apply for its fields, subscribe and
 * unsubscribe for its signal handlers. Both handler walks use the same list, so what one adds the
 * other covers.
 */
#include "framework/di/general_installer.h"

#include "framework/di/injected_mono.h"
#include "framework/di/injection_table.h"
#include "framework/signal/signal_bus.h"

namespace Template::Scripts::DI {

void GeneralInstaller::Inject(InjectedMono& to,
                              std::span<const engine::Ref<engine::Object>> injection) const {
  const InjectContext ctx{injection};
  // GetInjectionTable is virtual, so the table is that of the object's own class although the
  // parameter is an InjectedMono.
  for (const FieldEntry* f : to.GetInjectionTable().Fields()) f->apply(to, ctx);
}

void GeneralInstaller::SubscribeSignals(Signal::SignalBus& bus, InjectedMono& to) const {
  for (const HandlerEntry* h : to.GetInjectionTable().Handlers()) h->subscribe(bus, to);
}

void GeneralInstaller::UnSubscribeSignals(Signal::SignalBus& bus, InjectedMono& to) const {
  for (const HandlerEntry* h : to.GetInjectionTable().Handlers()) h->unsubscribe(bus, to);
}

}  // namespace Template::Scripts::DI
