#pragma once
// Inside the tween module: the pooled tween records and the world that steps
// them. Not for use outside engine/tween.
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

namespace engine::tween_detail {

inline constexpr uint32_t kNoParent = 0xffffffffu;

enum class Kind : uint8_t {
  Value,      // through a getter and a setter (float, Vec2, Vec3, Color)
  Alpha,      // the alpha of a Color getter/setter
  Move,       // world position
  LocalMove,  // local position
  Jump,       // world position with hops
  LocalJump,  // local position with hops
  Rotate,     // world rotation
  LocalRotate,
  LookAt,  // world rotation towards a point
  Scale,   // local scale
  Path,    // punch or shake: offsets from the start value
  Sequence,
};

// Where a punch or shake writes its offsets.
enum class PathChannel : uint8_t { Value, LocalPosition, LocalEuler, LocalScale };

struct FloatAccess {
  std::function<float()> get;
  std::function<void(float)> set;
};
struct Vec2Access {
  std::function<Vec2()> get;
  std::function<void(Vec2)> set;
};
struct Vec3Access {
  std::function<Vec3()> get;
  std::function<void(Vec3)> set;
};
struct ColorAccess {
  std::function<Color()> get;
  std::function<void(Color)> set;
};
using Access = std::variant<std::monostate, FloatAccess, Vec2Access, Vec3Access, ColorAccess>;

struct SeqItem {
  double at = 0;               // [s] place on the timeline
  uint32_t child = kNoParent;  // a tween, or kNoParent for a callback
  TweenCallback callback;
};

enum Callback { kOnComplete = 0, kOnUpdate = 1, kOnKill = 2, kOnStepComplete = 3, kCallbackCount };

struct Record {
  uint32_t generation = 1;
  bool alive = false;
  bool playing = true;
  bool started = false;  // start values taken
  bool delayDone = false;
  bool complete = false;   // inside a sequence: at its end
  bool hadTarget = false;  // a target was given (so a dead one means: die)
  bool realTime = false;
  bool relative = false;
  Kind kind = Kind::Value;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  PathChannel channel = PathChannel::Value;
  RotateMode rotateMode = RotateMode::Fast;
  int axis = -1;  // a single-axis move: 0, 1, 2
  int busy = 0;   // callbacks of this record now running
  int loops = 1;
  int jumps = 1;
  float overshoot = kDefaultOvershoot;
  float period = 0;
  float delay = 0;
  float duration = 0;
  float jumpPower = 0;
  double delayElapsed = 0;
  double position = 0;  // [s] run since the delay, all loops
  uint32_t parent = kNoParent;
  uint8_t callbackMask = 0;  // which callbacks are set, so the step need not look at them

  // Values: floats use x, Vec2 xy, Vec3 xyz, colours rgba. Kept beside the
  // timing fields: the step reads both for every tween.
  Vec4 to{0}, from{0}, change{0};

  Access access;
  Ref<Object> target;
  Ref<Transform> transform;
  Quat qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
  Vec3 up{0, 1, 0};
  TweenCallback callbacks[kCallbackCount];

  // Punch and shake: offsets at the end of each leg, and each leg's end as a
  // share of the duration.
  std::vector<Vec3> points;
  std::vector<float> legEnds;

  // Sequences: items sorted by place (stable), the place of the last tween put in.
  std::vector<SeqItem> items;
  double lastInsertAt = 0;
};

// Records in blocks that never move, so that a reference stays valid while
// callbacks create more tweens, and neighbours in the pool are neighbours in
// memory (the step walks them in order).
class RecordStore {
 public:
  static constexpr uint32_t kBlock = 256;
  Record& operator[](uint32_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const Record& operator[](uint32_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  uint32_t size() const { return size_; }
  void emplace_back() {
    if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<Record[]>(kBlock));
    ++size_;
  }

 private:
  std::vector<std::unique_ptr<Record[]>> blocks_;
  uint32_t size_ = 0;
};

// The one tween world of the process.
class World {
 public:
  static World& Get();

  Id Create(Kind kind, Object* target, float duration);
  Record* Find(Id id);  // null once it ended
  Record& At(uint32_t index) { return records_[index]; }
  Id IdOf(uint32_t index) const { return {index, records_[index].generation}; }

  void Step(float deltaTime, float unscaledDeltaTime);
  void Kill(uint32_t index, bool runOnKill);
  void Complete(uint32_t index, bool withCallbacks);
  // Drops every tween without callbacks (scene unload, statics reset).
  void Clear();
  int LiveCount() const { return live_; }

  template <typename F>
  int ForEachTopLevel(const Object* target, F&& fn) {
    int n = 0;
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
      uint32_t idx = active_[i];
      Record& r = records_[idx];
      if (!r.alive || r.parent != kNoParent) continue;
      if (target && r.target.get() != target) continue;
      if (fn(idx)) ++n;
    }
    Flush();
    return n;
  }

  // Runs a callback of a record; false when the record ended inside it.
  bool Invoke(uint32_t index, Callback which);
  bool Invoke(uint32_t index, TweenCallback& fn);
  bool StillAlive(uint32_t index, uint32_t generation) const {
    return records_[index].alive && records_[index].generation == generation;
  }

  // Sequence building.
  bool Insert(uint32_t seq, double at, Id child);
  bool InsertCallback(uint32_t seq, double at, TweenCallback fn);

 private:
  void Flush();
  void Advance(uint32_t index, double dt);
  // Leaf tweens and sequences alike: puts `index` at `position`.
  void Goto(uint32_t index, double prev, double next, bool callbacks);
  void SeqMove(uint32_t index, double a, double b, bool callbacks, bool inclusiveStart);
  void ChildGoto(uint32_t index, double local, bool callbacks);

  RecordStore records_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> graveyard_;  // ended, slots freed once no callback can be running
  std::vector<uint32_t> active_;     // creation order
  int live_ = 0;
  int callbackDepth_ = 0;
  bool stepping_ = false;
  bool flushing_ = false;
  bool sequenced_ = false;  // tweens went into sequences: drop them from active_
};

double FullDuration(const Record& r);
// The loop a position falls in and the share of that loop run (yoyo applied).
struct LoopPos {
  int64_t loop;
  float share;
};
LoopPos LoopAt(const Record& r, double position);

// tween_values.cpp: taking start values and applying a point of a leaf tween.
void Startup(Record& r);
void Apply(Record& r, const LoopPos& at);
void BuildPunch(Record& r, Vec3 punch, float duration, int vibrato, float elasticity);
void BuildShake(Record& r, Vec3 strength, float duration, int vibrato, float randomness,
                bool fadeOut);

}  // namespace engine::tween_detail
