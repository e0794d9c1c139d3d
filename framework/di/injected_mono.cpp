/*
 * Connects a behaviour's life cycle to the scene's container: Awake asks MonoDI to wire it and
 * OnDestroy asks MonoDI to clear it. It also supplies the root injection table, where each chain
 * of base tables ends.
 */
#include "framework/di/injected_mono.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "framework/di/mono_di.h"
#include "framework/signal/signal_bus.h"

namespace Template::Scripts::DI {

const InjectionTable& InjectedMono::StaticInjectionTable() {
  static const InjectionTable root = [] {
    InjectionTable t("InjectedMono", nullptr);
    t.Seal();
    return t;
  }();
  return root;
}

// A pure virtual destructor still needs a body, because the destructors of derived classes call
// it.
InjectedMono::~InjectedMono() = default;
SingleMono::~SingleMono() = default;

engine::Routine InjectedMono::OnSyncLastCallRoutine() { co_await engine::NextFrame{}; }

void InjectedMono::OnSyncStartInternal() {
  OnSyncAfterStart();
  if (gameObject() && gameObject()->activeInHierarchy()) StartCoroutine(OnSyncLastCallRoutine());
}

void InjectedMono::Awake() {
  if (MonoDI* di = MonoDI::Instance())
    di->FixDependencies(this);
  else
    MonoDI::NoteUnwired(*this);
}

void InjectedMono::OnDestroy() {
  if (MonoDI* di = MonoDI::Instance()) di->ClearObject(this);
}

}  // namespace Template::Scripts::DI

using Template::Scripts::DI::InjectedMono;
using Template::Scripts::DI::SingleMono;

TURF_REGISTER_COMPONENT(InjectedMono, "InjectedMono", engine::Behaviour) {}
TURF_REGISTER_COMPONENT(SingleMono, "SingleMono", InjectedMono) {}
