/*
 * Registers SkinTeamColor under that name and binds id and skins as fields.
 */
#include "game/combat/skin_team_color.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_COMPONENT(SkinTeamColor, "SkinTeamColor", engine::Behaviour) {
  t.Field("id", &SkinTeamColor::id).Field("skins", &SkinTeamColor::skins);
}
