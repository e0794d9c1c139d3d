/*
 * Turns a class's DescribeInjection body into a sealed InjectionTable. The public calls of
 * TableBuilder wrap a field pointer in an accessor, or take a method pointer, and AddIn, AddLookup
 * or AddSub stores an entry whose closures remember the concrete types. Code that later holds only
 * an InjectedMono reference can run those closures, which end in ApplyIn, ApplyLookup or the
 * signal bus. BuildInjectionTable fixes the order: base table, own entries, then Seal.
 */
#pragma once
// The templates behind TURF_INJECTION_TABLE. Include this only in the .cpp
// that declares a class's table.
//
// Field kinds and the C++ types they take:
//   single  engine::Ref<T>, or InterfaceRef<I> for an interface
//   array   std::vector of either
//   list    std::list of either (the container does not serve lists: the
//           field is left alone and a line is logged, as the tag rules say)
// In takes single fields only. In<T> matches an object whose run-time class
// is exactly T; InInterface<I> matches any object implementing I. Which of the
// two a field is, the table says: C++ cannot tell an interface from a class.
#include <list>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "framework/di/injected_mono.h"
#include "framework/di/injection_table.h"
#include "framework/di/interface_ref.h"
#include "framework/di/type_helper_extensions.h"
#include "framework/signal/signal_bus.h"

namespace Template::Scripts::DI {

namespace detail {

// The primary template marks a type that cannot be a slot: SingleSlot<int>::ok is false, which
// trips the builder's static_assert. The two specialisations accept the reference types and name
// the element.
template <typename M>
struct SingleSlot {
  static constexpr bool ok = false;
};
template <typename T>
struct SingleSlot<engine::Ref<T>> {
  static constexpr bool ok = true;
  static constexpr bool interface = false;
  using Elem = T;
};
template <typename I>
struct SingleSlot<InterfaceRef<I>> {
  static constexpr bool ok = true;
  static constexpr bool interface = true;
  using Elem = I;
};

// Peels off one container layer. A std::vector<Ref<T>> gives shape Array and Slot Ref<T>; a vector
// of such vectors gives a vector as Slot, for which SingleSlot has no specialisation, so ok is
// false.
template <typename M>
struct FieldKind {
  static constexpr bool ok = SingleSlot<M>::ok;
  static constexpr Shape shape = Shape::Single;
  using Slot = M;
};
template <typename X>
struct FieldKind<std::vector<X>> {
  static constexpr bool ok = SingleSlot<X>::ok;
  static constexpr Shape shape = Shape::Array;
  using Slot = X;
};
template <typename X>
struct FieldKind<std::list<X>> {
  static constexpr bool ok = SingleSlot<X>::ok;
  static constexpr Shape shape = Shape::List;
  using Slot = X;
};

// The list shapes' lines ("No support for list", "Not support for list").
void LogListNotSupported(Tag tag);

template <typename Slot>
void StoreAll(std::vector<Slot>& field, const auto& found) {
  // The old contents go first, so wiring again does not pile up duplicates, and an empty result
  // leaves an empty vector.
  field.clear();
  field.reserve(found.size());
  for (auto* p : found) field.emplace_back(p);
}

// Get, GetChild and Find, by shape.
template <typename M>
void ApplyLookup(M& field, InjectedMono& to, Tag tag) {
  using K = FieldKind<M>;
  using Elem = typename SingleSlot<typename K::Slot>::Elem;
  if constexpr (K::shape == Shape::List) {
    LogListNotSupported(tag);
  } else {
    engine::GameObject* go = to.gameObject();
    // Without a game object the field keeps its value; the overwriting below is not reached.
    if (!go) return;
    if constexpr (K::shape == Shape::Array) {
      switch (tag) {
        case Tag::Get:
          StoreAll(field, go->GetComponents<Elem>());
          break;
        case Tag::GetChild:
          StoreAll(field, go->GetComponentsInChildren<Elem>(false));
          break;
        case Tag::Find:
          StoreAll(field, engine::FindObjectsOfType<Elem>(false));
          break;
        // Present only to complete the switch: In fields are filled by ApplyIn, and the builder
        // never passes this tag here.
        case Tag::In:
          break;
      }
    } else {
      switch (tag) {
        case Tag::Get:
          field.Reset(go->GetComponent<Elem>());
          break;
        case Tag::GetChild:
          // Passes true where the array form passes false, so the two shapes do not search under
          // the same flag.
          field.Reset(go->GetComponentInChildren<Elem>(true));
          break;
        case Tag::Find:
          field.Reset(engine::FindObjectOfType<Elem>(false));
          break;
        case Tag::In:
          break;
      }
    }
  }
}

template <typename M, bool Interface>
void ApplyIn(M& field, const InjectContext& ctx) {
  using Elem = typename SingleSlot<M>::Elem;
  // The first match in injection order wins. For a Ref<T> field and the entries null, another
  // class, T, T, the null is skipped, the second fails the typeid test, the third is stored and
  // the fourth is not looked at.
  for (const engine::Ref<engine::Object>& entry : ctx.injection) {
    engine::Object* o = entry.get();
    if (!o) continue;
    if constexpr (Interface) {
      // An interface is unrelated to engine::Object by inheritance, so only dynamic_cast can cross
      // from one to the other through the run-time class.
      if (Elem* p = dynamic_cast<Elem*>(o)) {
        field.Reset(p);
        return;
      }
    } else {
      // The exact class only: a base class of the candidate does not match.
      if (typeid(*o) == typeid(Elem)) {
        // The typeid test has just proved the exact class, so the unchecked cast is valid.
        field.Reset(static_cast<Elem*>(o));
        return;
      }
    }
  }
}

}  // namespace detail

// Collects one class's entries in chained calls. It only refers to the table, so it must not
// outlive it; the closures it stores capture pointers by value and do not need the builder
// afterwards.
template <typename C>
class TableBuilder {
  static_assert(std::is_base_of_v<InjectedMono, C>, "injectable classes derive from InjectedMono");

