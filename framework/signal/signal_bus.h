#pragma once
// SignalBus: typed publish and subscribe. A sender fires a small value; every
// handler subscribed to exactly that value's type gets its own copy, in the
// order the handlers were subscribed.
//
//   bus.Sub<FinishSignal>(this, &FinishLevelHandler::OnFinishLevel);
//   bus.Fire(FinishSignal{.IsWin = true, .AmountOfPoints = 20, .ShowPoints = true});
//   bus.UnSub(typeid(FinishSignal), this, &FinishLevelHandler::OnFinishLevel);
//
// Rules:
// - a handler is a member function taking the signal (by value or by
//   reference; it always receives a fresh copy, so changing it changes
//   nothing for the handlers after it);
// - a handler whose object (an engine::Object) was destroyed without
//   unsubscribing is skipped and stays listed;
// - a handler that throws is logged, and the dispatch goes on;
// - a handler may fire again (any type); the inner dispatch runs to its end
//   first. Subscribing or unsubscribing the type being dispatched is not
//   something the game does: it is memory-safe, but whether the changed
//   entries are reached in that dispatch is not promised.
// Main thread only.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"

namespace Template::Scripts::Signal {

// What every signal type is: a small copyable value type. It is a concept
// rather than an empty base so that signals stay plain aggregates
// (FinishSignal{.IsWin = true, .AmountOfPoints = 20}).
template <typename T>
concept ISignal = std::is_class_v<T> && std::is_copy_constructible_v<T>;

// The identity of a handler method: the bytes of its member pointer plus the
// class it belongs to (member pointers of two classes may share their bits).
struct MethodKey {
  std::array<unsigned char, 2 * sizeof(void*)> bytes{};
  const std::type_info* owner = nullptr;

  bool Empty() const { return owner == nullptr; }
  friend bool operator==(const MethodKey& a, const MethodKey& b) {
    return a.owner == b.owner && (a.owner == nullptr || *a.owner == *b.owner) && a.bytes == b.bytes;
  }

  template <typename M>
  static MethodKey Of(M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    static_assert(sizeof(M) <= sizeof(bytes), "member pointer wider than a method key");
    MethodKey k;
    if (method == nullptr) return k;
    std::memcpy(k.bytes.data(), &method, sizeof(M));
    k.owner = &typeid(M);
    return k;
  }
  template <typename M>
  M As() const {
    M m;
    std::memcpy(&m, bytes.data(), sizeof(M));
    return m;
  }
};

// One subscription: a target object and a method of its class taking the
// signal. Both are fixed at construction.
class ActualPointerToMethod {
 public:
  using Invoker = void (*)(void* obj, const MethodKey& method, const void* data);

  template <typename C, typename Arg>
  static ActualPointerToMethod Make(std::type_identity_t<C>* obj, void (C::*method)(Arg),
                                    const char* name = nullptr) {
    return MakeImpl<C, std::remove_cvref_t<Arg>, Arg, false>(obj, method, name);
  }
  template <typename C, typename Arg>
  static ActualPointerToMethod Make(std::type_identity_t<C>* obj, void (C::*method)(Arg) const,
                                    const char* name = nullptr) {
    return MakeImpl<C, std::remove_cvref_t<Arg>, Arg, true>(obj, method, name);
  }

  // Delivers `data` (a value of the entry's signal type): nothing when the
  // target or the method is absent or the target was destroyed; a failure is
  // logged and swallowed.
  void CallAll(const void* data) const;
  // Same target (identity of the whole object) and same method.
  bool IsSame(const void* objIdentity, const MethodKey& info) const {
    return identity_ == objIdentity && _info == info;
  }
  // A target that was an engine::Object and is gone.
  bool TargetDestroyed() const { return token_ && !token_->object; }
  const void* identity() const { return identity_; }

  // The identity an object is compared by: its whole (most derived) object.
  template <typename C>
  static const void* IdentityOf(C* obj) {
    if constexpr (std::is_polymorphic_v<C>)
      return obj ? dynamic_cast<const void*>(obj) : nullptr;
    else
      return obj;
  }

 private:
  template <typename C, typename T, typename Arg, bool Const, typename M>
  static ActualPointerToMethod MakeImpl(C* obj, M method, const char* name) {
    ActualPointerToMethod e;
    e._obj = const_cast<std::remove_const_t<C>*>(obj);
    e.identity_ = IdentityOf(obj);
    if constexpr (std::is_base_of_v<engine::Object, C>) {
      if (obj) e.token_ = static_cast<const engine::Object*>(obj)->Token();
    }
    e._info = MethodKey::Of(method);
    e.invoke_ = &Trampoline<C, T, Arg, M>;
    e.name_ = name;
    e.class_ = &typeid(C);
    e.signal_ = &typeid(T);
    return e;
  }

