#pragma once
// AvatarMask: which body parts an animator layer poses. A layer without a mask
// poses the whole body; a masked layer leaves the parts it does not hold to
// the layers under it, so the jet pack's arms-free combat pose can move the
// arms while the flying pose keeps the legs trailing.
//
// In controller files a layer's "mask" lists part names:
//   "mask": ["Body", "Head", "LeftLeg", "RightLeg"]
// Game code may switch parts on and off at run time (SetHumanoidBodyPartActive)
// and hand the mask to a layer (Animator::SetLayerMask).
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class AvatarMaskBodyPart : uint8_t {
  Root,
  Body,
  Head,
  LeftLeg,
  RightLeg,
  LeftArm,
  RightArm,
  LeftFingers,
  RightFingers,
  LastBodyPart  ///< the count, not a part
};

class AvatarMask {
 public:
  // Every part, as a layer without a mask has.
  static AvatarMask All();
  static AvatarMask None() { return AvatarMask(0); }

  AvatarMask() : bits_(AllBits()) {}

  bool GetHumanoidBodyPartActive(AvatarMaskBodyPart part) const;
  void SetHumanoidBodyPartActive(AvatarMaskBodyPart part, bool active);
  bool IsAll() const { return bits_ == AllBits(); }
  uint32_t bits() const { return bits_; }
  bool operator==(const AvatarMask&) const = default;

  // The part named as controller files name it ("Body", "LeftArm", ...).
  static std::optional<AvatarMaskBodyPart> PartFromName(std::string_view name);
  static std::string_view PartName(AvatarMaskBodyPart part);

 private:
  explicit AvatarMask(uint32_t bits) : bits_(bits) {}
  static constexpr uint32_t AllBits() {
    return (1u << static_cast<uint32_t>(AvatarMaskBodyPart::LastBodyPart)) - 1u;
  }
  uint32_t bits_;
};

}  // namespace engine
