#pragma once
// RoundImage: a plain-colour disc or ring that fits its rectangle (an ellipse
// when the rectangle is not square), with an optional outline round its outer
// edge, and a sweep from the top that fills clockwise (rings that fill as a
// circle rather than a square).
//
// A round control drawn this way reads on any floor colour: the outline is
// what keeps a white stick visible on a white base.
#include "engine/ui/graphic.h"

namespace engine {

class RoundImage : public Graphic {
 public:
  float thickness = 0;         ///< [canvas units] [>=0] 0: a full disc; above 0: a ring this wide
  float outlineWidth = 0;      ///< [canvas units] [>=0] 0: no outline
  Color outlineColor{0, 0, 0, 1};
  int segments = 48;           ///< [3..256] corners of the whole circle
  float fillAmount = 1;        ///< [0..1] share of the circle drawn, clockwise from the top

  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float v) { fillAmount = v; }

  void Populate(UiMeshBuilder& mesh, const RectPlacement& placement) override;

  // A ring between radii inner and outer (0 inner: a disc) of the ellipse
  // with the given half sizes, swept clockwise from the top through `amount`
  // of a turn in `segments` steps per full turn.
  static void BuildRing(UiMeshBuilder& mesh, Vec2 center, Vec2 half, float inner, float outer,
                        int segments, float amount, uint32_t color);

  const char* TypeName() const override { return "RoundImage"; }
};

}  // namespace engine
