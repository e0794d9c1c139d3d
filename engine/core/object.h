#pragma once
// engine::Object, the root of scene objects and components, and Ref<T>, the
// weak handle every borrowed reference goes through.
//
// A Ref tests false once its object is gone (destroyed at the end of the frame,
// or torn down with its scene). A destroy that is only requested does not yet
// clear it: the object lives until the end of the frame.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and every Ref to it; the object clears `object`
// in its destructor, so a Ref never touches freed memory.
struct LifeToken {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  uint64_t GetInstanceID() const { return id_; }

  // True once Destroy was asked for this object (it still lives to the end of
  // the frame) or when it is being torn down.
  bool IsDestroyRequested() const { return destroyRequested_; }

  const std::shared_ptr<LifeToken>& Token() const { return token_; }

 protected:
  std::string name_;

 private:
  friend class Runtime;
  friend class Scene;
  friend class GameObject;
  std::shared_ptr<LifeToken> token_;
  uint64_t id_;
  bool destroyRequested_ = false;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }  // NOLINT: implicit from a live pointer, like assignment
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : token_(other.token_), ptr_(other.ptr_) {}

  void Reset(T* p = nullptr) {
    if (p) {
      token_ = static_cast<const Object*>(p)->Token();
      ptr_ = p;
    } else {
      token_.reset();
      ptr_ = nullptr;
    }
  }

  T* get() const { return (token_ && token_->object) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // Reaching through a Ref is for live objects only: test it first where the
  // object may be gone (a debug build stops here rather than at a null call).
  T* operator->() const {
    assert(get() && "reached through a Ref whose object is gone");
    return get();
  }
  T& operator*() const {
    assert(get() && "reached through a Ref whose object is gone");
    return *get();
  }
  // Same object (a dead Ref equals null).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  // Identity that survives death: two Refs that once named the same object.
  bool SameTarget(const Ref& other) const { return ptr_ == other.ptr_ && token_ == other.token_; }
  bool WasSet() const { return token_ != nullptr; }

 private:
  template <typename U>
  friend class Ref;
  std::shared_ptr<LifeToken> token_;
  T* ptr_ = nullptr;
};

template <typename T>
bool IsAlive(const T* p) {
  return p != nullptr;
}
template <typename T>
bool IsAlive(const Ref<T>& r) {
  return static_cast<bool>(r);
}

}  // namespace engine
