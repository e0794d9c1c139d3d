/*
 * Registers six marker components by name with empty field lists: they hold no data to load, and
 * an object is marked simply by carrying one of these types.
 */
#include "game/economy/economy_markers.h"

#include "engine/assets/field_codec.h"

TURF_REGISTER_COMPONENT(BankHandler, "BankHandler", engine::Behaviour) {}
TURF_REGISTER_COMPONENT(BaseHandler, "BaseHandler", engine::Behaviour) {}
TURF_REGISTER_COMPONENT(ConquerableDangerObjectsHandler, "ConquerableDangerObjectsHandler",
                        engine::Behaviour) {}
TURF_REGISTER_COMPONENT(SpawnPosHandler, "SpawnPosHandler", engine::Behaviour) {}
TURF_REGISTER_COMPONENT(LootHandler, "LootHandler", engine::Behaviour) {}
TURF_REGISTER_COMPONENT(GunLootController, "GunLootController", engine::Behaviour) {}
