// What each kind of tween reads when it starts and writes as it runs, the
// legs of punches and shakes, and the getter/setter tweens.
#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/platform/log.h"
#include "engine/tween/tween_world.h"

namespace engine::tween_detail {
namespace {

// Legs are bounded so that a long shake cannot grow without end.
constexpr int kMaxLegs = 512;

// Widens what the getter returns to a Vec4, with zeros in the unused parts, so that Startup and
// Apply can share one set of arithmetic for floats, vectors and colours. An access that holds none
// of the four types reads as zero.
Vec4 ReadValue(const Access& access) {
  if (auto* f = std::get_if<FloatAccess>(&access)) return Vec4(f->get(), 0, 0, 0);
  if (auto* v = std::get_if<Vec2Access>(&access)) return Vec4(v->get(), 0, 0);
  if (auto* v = std::get_if<Vec3Access>(&access)) return Vec4(v->get(), 0);
  if (auto* c = std::get_if<ColorAccess>(&access)) {
    Color k = c->get();
    return Vec4(k.r, k.g, k.b, k.a);
  }
  return Vec4(0);
}

// Takes the same layout that ReadValue gives; parts the value type does not have are dropped
// before its setter runs.
void WriteValue(const Access& access, const Vec4& v) {
  if (auto* f = std::get_if<FloatAccess>(&access)) return f->set(v.x);
  if (auto* a = std::get_if<Vec2Access>(&access)) return a->set(Vec2(v));
  if (auto* a = std::get_if<Vec3Access>(&access)) return a->set(Vec3(v));
  if (auto* c = std::get_if<ColorAccess>(&access)) return c->set(Color{v.x, v.y, v.z, v.w});
}

// ReadPosition and WritePosition both ask this, and must agree: a start read in world space but
// written back as a local position would make a parented object jump.
bool IsWorld(Kind kind) {
  return kind == Kind::Move || kind == Kind::Jump || kind == Kind::Rotate || kind == Kind::LookAt;
}

Vec3 ReadPosition(const Record& r, const Transform& t) {
  return IsWorld(r.kind) ? t.position() : t.localPosition();
}

void WritePosition(const Record& r, Transform& t, const Vec3& p) {
  if (IsWorld(r.kind))
    t.SetPosition(p);
  else
    t.SetLocalPosition(p);
}

// `t` may be null only for the Value channel, which goes through the access; the other channels
// dereference it. Startup and Apply return early on a missing transform for that reason.
Vec3 ReadChannel(const Record& r, const Transform* t) {
  switch (r.channel) {
    case PathChannel::Value:
      return Vec3(ReadValue(r.access));
    case PathChannel::LocalPosition:
      return t->localPosition();
    case PathChannel::LocalEuler:
      return t->localEulerAngles();
    case PathChannel::LocalScale:
      return t->localScale();
  }
  return Vec3(0);
}

void WriteChannel(const Record& r, Transform* t, const Vec3& v) {
  switch (r.channel) {
    case PathChannel::Value:
      return WriteValue(r.access, Vec4(v, 0));
    case PathChannel::LocalPosition:
      return t->SetLocalPosition(v);
    case PathChannel::LocalEuler:
      return t->SetLocalRotation(math::Euler(v));
    case PathChannel::LocalScale:
      return t->SetLocalScale(v);
  }
}

// Rotation `times` times as far as `delta` turns.
Quat Repeated(const Quat& delta, double times) {
  Quat d = glm::normalize(delta);
  // A quaternion and its negative are the same turn, but a negative w gives the angle the long way
  // round. Flipping it keeps the angle at 180 degrees or less, so a turn of 350 degrees is
  // repeated as 10 degrees the other way.
  if (d.w < 0) d = -d;
  float angle = glm::angle(d);
  // A turn this small has no dependable axis, so it counts as no turn at all.
  if (angle < 1e-6f) return math::Identity();
  return glm::angleAxis(static_cast<float>(angle * times), glm::axis(d));
}

// Finds the leg that holds `share` and blends between the points at its two ends. Points are
// offsets from the start value, and the first leg sets out from zero. With legEnds {0.25, 1} and
// share 0.5, the second leg is chosen and s = 0.25 / 0.75, a third of the way along it. The ease
// is applied to each leg, not to the whole path.
Vec3 PathOffset(const Record& r, float share) {
  const size_t n = r.points.size();
  if (n == 0) return Vec3(0);
  size_t i = 0;
  while (i + 1 < n && r.legEnds[i] < share) ++i;
  float begin = i ? r.legEnds[i - 1] : 0.0f;
  Vec3 from = i ? r.points[i - 1] : Vec3(0);
  float span = r.legEnds[i] - begin;
  // A leg with no length cannot be divided by, so it counts as finished and gives its end point.
  float s = span > 0 ? (share - begin) / span : 1.0f;
  return glm::mix(from, r.points[i], Evaluate(r.ease, s, r.overshoot, r.period));
}

// Legs of equal length, or (for things that die down) legs that lengthen as
// they weaken, the way a struck spring slows.
void BuildLegs(Record& r, int legs, bool lengthening) {
  // Needs at least one leg, since the last entry is written below; LegCount never gives fewer than
  // two.
  r.legEnds.resize(static_cast<size_t>(legs));
  double sum = 0;
  // Leg i weighs i + 1 when lengthening. Four legs add up to 10, so they end at 0.1, 0.3, 0.6 and
  // 1; with equal legs they end at 0.25, 0.5, 0.75 and 1.
  for (int i = 0; i < legs; ++i) sum += lengthening ? i + 1 : 1;
  double run = 0;
  for (int i = 0; i < legs; ++i) {
    run += lengthening ? i + 1 : 1;
    r.legEnds[static_cast<size_t>(i)] = static_cast<float>(run / sum);
  }
  r.legEnds.back() = 1.0f;
}

// Vibrato is a rate per second: 10 over 1.5 seconds makes 15 legs. Two is the least, one leg out
// and one back to the start, which also keeps the divisor `legs - 1` in BuildShake above zero.
int LegCount(int vibrato, float duration) {
  float legs = static_cast<float>(std::max(0, vibrato)) * duration;
  return std::clamp(static_cast<int>(std::isfinite(legs) ? legs : 0), 2, kMaxLegs);
}

}  // namespace

// Takes the start value when the tween first moves, not when it is made, so changes made to the
// object in between are respected. World::Goto calls it once, before the first Apply. Afterwards
// `from` and `change` (or `qFrom` and `qTo`) hold what Apply needs.
void Startup(Record& r) {
  Transform* t = r.transform.get();
  const bool transformKind = r.kind != Kind::Value && r.kind != Kind::Alpha &&
                             r.kind != Kind::Sequence &&
                             !(r.kind == Kind::Path && r.channel == PathChannel::Value);
  if (transformKind && !t) return;
  Vec4 end = r.to;
  switch (r.kind) {
    case Kind::Value:
      r.from = ReadValue(r.access);
      break;
    case Kind::Alpha:
      // Alpha is carried in x, the place TweenAlpha puts its goal, so the subtraction at the end
      // of this function lines up.
      r.from = Vec4(ReadValue(r.access).w, 0, 0, 0);
      break;
    case Kind::Move:
    case Kind::LocalMove:
    case Kind::Jump:
    case Kind::LocalJump: {
      Vec3 p = ReadPosition(r, *t);
      // A single-axis move also keeps its number in x, whichever axis it drives; Apply puts v.x
      // back on that axis.
      r.from = r.axis >= 0 ? Vec4(p[r.axis], 0, 0, 0) : Vec4(p, 0);
      break;
    }
    case Kind::Scale:
      r.from = Vec4(t->localScale(), 0);
      break;
    case Kind::Rotate:
    case Kind::LocalRotate: {
      r.qFrom = r.kind == Kind::Rotate ? t->rotation() : t->localRotation();
      Vec3 startAngles = math::EulerAngles(r.qFrom);
      // Fast turns between two quaternions, so an angle of 720 ends where 0 does and whole turns
      // are lost. FastBeyond360 keeps plain angles in `from` and `change` instead, and so spins
      // twice for 720.
      if (r.rotateMode == RotateMode::Fast) {
        r.qTo = math::Euler(r.relative ? startAngles + Vec3(r.to) : Vec3(r.to));
      } else if (r.rotateMode == RotateMode::FastBeyond360) {
        r.from = Vec4(startAngles, 0);
      }
      break;
    }
    case Kind::LookAt: {
      r.qFrom = t->rotation();
      Vec3 dir = Vec3(r.to) - t->position();
      // With the goal at the object's own position there is no direction to look in, so the
      // present rotation is kept.
      r.qTo = glm::dot(dir, dir) > 1e-12f ? math::LookRotation(dir, r.up) : r.qFrom;
      break;
    }
    case Kind::Path:
      r.from = Vec4(ReadChannel(r, t), 0);
      break;
    case Kind::Sequence:
      break;
  }
  const bool addsAngles =
      (r.kind == Kind::Rotate || r.kind == Kind::LocalRotate) &&
      (r.rotateMode == RotateMode::WorldAxisAdd || r.rotateMode == RotateMode::LocalAxisAdd);
  // The axis-add modes take `to` as the amount to turn, whether or not the tween is relative;
  // taking a start value off it would change that amount.
  if (addsAngles) {
    r.change = r.to;
  } else {
    // From 2 with `to` at 5, an absolute tween changes by 3 and ends at 5, while a relative one
    // changes by 5 and ends at 7.
    if (r.relative) end = r.from + r.to;
    r.change = end - r.from;
  }
}

// Writes the value for one place in one loop. It works from the stored start each time and adds
// nothing to the last result, so a tween can be set to any position in any order, which sequences
// depend on when they rewind.
void Apply(Record& r, const LoopPos& at) {
  Transform* t = r.transform.get();
  const float e = Evaluate(r.ease, at.share, r.overshoot, r.period);
  // Incremental loops start where the last one ended. From 0 with a change of 10 and a linear
  // ease, loop 2 at share 0.5 gives 0 + 10 * 2.5 = 25. Other loop types add nothing here.
  const float k = r.loopType == LoopType::Incremental ? static_cast<float>(at.loop) : 0.0f;
  const Vec4 v = r.from + r.change * (k + e);
  switch (r.kind) {
    case Kind::Value:
      WriteValue(r.access, v);
      return;
    case Kind::Alpha:
      // Reads the colour afresh and replaces only its alpha, so red, green and blue can be changed
      // by something else meanwhile.
      if (auto* c = std::get_if<ColorAccess>(&r.access)) {
        Color col = c->get();
        col.a = v.x;
        c->set(col);
      }
      return;
    case Kind::Sequence:
      return;
    default:
      break;
  }
  // Checked on every write, not just at the start, because the transform can go away while the
  // tween runs.
  if (!t && !(r.kind == Kind::Path && r.channel == PathChannel::Value)) return;
  switch (r.kind) {
    case Kind::Move:
    case Kind::LocalMove:
      // The other two axes are read back as they are now, so separate tweens can drive x and y of
      // one object.
      if (r.axis >= 0) {
        Vec3 p = ReadPosition(r, *t);
        p[r.axis] = v.x;
        WritePosition(r, *t, p);
      } else {
        WritePosition(r, *t, Vec3(v));
      }
      return;
    case Kind::Jump:
    case Kind::LocalJump: {
      // Each hop rises and falls like a ball thrown up: fast off the ground,
      // slow at the top.
      float trip = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(r.jumps);
      // The share is clamped before it is split into hops, so an ease that overshoots moves the
      // object past its goal on the ground but does not begin another hop. With two jumps, a share
      // of 0.25 makes trip 0.5, the top of the first hop.
      float hop = trip - std::floor(trip);
      if (trip >= static_cast<float>(r.jumps)) hop = 0;
      // The second half of a hop mirrors the first: hop 0.25 and hop 0.75 both ease 0.5 and give
      // the same height, which is added to the straight line from start to end.
      float rise = Evaluate(Ease::OutQuad, hop < 0.5f ? 2 * hop : 2 - 2 * hop);
      Vec3 p = Vec3(v);
      p.y += r.jumpPower * rise;
      WritePosition(r, *t, p);
      return;
    }
    case Kind::Scale:
      t->SetLocalScale(Vec3(v));
      return;
    case Kind::Rotate:
    case Kind::LocalRotate: {
      Quat q;
      switch (r.rotateMode) {
        case RotateMode::Fast: {
          Quat base = r.qFrom, end = r.qTo;
          if (k > 0) {
            // Carries both ends of the turn on by the whole loops already done. For 0 to 90
            // degrees, loop 2 runs from 180 to 270. The step is multiplied on the left because the
            // difference was taken on that side: (qTo * inverse(qFrom)) * qFrom is qTo.
            Quat step = Repeated(r.qTo * glm::inverse(r.qFrom), k);
            base = step * r.qFrom;
            end = step * r.qTo;
          }
          q = glm::slerp(base, end, e);
          break;
        }
        case RotateMode::FastBeyond360:
          q = math::Euler(Vec3(v));
          break;
        case RotateMode::WorldAxisAdd:
          // On the left the added turn is about the axes of the space the rotation is written in;
          // on the right, as in LocalAxisAdd, it is about the object's own starting axes. The
          // angles are scaled before they become a quaternion, so 720 degrees makes two full
          // turns.
          q = math::Euler(Vec3(r.change) * (k + e)) * r.qFrom;
          break;
        case RotateMode::LocalAxisAdd:
          q = r.qFrom * math::Euler(Vec3(r.change) * (k + e));
          break;
      }
      q = glm::normalize(q);
      if (r.kind == Kind::Rotate)
        t->SetRotation(q);
      else
        t->SetLocalRotation(q);
      return;
    }
    case Kind::LookAt:
      // The goal rotation was fixed by Startup, so a point that moves later is not followed.
      t->SetRotation(glm::normalize(glm::slerp(r.qFrom, r.qTo, e)));
      return;
    case Kind::Path:
      // Passes the raw share and not `e`, since PathOffset eases within each leg; using `e` would
      // ease twice.
      WriteChannel(r, t, Vec3(r.from) + PathOffset(r, at.share));
      return;
    default:
      return;
  }
}

void BuildPunch(Record& r, Vec3 punch, float duration, int vibrato, float elasticity) {
  const int legs = LegCount(vibrato, duration);
  elasticity = std::clamp(std::isfinite(elasticity) ? elasticity : 1.0f, 0.0f, 1.0f);
  BuildLegs(r, legs, true);
  r.points.resize(static_cast<size_t>(legs));
  float strength = glm::length(punch);
  const float decay = strength / static_cast<float>(legs);
  for (int i = 0; i < legs - 1; ++i) {
    Vec3 p;
    if (i == 0)
      p = punch;
    else if (i % 2 == 1)
      p = -math::ClampMagnitude(punch, strength * elasticity);
    else
      p = math::ClampMagnitude(punch, strength);
    r.points[static_cast<size_t>(i)] = p;
    strength = std::max(0.0f, strength - decay);
  }
  // The last offset is zero, so the value comes to rest exactly where it started.
  r.points.back() = Vec3(0);
}

// Fills the legs with jolts in changing directions, each turned roughly against the one before.
// The offsets are relative to the start value, and the last is zero whether or not the shake
// fades.
void BuildShake(Record& r, Vec3 strength, float duration, int vibrato, float randomness,
                bool fadeOut) {
  const int legs = LegCount(vibrato, duration);
  randomness = std::clamp(std::isfinite(randomness) ? randomness : 90.0f, 0.0f, 180.0f);
  BuildLegs(r, legs, fadeOut);
  r.points.resize(static_cast<size_t>(legs));
  // Jolts only along the axes that have a strength, so that a flat shake
  // keeps its full size.
  const Vec3 mask(strength.x != 0, strength.y != 0, strength.z != 0);
  auto inPlane = [&mask](Vec3 d) { return math::Normalize(d * mask); };
  Vec3 dir = inPlane(Random::onUnitSphere());
  for (int i = 0; i < legs - 1; ++i) {
    if (i > 0) {
      // Roughly back the way it came, spread by up to `randomness` degrees.
      Vec3 back = -dir;
      // A cross product with a random direction gives an axis at right angles to `back`, so the
      // angle drawn below is the full angle by which the jolt strays.
      Vec3 axis = math::Normalize(glm::cross(back, Random::onUnitSphere()));
      Vec3 turned = math::AngleAxis(Random::Range(-randomness, randomness), axis) * back;
      Vec3 next = inPlane(turned);
      // The turned direction may have nothing left along the axes in use, as when a shake along x
      // alone is turned onto y. Going straight back then keeps the jolt from vanishing.
      dir = glm::dot(next, next) > 0 ? next : back;
    }
    if (glm::dot(dir, dir) == 0) dir = inPlane(Random::onUnitSphere());
    // With 5 legs the sizes are 1, 0.75, 0.5 and 0.25 of the strength, followed by the closing
    // zero.
    float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(legs - 1) : 1;
    r.points[static_cast<size_t>(i)] = dir * strength * fade;
  }
  r.points.back() = Vec3(0);
}

}  // namespace engine::tween_detail

