#include "game/presentation/destruction.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/combat/health.h"

TURF_REGISTER_COMPONENT(Debris, "Debris", engine::Behaviour) {
  t.Field("pieces", &Debris::pieces, {0, 200})
      .Field("pieceSize", &Debris::pieceSize)
      .Field("area", &Debris::area)
      .Field("launchSpeed", &Debris::launchSpeed, {0, 100})
      .Field("gravity", &Debris::gravity, {0, 100})
      .Field("lifetime", &Debris::lifetime, {0.01, 60})
      .Field("shrinkTime", &Debris::shrinkTime, {0, 60})
      .Field("colors", &Debris::colors)
      .Field("smoke", &Debris::smoke);
}

TURF_REGISTER_COMPONENT(DestructionEffect, "DestructionEffect", engine::Behaviour) {
  t.Field("health", &DestructionEffect::health)
      .Field("debris", &DestructionEffect::debris)
      .Field("size", &DestructionEffect::size)
      .Field("rise", &DestructionEffect::rise, {-100, 100})
      .Field("atRemoval", &DestructionEffect::atRemoval);
}

namespace {
// A piece settles on the ground it fell to: the level's streets are at 0.
constexpr float kGround = 0.0f;
constexpr float kBounce = 0.3f;    // of the fall speed kept at a bounce
constexpr float kFriction = 4.0f;  // [1/s] slowing of a piece on the ground
}  // namespace

// [SECTION] Debris

float Debris::Next() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 7;
  rng_ ^= rng_ << 17;
  return static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

void Debris::Start() {
  if (!burst_) Burst();
}

void Debris::Burst() {
  if (burst_) return;
  burst_ = true;
  const engine::Vec3 at = transform()->position();
  // Seeded by where it falls, so two runs of the same game leave the same heap.
  rng_ = 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(std::llround(at.x * 100.0f)) << 32) ^
         static_cast<uint64_t>(std::llround(at.z * 100.0f));
  if (rng_ == 0) rng_ = 1;
  const int n = std::clamp(pieces, 0, 200);
  // Vectors carry no range in the asset files: out-of-bounds sizes are brought
  // back here (a piece at least 1 cm, at most 20 m; a box at most 200 m).
  const float lo = std::clamp(std::min(pieceSize.x, pieceSize.y), 0.01f, 20.0f);
  const float hi = std::clamp(std::max(pieceSize.x, pieceSize.y), lo, 20.0f);
  engine::Vec3 box = area;
  for (int k = 0; k < 3; ++k) box[k] = std::isfinite(box[k]) ? std::clamp(std::abs(box[k]), 0.0f, 200.0f) : 0.0f;
  parts_.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    engine::GameObject* g = engine::GameObject::Create("Piece");
    g->transform()->SetParent(transform(), false);
    const engine::Vec3 local((Next() - 0.5f) * box.x, Next() * box.y, (Next() - 0.5f) * box.z);
    g->transform()->SetPosition(at + transform()->rotation() * local);
    Piece p;
    p.size = engine::Vec3(lo + (hi - lo) * Next(), lo + (hi - lo) * Next(), lo + (hi - lo) * Next());
    g->transform()->SetLocalScale(p.size);
    auto* r = g->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::PrimitiveMesh::Cube;
    r->shadows = false;  // dozens of small casters for a few seconds are not worth a shadow each
    r->material().color = colors.empty() ? engine::Color(0.8f, 0.8f, 0.8f, 1)
                                         : colors[static_cast<size_t>(i) % colors.size()];
    engine::Vec3 out(local.x, 0, local.z);
    const float len = glm::length(out);
    out = len > 1e-4f ? out / len : engine::Vec3(Next() - 0.5f, 0, Next() - 0.5f);
    const float speed = launchSpeed * (0.5f + Next());
    p.velocity = transform()->rotation() * out * speed + engine::Vec3(0, launchSpeed * (0.6f + Next()), 0);
    p.spin = engine::Vec3(Next() - 0.5f, Next() - 0.5f, Next() - 0.5f) * 720.0f;
    p.t.Reset(g->transform());
    parts_.push_back(p);
  }
}

void Debris::Update() {
  const float dt = engine::Time::deltaTime();
  if (dt <= 0) return;
  age_ += dt;
  const float life = std::max(0.01f, lifetime);
  const float shrink = std::clamp(shrinkTime, 0.0f, life);
  const float left = life - age_;
  const float scale = shrink > 0 && left < shrink ? std::max(0.0f, left / shrink) : 1.0f;
  for (Piece& p : parts_) {
    engine::Transform* t = p.t.get();
    if (!t) continue;
    engine::Vec3 pos = t->position();
    const float half = 0.5f * p.size.y * scale;
    p.velocity.y -= gravity * dt;
    pos += p.velocity * dt;
    if (pos.y < kGround + half) {
      pos.y = kGround + half;
      if (p.velocity.y < 0) p.velocity.y = -p.velocity.y * kBounce;
      const float keep = std::max(0.0f, 1.0f - kFriction * dt);
      p.velocity.x *= keep;
      p.velocity.z *= keep;
      p.spin *= keep;
    }
    t->SetPosition(pos);
    t->SetRotation(t->rotation() * engine::math::Euler(p.spin.x * dt, p.spin.y * dt, p.spin.z * dt));
    t->SetLocalScale(p.size * scale);
  }
  if (engine::ParticleSystem* s = smoke.get(); s && left < shrink && s->isEmitting()) s->Stop();
  if (age_ >= life && !gameObject()->IsDestroyRequested()) engine::Destroy(gameObject());
}

// [SECTION] DestructionEffect

void DestructionEffect::Start() {
  if (!health) health.Reset(gameObject()->GetComponent<Health>());
  // The colours are taken while the building stands (a conquest may have
  // recoloured it since the level began, so not from the template).
  std::vector<engine::Renderer*> parts;
  gameObject()->GetComponentsInChildren(parts);
  for (const engine::Renderer* r : parts) {
    const engine::Material* m = r->firstMaterial();
    if (!m || colors_.size() >= 4) continue;
    if (std::find(colors_.begin(), colors_.end(), m->color) == colors_.end())
      colors_.push_back(m->color);
  }
}

void DestructionEffect::Update() {
  Health* h = health.get();
  // A repaired tower can fall a second time.
  if (h && !h->IsKilled()) {
    fallen_ = false;
    killed_ = false;
    return;
  }
  // Its Health removed before the building: it falls all the same.
  if (!h && !health.WasSet()) return;  // nothing to watch
  killed_ = true;
  if (fallen_ || atRemoval) return;
  Fall();
}

void DestructionEffect::OnDestroy() {
  if (!atRemoval || fallen_) return;
  // Leaving the level tears everything down; that is no fall.
  if (const engine::Scene* s = gameObject()->scene(); !s || s->unloading()) return;
  const Health* h = health.get();
  if (killed_ || (h && h->IsKilled())) Fall();
}

void DestructionEffect::Fall() {
  fallen_ = true;
  if (!debris) return;
  const engine::Transform* t = transform();
  engine::GameObject* left =
      engine::Instantiate(debris, t->position() + t->rotation() * engine::Vec3(0, rise, 0),
                          t->rotation());
  if (!left) return;
  if (auto* d = left->GetComponent<Debris>()) {
    d->area = size;
    if (!colors_.empty()) d->colors = colors_;
    d->Burst();
  }
}
