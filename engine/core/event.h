#pragma once
// engine::Event<Args...>: a static notification. One behaviour resets it on
// creation, others extend it with `+=`, anyone invokes it.
//
// Handlers hold values or Refs, never raw pointers into a scene: a handler may
// outlive the object that added it, and every Event registered as a static is
// cleared by the static reset hook.
//
// Invoking allocates nothing once the event has been invoked before: the
// handlers are shared, so the list of those to call is a copy of pointers
// into a buffer that stays (zones invoke their events on every frame a
// leader stands in them). Only an Invoke nested in another Invoke of the same
// event takes a fresh list.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  // A copy shares the handlers, never the state of a running Invoke.
  Event(const Event& other) : handlers_(other.handlers_) {}
  Event& operator=(const Event& other) {
    handlers_ = other.handlers_;
    return *this;
  }

  // Drops every handler (the game's "set to an empty handler").
  void Reset() { handlers_.clear(); }
  Event& operator+=(Handler h) {
    if (h) handlers_.push_back(std::make_shared<const Handler>(std::move(h)));
    return *this;
  }
  // Calls every handler in the order added. Handlers added while invoking
  // are not called this time; handlers dropped while invoking still are.
  void Invoke(Args... args) const {
    if (handlers_.empty()) return;
    if (invoking_) {
      const std::vector<Shared> nested = handlers_;
      for (const Shared& h : nested) (*h)(args...);
      return;
    }
    invoking_ = true;
    calling_.assign(handlers_.begin(), handlers_.end());
    // The shared handlers outlive a Reset or a += made by one of them.
    for (size_t i = 0; i < calling_.size(); ++i) (*calling_[i])(args...);
    calling_.clear();
    invoking_ = false;
  }
  bool Empty() const { return handlers_.empty(); }
  size_t Count() const { return handlers_.size(); }

 private:
  using Shared = std::shared_ptr<const Handler>;
  std::vector<Shared> handlers_;
  mutable std::vector<Shared> calling_;  // the handlers of the running Invoke
  mutable bool invoking_ = false;
};

}  // namespace engine