namespace engine {

using tween_detail::Access;
using tween_detail::Kind;
using tween_detail::Record;
using tween_detail::World;

namespace {

// The common path of the getter/setter tweens: check, take a record, store the access and the
// goal. The getter is not called here; Startup reads it when the tween first moves.
template <typename AccessT, typename G, typename S>
Tween MakeValueTween(const char* name, Kind kind, Object* target, G getter, S setter, Vec4 to,
                     float duration) {
  if (!getter || !setter) {
    LogWarning(std::string("TWEEN: ") + name + " needs a getter and a setter");
    return {};
  }
  tween_detail::Id id = World::Get().Create(kind, target, duration);
  // Create hands out generation 0 when it refuses, as it does while a scene unloads; there is then
  // no record to fill.
  if (id.generation == 0) return {};
  Record& r = World::Get().At(id.index);
  r.access.emplace<AccessT>(AccessT{std::move(getter), std::move(setter)});
  r.to = to;
  return Tween(id);
}

}  // namespace

Tween TweenFloat(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                 float to, float duration) {
  return MakeValueTween<tween_detail::FloatAccess>("TweenFloat", Kind::Value, target,
                                                   std::move(getter), std::move(setter),
                                                   Vec4(to, 0, 0, 0), duration);
}

Tween TweenVec2(Object* target, std::function<Vec2()> getter, std::function<void(Vec2)> setter,
                Vec2 to, float duration) {
  return MakeValueTween<tween_detail::Vec2Access>("TweenVec2", Kind::Value, target,
                                                  std::move(getter), std::move(setter),
                                                  Vec4(to, 0, 0), duration);
}

Tween TweenVec3(Object* target, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                Vec3 to, float duration) {
  return MakeValueTween<tween_detail::Vec3Access>("TweenVec3", Kind::Value, target,
                                                  std::move(getter), std::move(setter), Vec4(to, 0),
                                                  duration);
}

Tween TweenColor(Object* target, std::function<Color()> getter, std::function<void(Color)> setter,
                 Color to, float duration) {
  return MakeValueTween<tween_detail::ColorAccess>("TweenColor", Kind::Value, target,
                                                   std::move(getter), std::move(setter),
                                                   Vec4(to.r, to.g, to.b, to.a), duration);
}

Tween TweenAlpha(Object* target, std::function<Color()> getter, std::function<void(Color)> setter,
                 float to, float duration) {
  return MakeValueTween<tween_detail::ColorAccess>("TweenAlpha", Kind::Alpha, target,
                                                   std::move(getter), std::move(setter),
                                                   Vec4(to, 0, 0, 0), duration);
}

Tween TweenPunch(Object* target, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                 Vec3 punch, float duration, int vibrato, float elasticity) {
  Tween t = MakeValueTween<tween_detail::Vec3Access>(
      "TweenPunch", Kind::Path, target, std::move(getter), std::move(setter), Vec4(0), duration);
  // Find gives null if no tween was made. The record's duration is used and not the argument,
  // because Create has turned a negative or non-finite one into 0.
  if (Record* r = World::Get().Find(t.id()))
    BuildPunch(*r, punch, r->duration, vibrato, elasticity);
  return t;
}

Tween TweenShake(Object* target, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                 float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  Tween t = MakeValueTween<tween_detail::Vec3Access>(
      "TweenShake", Kind::Path, target, std::move(getter), std::move(setter), Vec4(0), duration);
  if (Record* r = World::Get().Find(t.id()))
    BuildShake(*r, strength, r->duration, vibrato, randomness, fadeOut);
  return t;
}

}  // namespace engine
