#pragma once
// Orders of the drawing hooks within frame step 11 (FramePhase::Render).
// The 3D pass clears and draws the scene; world-space labels and bars go
// after it with the depth buffer still there; the screen overlay UI last.
// The platform presents the frame after the whole step.
namespace engine {

inline constexpr int kRenderOrderScene = 0;
inline constexpr int kRenderOrderWorldUi = 50;
inline constexpr int kRenderOrderScreenUi = 100;

}  // namespace engine
