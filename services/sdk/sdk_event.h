#pragma once
// sdk::SdkEvent<Args...>: an SDK callback list that handlers join and leave.
//
// Unlike engine::Event (a static notification that is reset wholesale), an SDK
// event is shared by whoever uses the SDK, so each subscriber leaves with the
// id it was given and never drops somebody else's handler.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/log.h"

namespace sdk {

template <typename... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;  ///< 0 means none, so a zeroed id is never subscribed

  Id Subscribe(Handler h) {
    if (!h) return 0;
    handlers_.push_back({++lastId_, std::move(h)});
    return lastId_;
  }
  // False when `id` is not (or no longer) subscribed.
  bool Unsubscribe(Id id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->id == id) {
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }
  void Clear() { handlers_.clear(); }
  size_t Count() const { return handlers_.size(); }

  // Calls every handler in subscription order. A handler added meanwhile waits
  // for the next raise; one removed meanwhile is not called. A handler that
  // throws is logged and the others still run: the SDK never lets a game
  // fault escape into its dispatcher.
  void Invoke(const char* eventName, Args... args) const {
    auto snapshot = handlers_;
    for (auto& entry : snapshot) {
      if (!Contains(entry.id)) continue;
      try {
        entry.fn(args...);
      } catch (const std::exception& e) {
        engine::LogError(std::string("ADS: a handler of ") + eventName + " failed: " + e.what());
      } catch (...) {
        engine::LogError(std::string("ADS: a handler of ") + eventName + " failed");
      }
    }
  }

 private:
  struct Entry {
    Id id;
    Handler fn;
  };
  bool Contains(Id id) const {
    for (auto& e : handlers_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> handlers_;
  Id lastId_ = 0;
};

}  // namespace sdk