  template <typename C, typename T, typename Arg, typename M>
  static void Trampoline(void* obj, const MethodKey& key, const void* data) {
    const M m = key.As<M>();
    C* target = static_cast<C*>(obj);
    const T& value = *static_cast<const T*>(data);
    if constexpr (std::is_reference_v<Arg>) {
      T copy = value;  // a handler that takes a reference still gets its own copy
      (target->*m)(copy);
    } else {
      (target->*m)(value);  // the by-value parameter is the copy
    }
  }

  void* _obj = nullptr;
  const void* identity_ = nullptr;
  std::shared_ptr<engine::LifeToken> token_;  // set for engine objects
  MethodKey _info;
  Invoker invoke_ = nullptr;
  const char* name_ = nullptr;  // for the failure line, when known
  const std::type_info* class_ = nullptr;
  const std::type_info* signal_ = nullptr;
};

// The bus is an engine::Object so that injected fields can hold it through an
// engine::Ref, which goes null when its container goes.
class SignalBus : public engine::Object {
 public:
  SignalBus();
  ~SignalBus() override;

  // Appends (obj, method) to the list of T. The same pair twice is called twice.
  template <ISignal T, typename C, typename Arg>
  SignalBus& Sub(std::type_identity_t<C>* obj, void (C::*method)(Arg), const char* name = nullptr) {
    static_assert(std::is_same_v<std::remove_cvref_t<Arg>, T>, "the handler must take the signal");
    return Sub(typeid(T), ActualPointerToMethod::Make(obj, method, name));
  }
  template <ISignal T, typename C, typename Arg>
  SignalBus& Sub(std::type_identity_t<C>* obj, void (C::*method)(Arg) const,
                 const char* name = nullptr) {
    static_assert(std::is_same_v<std::remove_cvref_t<Arg>, T>, "the handler must take the signal");
    return Sub(typeid(T), ActualPointerToMethod::Make(obj, method, name));
  }
  // The signal type deduced from the handler's parameter.
  template <typename C, typename Arg>
  SignalBus& Sub(std::type_identity_t<C>* obj, void (C::*method)(Arg), const char* name = nullptr) {
    return Sub<std::remove_cvref_t<Arg>>(obj, method, name);
  }
  template <typename C, typename Arg>
  SignalBus& Sub(std::type_identity_t<C>* obj, void (C::*method)(Arg) const,
                 const char* name = nullptr) {
    return Sub<std::remove_cvref_t<Arg>>(obj, method, name);
  }
  SignalBus& Sub(std::type_index type, ActualPointerToMethod entry);

  // Removes every entry of `type` whose target is `obj` and whose method is `method`.
  template <typename C, typename M>
  SignalBus& UnSub(std::type_index type, C* obj, M method) {
    return UnSub(type, ActualPointerToMethod::IdentityOf(obj), MethodKey::Of(method));
  }
  SignalBus& UnSub(std::type_index type, const void* objIdentity, const MethodKey& method);

  // Delivers a copy of `data` to every handler of T, first subscribed first.
  template <ISignal T>
  SignalBus& Fire(const T& data) {
    Dispatch(ListFor(SlotOf<T>(), typeid(T)), &data);
    return *this;
  }

  // Drops every list of every type. Dispose does the same.
  SignalBus& Clear();
  SignalBus& Dispose() { return Clear(); }

  // Entries listed for `type` (destroyed targets included); 0 with no list.
  size_t Count(std::type_index type) const;
  template <typename T>
  size_t Count() const {
    return Count(typeid(T));
  }
  // Whether a list exists for `type` (lists stay once made, even empty).
  bool HasList(std::type_index type) const;

 private:
  struct List {
    std::type_index type;
    std::vector<ActualPointerToMethod> entries;
  };
  // Signal types get a process-wide small number, so a fire is an index,
  // not a hash of the type's name.
  static size_t SlotFor(std::type_index type);
  template <typename T>
  static size_t SlotOf() {
    static const size_t slot = SlotFor(typeid(T));
    return slot;
  }
  List& ListFor(size_t slot, std::type_index type);
  const List* FindList(std::type_index type) const;
  void Dispatch(List& list, const void* data);

  // By slot; a list is made on first use of its type. Lists sit behind
  // pointers so a nested dispatch that makes a new list moves none.
  std::vector<std::unique_ptr<List>> _dictionary;
  int dispatching_ = 0;
};

}  // namespace Template::Scripts::Signal
