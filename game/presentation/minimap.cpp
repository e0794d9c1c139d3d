#include "game/presentation/minimap.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/platform/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/army/army_formation.h"
#include "game/army/busy_point_checker.h"
#include "game/base/defence.h"
#include "game/combat/barracks_support.h"
#include "game/combat/health.h"
#include "game/economy/conquest.h"

TURF_REGISTER_RECORD(MiniMapMark, "MiniMapMark") {
  t.Field("target", &MiniMapMark::target)
      .Field("marker", &MiniMapMark::marker)
      .Field("side", &MiniMapMark::side, {-1, 4});
}

TURF_REGISTER_COMPONENT(MiniMap, "MiniMap", engine::Behaviour) {
  t.Field("area", &MiniMap::area)
      .Field("worldCenter", &MiniMap::worldCenter)
      .Field("span", &MiniMap::span, {0.01, 100000})
      .Field("sideColors", &MiniMap::sideColors)
      .Field("freeColor", &MiniMap::freeColor)
      .Field("leader", &MiniMap::leader)
      .Field("leaderMarker", &MiniMap::leaderMarker)
      .Field("army", &MiniMap::army)
      .Field("soldierMarker", &MiniMap::soldierMarker)
      .Field("marks", &MiniMap::marks);
}

namespace {
void SetShown(engine::Image& image, bool shown) {
  engine::GameObject* g = image.gameObject();
  if (g->activeSelf() != shown) g->SetActive(shown);
}
}  // namespace

void MiniMap::Start() {
  if (!area) area.Reset(gameObject()->GetComponent<engine::RectTransform>());
  for (MiniMapMark& m : marks) {
    engine::GameObject* g = m.target.get();
    if (!g) continue;
    // The conquest of a bank sits on its zone, a child; a base's barracks
    // carries its own health.
    if (!m.conquest) m.conquest.Reset(g->GetComponentInChildren<ConquerBuildingController>(true));
    if (!m.post) m.post.Reset(g->GetComponentInChildren<ConquerSniperPostController>(true));
    if (!m.health && m.side >= 0) {
      // A base is marked by its root (a template instance) or by its barracks.
      Health* h = g->GetComponent<Health>();
      if (!h)
        if (auto* barracks = g->GetComponentInChildren<BarracksConsequnce>(true))
          h = barracks->gameObject()->GetComponent<Health>();
      m.health.Reset(h);
    }
  }
  if (engine::Image* proto = soldierMarker.get()) SetShown(*proto, false);
}

engine::Color MiniMap::ColorOf(const MiniMapMark& m) const {
  auto side = [this](int s) {
    return s >= 0 && static_cast<size_t>(s) < sideColors.size() ? sideColors[static_cast<size_t>(s)]
                                                                 : freeColor;
  };
  if (m.side >= 0) return side(m.side);
  // The holder of the claim owns the building until another side drains it.
  if (const ConquerBuildingController* c = m.conquest.get())
    return c->IsConquered() ? side(c->previousId) : freeColor;
  if (const ConquerSniperPostController* p = m.post.get())
    return p->IsConquered() ? side(p->previousId) : freeColor;
  return freeColor;
}

bool MiniMap::IsShown(const MiniMapMark& m) {
  if (!m.target) return false;
  // A base marked by its root outlives its barracks: once the barracks is
  // destroyed its Health is gone too, and the base with it.
  if (m.health.WasSet() && !m.health) return false;
  const Health* h = m.health.get();
  return !(h && h->IsKilled());
}

float MiniMap::AreaWidth() const {
  // The area's rectangle is worked out through its parents, which costs an
  // allocation a call: it is kept until the screen changes size.
  const engine::Vec2 screen(static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
  const engine::RectTransform* a = area.get();
  if (a != widthOf_.get() || screen != widthScreen_) {
    widthOf_.Reset(a);
    widthScreen_ = screen;
    width_ = a ? a->rect().width : 0.0f;
  }
  return width_;
}

engine::Vec2 MiniMap::MapPoint(const engine::Vec3& world) const {
  const float k = span > 0 ? AreaWidth() / span : 0.0f;
  return engine::Vec2(world.x - worldCenter.x, world.z - worldCenter.y) * k;
}

void MiniMap::Place(engine::Image& marker, const engine::Vec3& world) const {
  if (auto* rt = marker.gameObject()->GetComponent<engine::RectTransform>())
    rt->SetAnchoredPosition(MapPoint(world));
}

void MiniMap::LateUpdate() {
  for (const MiniMapMark& m : marks) {
    engine::Image* marker = m.marker.get();
    if (!marker) continue;
    const bool shown = IsShown(m);
    SetShown(*marker, shown);
    if (!shown) continue;
    marker->color = ColorOf(m);
    Place(*marker, m.target->transform()->position());
  }
  if (engine::Image* lm = leaderMarker.get()) {
    engine::Transform* l = leader.get();
    const bool shown = l && l->gameObject()->activeInHierarchy();
    SetShown(*lm, shown);
    if (shown) Place(*lm, l->position());
  }
  ShowArmy();
}

engine::Image* MiniMap::Dot(size_t i) {
  if (i < dots_.size())
    if (engine::Image* dot = dots_[i].get()) return dot;
  engine::Image* proto = soldierMarker.get();
  if (!proto) return nullptr;
  // A copy made while the prototype is hidden starts hidden too; SetShown turns it on.
  engine::GameObject* copy = engine::Instantiate(proto->gameObject(), proto->transform()->parent());
  engine::Image* img = copy ? copy->GetComponent<engine::Image>() : nullptr;
  if (i < dots_.size())
    dots_[i].Reset(img);
  else
    dots_.emplace_back(img);
  return img;
}

void MiniMap::ShowArmy() {
  size_t n = 0;
  if (ArmyFormation* f = army.get())
    for (const auto& slot : f->BusyPointCheckers()) {
      const BusyPointChecker* s = slot.get();
      engine::GameObject* unit = s ? s->Unit() : nullptr;
      if (!unit || !unit->activeInHierarchy()) continue;
      if (engine::Image* dot = Dot(n)) {
        SetShown(*dot, true);
        Place(*dot, unit->transform()->position());
        ++n;
      }
    }
  for (size_t i = n; i < dots_.size(); ++i)
    if (engine::Image* dot = dots_[i].get()) SetShown(*dot, false);
  shownDots_ = static_cast<int>(n);
}
