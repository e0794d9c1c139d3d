#pragma once
// Static pools for reusing objects instead of making them anew.
//
//   Pool<H>            one shared free list per handle type H for the run;
//   PoolWithSO<Q, H>   one free list per key of type Q (a template, a data
//                      asset), so objects made from different sources stay
//                      apart.
//
// H is how the pool holds an object: engine::Ref<T> for scene objects (a free
// object destroyed with its scene is then dropped, never handed out),
// std::shared_ptr<T> for plain objects the pool may keep alive, or T*. The
// object implements IPoolObject and is told when it enters and leaves a pool.
// Pools hold free objects only; first returned, first handed out. Free objects
// of a scene should be cleared with ForceClearAll before the scene ends; the
// pools do that for nobody (the static reset hook empties them all).
// Main thread only.
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/statics.h"

namespace Template::Scripts::Pools {

class IPoolObject {
 public:
  virtual ~IPoolObject() = default;
  virtual void OnEnterPool() = 0;
  virtual void OnExitPool() = 0;
};

// The line for a PoolWithSO whose onMissing put nothing in.
void LogNothingToHandOut();

namespace detail {
template <typename H>
bool Alive(const H& h) {
  return static_cast<bool>(h);
}
template <typename T>
bool Alive(T* const& p) {
  return p != nullptr;
}
// Dead entries (scene objects destroyed while they sat in the pool) go.
template <typename H>
void DropDead(std::deque<H>& list) {
  std::erase_if(list, [](const H& h) { return !Alive(h); });
}
template <typename H>
bool Contains(const std::deque<H>& list, const H& h) {
  return std::find(list.begin(), list.end(), h) != list.end();
}
}  // namespace detail

template <typename H>
class Pool {
 public:
  // The oldest free object (told OnExitPool), or, with none, `onMissing()`'s
  // new object as it is (no OnExitPool).
  static H GetFromPool(const std::function<H()>& onMissing) {
    auto& pool = List();
    detail::DropDead(pool);
    if (pool.empty()) return onMissing ? onMissing() : H{};
    H obj = std::move(pool.front());
    pool.pop_front();
    obj->OnExitPool();
    return obj;
  }

  // Tells the object OnEnterPool, then lists it unless it is listed already
  // (a double return keeps one entry but calls OnEnterPool each time).
  static void SetInPool(H obj) {
    if (!detail::Alive(obj)) return;
    obj->OnEnterPool();
    auto& pool = List();
    if (!detail::Contains(pool, obj)) pool.push_back(std::move(obj));
  }

  // Empties the free list; calls nothing on the objects.
  static void ForceClearAll() { List().clear(); }

  static size_t Count() { return List().size(); }

 private:
  static std::deque<H>& List() {
    static std::deque<H> _pool;
    static const bool reset = engine::RegisterStaticReset([] { _pool.clear(); });
    (void)reset;
    return _pool;
  }
};

template <typename Q, typename H>
class PoolWithSO {
 public:
  struct PoolObj {
    Q Id;
    std::deque<H> List;
  };

  // The oldest free object of `id`, told OnExitPool. With none free,
  // `onMissing()` must put one in for `id` through SetInPool; if it does not,
  // an error is logged and an empty handle returned.
  static H GetFromPool(const Q& id, const std::function<void()>& onMissing) {
    PoolObj* bucket = Find(id);
    if (bucket) detail::DropDead(bucket->List);
    if ((!bucket || bucket->List.empty()) && onMissing) {
      onMissing();
      bucket = Find(id);  // onMissing may have made the bucket, and moved the others
      if (bucket) detail::DropDead(bucket->List);
    }
    if (!bucket || bucket->List.empty()) {
      LogNothingToHandOut();
      return H{};
    }
    H obj = std::move(bucket->List.front());
    bucket->List.pop_front();
    obj->OnExitPool();
    return obj;
  }

  static void SetInPool(const Q& id, H obj) {
    if (!detail::Alive(obj)) return;
    obj->OnEnterPool();
    if (PoolObj* bucket = Find(id)) {
      if (!detail::Contains(bucket->List, obj)) bucket->List.push_back(std::move(obj));
      return;
    }
    PoolObj fresh{id, {}};
    fresh.List.push_back(std::move(obj));
    Buckets().push_back(std::move(fresh));
  }

  static void ForceClearAll() { Buckets().clear(); }

  static size_t Count(const Q& id) {
    const PoolObj* b = Find(id);
    return b ? b->List.size() : 0;
  }
  static size_t BucketCount() { return Buckets().size(); }

 private:
  static PoolObj* Find(const Q& id) {
    for (auto& b : Buckets())
      if (b.Id == id) return &b;
    return nullptr;
  }
  static std::vector<PoolObj>& Buckets() {
    static std::vector<PoolObj> _pool;
    static const bool reset = engine::RegisterStaticReset([] { _pool.clear(); });
    (void)reset;
    return _pool;
  }
};

}  // namespace Template::Scripts::Pools