 public:
  explicit TableBuilder(InjectionTable& table) : table_(table) {}

  // [SECTION] fields (members, or static fields by address)
  template <typename M>
  TableBuilder& In(const char* name, M C::*field) {
    // For an ordinary field &Class::field is a pointer to member, for a static one a plain
    // pointer, so overload resolution picks the right form and the isStatic flag.
    return AddIn<M, false>(name, Member(field), false);
  }
  template <typename M>
  TableBuilder& In(const char* name, M* staticField) {
    return AddIn<M, false>(name, Static(staticField), true);
  }
  template <typename M>
  TableBuilder& InInterface(const char* name, M C::*field) {
    return AddIn<M, true>(name, Member(field), false);
  }
  template <typename M>
  TableBuilder& InInterface(const char* name, M* staticField) {
    return AddIn<M, true>(name, Static(staticField), true);
  }
  template <typename M>
  TableBuilder& Get(const char* name, M C::*field) {
    return AddLookup<M>(name, Tag::Get, Member(field), false);
  }
  template <typename M>
  TableBuilder& Get(const char* name, M* staticField) {
    return AddLookup<M>(name, Tag::Get, Static(staticField), true);
  }
  template <typename M>
  TableBuilder& GetChild(const char* name, M C::*field) {
    return AddLookup<M>(name, Tag::GetChild, Member(field), false);
  }
  template <typename M>
  TableBuilder& GetChild(const char* name, M* staticField) {
    return AddLookup<M>(name, Tag::GetChild, Static(staticField), true);
  }
  template <typename M>
  TableBuilder& Find(const char* name, M C::*field) {
    return AddLookup<M>(name, Tag::Find, Member(field), false);
  }
  template <typename M>
  TableBuilder& Find(const char* name, M* staticField) {
    return AddLookup<M>(name, Tag::Find, Static(staticField), true);
  }

  // [SECTION] handlers: a method with exactly one parameter, the signal
  template <typename Arg>
  TableBuilder& Sub(const char* name, void (C::*handler)(Arg)) {
    // Const and reference are stripped from the parameter, so handlers taking S and const S& are
    // both registered under S.
    return AddSub<std::remove_cvref_t<Arg>>(name, handler, Access::Public);
  }
  template <typename Arg>
  TableBuilder& Sub(const char* name, void (C::*handler)(Arg) const) {
    return AddSub<std::remove_cvref_t<Arg>>(name, handler, Access::Public);
  }
  // A private handler: a subclass does not inherit it.
  template <typename Arg>
  TableBuilder& SubPrivate(const char* name, void (C::*handler)(Arg)) {
    // Private affects inheritance only: the class's own table keeps the handler, while Seal leaves
    // it out of a subclass's list.
    return AddSub<std::remove_cvref_t<Arg>>(name, handler, Access::Private);
  }
  template <typename Arg>
  TableBuilder& SubPrivate(const char* name, void (C::*handler)(Arg) const) {
    return AddSub<std::remove_cvref_t<Arg>>(name, handler, Access::Private);
  }

 private:
  template <typename M>
  static auto Member(M C::*field) {
    // The downcast relies on the closure being run only for objects of C or a class derived from
    // it, which holds when the table comes from the object's own GetInjectionTable.
    return [field](InjectedMono& o) -> M& { return static_cast<C&>(o).*field; };
  }
  template <typename M>
  static auto Static(M* field) {
    // The object is ignored, so all objects wired through this table fill the same variable and a
    // later fill replaces an earlier one.
    return [field](InjectedMono&) -> M& { return *field; };
  }

