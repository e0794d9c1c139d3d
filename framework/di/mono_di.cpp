/*
 * Finds the scene's container on first demand, builds its injection list once, and wires
 * behaviours against that list one at a time. Instance stores the container it found and runs
 * Init, after which FixDependencies passes each behaviour to Wire. All wiring shares _isInjecting
 * and _waitForInject, so a behaviour that arrives during another's hooks is queued, not wired in
 * the middle of them. Hooks run through Guarded, which logs an exception and lets the next step
 * proceed.
 */
#include "framework/di/mono_di.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/platform/log.h"
#include "framework/di/init_system.h"
#include "framework/di/injected_mono.h"
#include "framework/signal/signal_bus.h"
#include "framework/utils/exception_trace.h"

namespace Template::Scripts::DI {

namespace {

engine::Ref<MonoDI> g_instance;
TURF_STATIC_RESET({ g_instance.Reset(); });

struct UnwiredNote : engine::SceneSystem {
  bool said = false;
};

std::string ObjectPath(const engine::GameObject* g) {
  std::string path;
  // Walks from the object up to its root and prepends each name: "Sword", then "Hand/Sword", then
  // "Player/Hand/Sword". A null object gives an empty path.
  for (const engine::Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? std::string() : "/" + path);
  return engine::EscapeForLog(path, 120);
}

std::string Describe(const engine::Component& c) {
  return Extensions::ReadableTypeName(typeid(c)) + " on \"" + ObjectPath(c.gameObject()) + "\"";
}

// Runs one hook; a failure is logged with the behaviour it came from.
template <typename F>
void Guarded(const char* hook, const engine::Component& c, F&& f) {
  try {
    f();
  } catch (...) {
    Extensions::LogCaughtException(std::string("DI: ") + hook + " of " + Describe(c));
  }
}

}  // namespace

MonoDI::MonoDI() : _signal(std::make_unique<Signal::SignalBus>()) {}
// Defined here because the header only forward-declares SignalBus, and unique_ptr needs the
// complete type to delete it.
MonoDI::~MonoDI() = default;

MonoDI* MonoDI::Instance() {
  if (MonoDI* di = g_instance.get()) return di;
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  // A scene that is being torn down gets no new container.
  if (!scene || scene->unloading()) return nullptr;
  MonoDI* found = scene->FindObjectOfType<MonoDI>(false);
  if (!found) return nullptr;
  // Stored before Init runs, so an OnInit hook that calls Instance gets this same container back
  // instead of starting a second search.
  g_instance.Reset(found);
  if (!found->_initialised) found->Init();
  return found;
}

void MonoDI::NoteUnwired(const InjectedMono& b) {
  engine::GameObject* g = b.gameObject();
  engine::Scene* scene = g ? g->scene() : nullptr;
  if (!scene) return;
  // The flag lives in the scene, not in a static, so each scene gives its own warning once.
  auto& note = scene->System<UnwiredNote>();
  if (note.said) return;
  note.said = true;
  engine::LogWarning("DI: no active MonoDI in scene \"" + engine::EscapeForLog(scene->name()) +
                     "\": " + Describe(b) +
                     " and the scene's other injectable behaviours stay unwired");
}

void MonoDI::Init() {
  _initialised = true;
  engine::GameObject* system = gameObject();
  if (!system) return;

  // 1-2: the system object's tree, services and container included.
  std::vector<engine::Behaviour*> own;
  system->GetComponentsInChildren(own, false);
  const SingleMono* misplaced = nullptr;
  for (engine::Behaviour* b : own) {
    _toInject.emplace_back(b);
    if (!misplaced) misplaced = dynamic_cast<const SingleMono*>(b);
  }
  if (misplaced)
    engine::LogError("DI: a SingleMono must not be placed in the system object (" +
                     Describe(*misplaced) + "); use an ordinary behaviour there instead");

  // 3: the scene's single objects, root by root (one on the system object
  // is thereby listed twice).
  if (engine::Scene* scene = system->scene()) {
    std::vector<SingleMono*> singles;
    for (engine::GameObject* root : scene->roots()) {
      singles.clear();
      root->GetComponentsInChildren(singles, false);
      for (SingleMono* s : singles) _toInject.emplace_back(s);
    }
  }

  // 4: the services on the system object itself, before anyone is wired.
  std::vector<IInitSystem*> inits;
  system->GetComponents(inits);
  for (IInitSystem* s : inits) {
    // IInitSystem is a plain interface, so the cast recovers the component that Guarded names in
    // its log line; an implementer that is no component is skipped.
    auto* c = dynamic_cast<engine::Component*>(s);
    if (c) Guarded("OnInit", *c, [s] { s->OnInit(); });
  }

  // 5: the bus last, so OnInit never sees it in the list.
  _toInject.emplace_back(_signal.get());
}

void MonoDI::FixDependencies(InjectedMono* b) {
  if (!b) return;
  // True when a hook of the behaviour being wired creates another one. The new one only joins the
  // queue here; the outer call's loop below wires it.
  if (_isInjecting) {
    _waitForInject.emplace_back(b);
    return;
  }
  engine::Ref<InjectedMono> next(b);
  // If A's hooks create B and C, the queue is B, C once A is done. Should B then create D, D goes
  // behind C, and the order is A, B, C, D. The queue holds weak refs, so a behaviour destroyed
  // while waiting comes out null and is skipped.
  for (;;) {
    if (InjectedMono* current = next.get()) Wire(*current);
    if (_waitForInject.empty()) return;
    next = _waitForInject.front();
    _waitForInject.pop_front();
  }
}

void MonoDI::Wire(InjectedMono& b) {
  // Clears the flag on every way out of Wire; if it stayed set, later behaviours would queue up
  // with no loop left to wire them.
  struct Injecting {
    bool& flag;
    explicit Injecting(bool& f) : flag(f) { flag = true; }
    ~Injecting() { flag = false; }
  } injecting(_isInjecting);

  b.wired_ = true;
  // Injection and subscription share one guard: if Inject throws, no handlers are subscribed, yet
  // the OnSync hooks below still run.
  Guarded("injection", b, [&] {
    _generalInstaller.Inject(b, _toInject);
    _generalInstaller.SubscribeSignals(*_signal, b);
  });
  Guarded("OnSyncStart", b, [&] { b.OnSyncStart(); });
  Guarded("OnSyncAfterStart", b, [&] { b.OnSyncAfterStart(); });
  // Tested after the two hooks, so an object they switched off starts no routine.
  if (b.gameObject() && b.gameObject()->activeInHierarchy())
    Guarded("OnSyncLastCallRoutine", b, [&] { b.StartCoroutine(b.OnSyncLastCallRoutine()); });
}

void MonoDI::ClearAll() { _signal->Clear(); }

void MonoDI::ClearObject(InjectedMono* b) {
  if (b) _generalInstaller.UnSubscribeSignals(*_signal, *b);
}

}  // namespace Template::Scripts::DI

TURF_REGISTER_COMPONENT(Template::Scripts::DI::MonoDI, "MonoDI", engine::Behaviour) {}
