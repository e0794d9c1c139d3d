#pragma once
// An avatar mask as a designer field: the list of body part names, as an
// animator layer's "mask" is written ("LeftArm", "RightFingers", ...).
#include "engine/anim/avatar_mask.h"
#include "engine/assets/field_codec.h"

namespace engine {

template <>
struct FieldCodec<AvatarMask> {
  static const char* Kind() { return "an array of body part names"; }
  static void Read(AvatarMask& out, const Json& v, LoadContext& ctx) {
    if (!v.is_array())
      return ctx.Error("expected an array of body part names, got " + JsonKindName(v));
    AvatarMask mask = AvatarMask::None();
    for (size_t i = 0; i < v.size(); ++i) {
      const auto part =
          v[i].is_string() ? AvatarMask::PartFromName(v[i].get<std::string>()) : std::nullopt;
      if (!part)
        return ctx.Error("[" + std::to_string(i) +
                         "]: expected a body part name (Root, Body, "
                         "Head, LeftLeg, RightLeg, LeftArm, RightArm, LeftFingers, RightFingers)");
      mask.SetHumanoidBodyPartActive(*part, true);
    }
    out = mask;
  }
  static void Copy(AvatarMask& d, const AvatarMask& s, const CloneMap&) { d = s; }
};

}  // namespace engine
