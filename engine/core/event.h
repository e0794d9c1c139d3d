#pragma once
// engine::Event<Args...>: a static notification. One behaviour resets it on
// creation, others extend it with `+=`, anyone invokes it.
//
// Handlers hold values or Refs, never raw pointers into a scene: a handler may
// outlive the object that added it, and every Event registered as a static is
// cleared by the static reset hook.
#include <functional>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Drops every handler (the game's "set to an empty handler").
  void Reset() { handlers_.clear(); }
  Event& operator+=(Handler h) {
    if (h) handlers_.push_back(std::move(h));
    return *this;
  }
  // Calls every handler in the order added. Handlers added while invoking
  // are not called this time.
  void Invoke(Args... args) const {
    auto snapshot = handlers_;
    for (auto& h : snapshot) h(args...);
  }
  bool Empty() const { return handlers_.empty(); }
  size_t Count() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace engine
