/*
 * Ranks the sides' health counters again on each frame and writes them into a fixed set of text
 * rows. Start gathers the counters once and hides the surplus rows, so a counter created later
 * does not appear.
 */
#include "game/campaign/clans/leader_board_shower.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/combat/health_display.h"

TURF_REGISTER_COMPONENT(LeaderBoardShower, "LeaderBoardShower", engine::Behaviour) {
  t.Field("texts", &LeaderBoardShower::texts)
      .Field("images", &LeaderBoardShower::images)
      .Field("_colors", &LeaderBoardShower::_colors);
}

void LeaderBoardShower::Start() {
  teamHealthShowersList.clear();
  // Only the sides' own counters: a bot command's counter is no side.
  for (TeamHealthShower* s : engine::FindObjectsOfType<TeamHealthShower>(true))
    if (!dynamic_cast<TeamBotHealthShower*>(s)) teamHealthShowersList.emplace_back(s);
  // With 3 counters and 5 rows, rows 0 to 2 stay and rows 3 and 4 are switched off.
  for (size_t i = teamHealthShowersList.size(); i < texts.size(); ++i)
    if (engine::Text* t = texts[i].get()) t->gameObject()->SetActive(false);
  for (size_t i = teamHealthShowersList.size(); i < images.size(); ++i)
    if (engine::Image* im = images[i].get()) im->gameObject()->SetActive(false);
}

void LeaderBoardShower::Update() {
  // Must come before the sort, whose comparison reads through the references without testing them.
  std::erase_if(teamHealthShowersList, [](const engine::Ref<TeamHealthShower>& s) { return !s; });
  std::sort(teamHealthShowersList.begin(), teamHealthShowersList.end(),
            [](const engine::Ref<TeamHealthShower>& a, const engine::Ref<TeamHealthShower>& b) {
              // Strictly greater, as std::sort requires; sides with equal health may come in
              // either order.
              return a->allHealth > b->allHealth;
            });
  for (size_t row = 0; row < teamHealthShowersList.size() && row < texts.size(); ++row) {
    TeamHealthShower* s = teamHealthShowersList[row].get();
    // A switched-off counter (its leader down) no longer counts itself.
    if (!s->gameObject()->activeInHierarchy()) s->allHealth = 0;
    engine::Text* t = texts[row].get();
    if (!t) continue;
    t->SetText(std::to_string(row + 1) + "   " + std::to_string(s->allHealth));
    // A negative id becomes 0 before the cast, which would otherwise turn it into a huge index. An
    // id without a colour leaves the text's colour unchanged.
    const size_t side = static_cast<size_t>(std::max(0, s->id));
    if (side < _colors.size()) t->color = _colors[side];
  }
}
