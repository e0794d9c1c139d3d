/*
 * Moves health figures between Health objects and the screen. Enabling a skin writes its points
 * into a Health, the team counter adds up the points found under its parent every frame, and the
 * bar turns with the camera once the frame's updates are done. The counter has to sit directly
 * under the squad container, because it reads the squad through its own parent.
 */
#include "game/combat/health_display.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/army/army_formation.h"
#include "game/combat/health.h"

TURF_REGISTER_COMPONENT(SkinHPHandler, "SkinHPHandler", engine::Behaviour) {
  t.Field("_health", &SkinHPHandler::_health).Field("skinHP", &SkinHPHandler::skinHP);
}

TURF_REGISTER_COMPONENT(TeamHealthShower, "TeamHealthShower", engine::Behaviour) {
  t.Field("text", &TeamHealthShower::text);
}

TURF_REGISTER_COMPONENT(TeamBotHealthShower, "TeamBotHealthShower", TeamHealthShower) {}

TURF_REGISTER_COMPONENT(LookAtCameraHPBar, "LookAtCameraHPBar", engine::Behaviour) {}

void SkinHPHandler::OnEnable() {
  if (auto* h = _health.get()) h->SetHealthPoints(skinHP);
}

void TeamHealthShower::Start() {
  Collect();
  Show();
  engine::Transform* squad = transform()->parent();
  previousChildCount = squad ? squad->childCount() : 0;
  _armyFormation.Reset(GetComponent<ArmyFormation>());
  if (auto* formation = _armyFormation.get()) id = formation->ID();
}

void TeamHealthShower::Update() {
  engine::Transform* squad = transform()->parent();
  int count = squad ? squad->childCount() : 0;
  // The hierarchy is searched again only when the count changes; the sum itself is refreshed every
  // frame.
  if (count != previousChildCount) {
    previousChildCount = count;
    Collect();
  }
  Show();
}

void TeamHealthShower::Collect() {
  healths.clear();
  engine::Transform* squad = transform()->parent();
  if (!squad) return;
  for (Health* h : squad->gameObject()->GetComponentsInChildren<Health>()) healths.emplace_back(h);
}

void TeamHealthShower::Show() {
  int sum = 0;
  // Points are added as they stand, so members with 100 and -15 show 85; only the total is held at
  // 0.
  for (auto& h : healths)
    if (Health* p = h.get()) sum += p->HealthPoints();
  if (sum < 0) sum = 0;
  allHealth = sum;
  if (auto* label = text.get()) label->SetText(std::to_string(sum));
}

void LookAtCameraHPBar::Start() {
  if (auto* main = engine::Camera::main()) _camera.Reset(main->transform());
}

void LookAtCameraHPBar::LateUpdate() {
  engine::Transform* camera = _camera.get();
  if (!camera) return;
  // Aims one camera-forward step ahead of the bar, not at the camera, so all bars stay parallel: a
  // bar at (2, 3, 0) with forward (0, 0, 1) looks at (2, 3, 1).
  transform()->LookAt(transform()->position() + camera->forward());
}
