#pragma once
// InterfaceRef<I>: a weak handle to an interface implemented by an engine
// object (a service behaviour, usually). Like engine::Ref it tests false once
// the object behind it is destroyed, so a field may hold it across frames.
#include <type_traits>

#include "engine/core/object.h"

namespace Template::Scripts::DI {

template <typename I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(std::nullptr_t) {}
  // `p` must be (part of) an engine::Object; anything else is refused (null).
  InterfaceRef(I* p) { Reset(p); }  // NOLINT: implicit, like engine::Ref

  void Reset(I* p = nullptr) {
    object_.Reset();
    ptr_ = nullptr;
    if (!p) return;
    if constexpr (std::is_polymorphic_v<I>) {
      if (auto* o = dynamic_cast<engine::Object*>(p)) {
        object_.Reset(o);
        ptr_ = p;
      }
    }
  }

  I* get() const { return object_ ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  I* operator->() const { return get(); }
  I& operator*() const { return *get(); }
  friend bool operator==(const InterfaceRef& a, const InterfaceRef& b) {
    return a.get() == b.get();
  }
  friend bool operator==(const InterfaceRef& a, const I* b) { return a.get() == b; }
  // The object that implements the interface (null once gone).
  engine::Object* object() const { return object_.get(); }

 private:
  engine::Ref<engine::Object> object_;
  I* ptr_ = nullptr;
};

}  // namespace Template::Scripts::DI
