/*
 * Keeps a set of body parts as one bit per part and finds names by position, so a part's enum
 * value is both its bit number and its index into the name table.
 */
#include "engine/anim/avatar_mask.h"

#include <array>

namespace engine {
namespace {
// Must follow the enum's order: PartFromName casts the index it finds straight to a part.
constexpr std::array<std::string_view, static_cast<size_t>(AvatarMaskBodyPart::LastBodyPart)>
    kNames = {"Root",    "Body",     "Head",        "LeftLeg",     "RightLeg",
              "LeftArm", "RightArm", "LeftFingers", "RightFingers"};
}  // namespace

AvatarMask AvatarMask::All() { return AvatarMask(AllBits()); }

bool AvatarMask::GetHumanoidBodyPartActive(AvatarMaskBodyPart part) const {
  if (part >= AvatarMaskBodyPart::LastBodyPart) return false;
  return (bits_ >> static_cast<uint32_t>(part)) & 1u;
}

void AvatarMask::SetHumanoidBodyPartActive(AvatarMaskBodyPart part, bool active) {
  // LastBodyPart would set bit 9, and IsAll would then fail on a full mask.
  if (part >= AvatarMaskBodyPart::LastBodyPart) return;
  const uint32_t bit = 1u << static_cast<uint32_t>(part);
  bits_ = active ? (bits_ | bit) : (bits_ & ~bit);
}

std::optional<AvatarMaskBodyPart> AvatarMask::PartFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<AvatarMaskBodyPart>(i);
  return std::nullopt;
}

std::string_view AvatarMask::PartName(AvatarMaskBodyPart part) {
  const auto i = static_cast<size_t>(part);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace engine