  template <typename M, bool Interface, typename Accessor>
  TableBuilder& AddIn(const char* name, Accessor access, bool isStatic) {
    using K = detail::FieldKind<M>;
    static_assert(K::ok && K::shape == Shape::Single,
                  "an In field is a single engine::Ref<T> or InterfaceRef<I>");
    static_assert(detail::SingleSlot<M>::interface == Interface,
                  "In takes engine::Ref<T> (exact class); InInterface takes InterfaceRef<I>");
    using Elem = typename detail::SingleSlot<M>::Elem;
    if constexpr (Interface)
      static_assert(std::is_polymorphic_v<Elem> && !std::is_base_of_v<engine::Object, Elem>,
                    "an interface is a polymorphic class that is not an engine object");
    FieldEntry f;
    f.name = name;
    f.tag = Tag::In;
    f.shape = Shape::Single;
    // Type, tag and shape describe the entry to a reader of the table; apply does not consult
    // them, as its types are fixed by the template arguments.
    f.type = std::type_index(typeid(Elem));
    f.isInterface = Interface;
    f.isStatic = isStatic;
    f.apply = [access](InjectedMono& to, const InjectContext& ctx) {
      detail::ApplyIn<M, Interface>(access(to), ctx);
    };
    table_.AddField(std::move(f));
    return *this;
  }

  template <typename M, typename Accessor>
  TableBuilder& AddLookup(const char* name, Tag tag, Accessor access, bool isStatic) {
    using K = detail::FieldKind<M>;
    // Lists pass this check on purpose: they compile, and at run time ApplyLookup logs a line and
    // leaves them alone.
    static_assert(K::ok,
                  "a Get/GetChild/Find field is engine::Ref<T> or InterfaceRef<I>, or a "
                  "std::vector (array) or std::list (list) of those");
    using Slot = typename K::Slot;
    using Elem = typename detail::SingleSlot<Slot>::Elem;
    FieldEntry f;
    f.name = name;
    f.tag = tag;
    f.shape = K::shape;
    f.type = std::type_index(typeid(Elem));
    f.isInterface = detail::SingleSlot<Slot>::interface;
    f.isStatic = isStatic;
    // The context goes unused, because lookups search from the object or the scene and not in the
    // injection list.
    f.apply = [access, tag](InjectedMono& to, const InjectContext&) {
      detail::ApplyLookup<M>(access(to), to, tag);
    };
    table_.AddField(std::move(f));
    return *this;
  }

  template <typename S, typename H>
  TableBuilder& AddSub(const char* name, H handler, Access access) {
    HandlerEntry h;
    h.name = name;
    h.signal = std::type_index(typeid(S));
    h.access = access;
    // Captures name as a bare pointer, unlike h.name, which copies it, so the text must live as
    // long as the table; a string literal does.
    h.subscribe = [handler, name](Signal::SignalBus& bus, InjectedMono& to) {
      bus.Sub<S, C>(static_cast<C*>(&to), handler, name);
    };
    h.unsubscribe = [handler](Signal::SignalBus& bus, InjectedMono& to) {
      // Uses the same cast to C* and the same method pointer as subscribe, so that the bus can
      // match the entry made there.
      bus.UnSub(typeid(S), static_cast<C*>(&to), handler);
    };
    table_.AddHandler(std::move(h));
    return *this;
  }

  InjectionTable& table_;
};

template <typename C>
InjectionTable BuildInjectionTable(const char* className) {
  static_assert(std::is_base_of_v<typename C::InjectionBaseType, C>,
                "TURF_INJECTABLE names a base the class does not derive from");
  // Asking for the base's table builds and seals it first if needed, which Seal below depends on.
  // For InjectCameraInCanvas this reaches InjectedMono's root; a class based on SingleMono gets
  // that same root, since SingleMono inherits the function.
  InjectionTable table(className, &C::InjectionBaseType::StaticInjectionTable());
  TableBuilder<C> builder(table);
  C::DescribeInjection(builder);
  // Must follow DescribeInjection: entries added later would be missing from the walked lists.
  table.Seal();
  return table;
}

}  // namespace Template::Scripts::DI

// Defines the table of `Class` (declared with TURF_INJECTABLE); the body gets
// `t`, a TableBuilder<Class>.
#define TURF_INJECTION_TABLE(Class)                                              \
  const ::Template::Scripts::DI::InjectionTable& Class::StaticInjectionTable() { \
    static const ::Template::Scripts::DI::InjectionTable table =                 \
        ::Template::Scripts::DI::BuildInjectionTable<Class>(#Class);             \
    return table;                                                                \
  }                                                                              \
  void Class::DescribeInjection([[maybe_unused]] ::Template::Scripts::DI::TableBuilder<Class>& t)
