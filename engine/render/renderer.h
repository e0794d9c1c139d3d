#pragma once
// Renderers: the data components the 3D pass draws. None of them touches GL;
// they build and run headless, and the draw list (draw_list.h) reads them.
//
//   Renderer        the shared face: materials, shadows, enabled;
//   MeshRenderer    a primitive mesh with one draw per material slot;
//   SpriteRenderer  a flat, tinted picture on a quad facing the object's -Z.
//
// A renderer joins its scene's RenderSystem while it is active and enabled,
// so a steady frame walks a list rather than the scene tree.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

class RenderSystem;

class Renderer : public Component {
 public:
  enum class Kind { Plain, Mesh, Sprite };
  ~Renderer() override;
  // What the draw list makes of it, without a cast per renderer per frame.
  Kind kind() const { return kind_; }

  // Designer fields.
  std::vector<Material> materials;
  bool shadows = true;  ///< casts a shadow
  bool receiveShadows = true;
  // Not a designer field: the camera's occluder fading writes it. Multiplied
  // into every slot's alpha when drawn; below 1 a solid slot draws blended (and
  // still casts its shadow), so the materials themselves are never touched and
  // whatever recolours a building meanwhile is kept.
  float fade = 1;  ///< [0..1]

  // The first slot, made (white, opaque) when there is none, so that
  // "renderer.material.color = c" always has a slot to land in.
  Material& material();
  const Material* firstMaterial() const { return materials.empty() ? nullptr : &materials[0]; }
  // Every slot takes this colour (alpha included).
  void SetColor(const Color& color);

 protected:
  explicit Renderer(Kind kind = Kind::Plain) : kind_(kind) {}

 private:
  friend class RenderSystem;
  void OnLifecycleEnable() override;
  void OnLifecycleDisable() override;

  Kind kind_;
  RenderSystem* system_ = nullptr;
  size_t systemIndex_ = 0;
};

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() : Renderer(Kind::Mesh) {}
  PrimitiveMesh mesh = PrimitiveMesh::Cube;
  // A mesh made in code (an extruded outline, see extruded_mesh.h), drawn
  // instead of `mesh` when set; shared, never copied per frame. Not a designer
  // field: whatever builds it sets it after the object wakes.
  std::shared_ptr<const MeshData> customMesh;
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() : Renderer(Kind::Sprite) {}
  Color color{1, 1, 1, 1};
  std::string sprite;  ///< PNG path under the assets folder; empty: a plain tinted quad
  Vec2 size{1, 1};     ///< [m] width and height of the quad
  bool flipX = false;
  bool flipY = false;
  RenderMode renderMode = RenderMode::Fade;  ///< sprites blend by default
  // The sprite's own alpha (the game fades markers through it).
  void SetAlpha(float alpha) { color.a = alpha < 0 ? 0 : alpha; }
};

// The directional light of the scene (only the first enabled one is used).
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  ~Light() override;
  Color color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;  ///< [>=0]
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.6f;  ///< [0..1] how dark a full shadow is

  // The first enabled light of the active scene; null when none is.
  static Light* Main();

 private:
  friend class RenderSystem;
  void OnLifecycleEnable() override;
  void OnLifecycleDisable() override;
  RenderSystem* system_ = nullptr;
};

class ParticleSystem;
class CharacterPose;

// Per-scene lists of what the renderer draws and steps.
class RenderSystem : public SceneSystem {
 public:
  ~RenderSystem() override;
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  const std::vector<CharacterPose*>& poses() const { return poses_; }

  void Add(Renderer* r);
  void Remove(Renderer* r);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(CharacterPose* p);
  void Remove(CharacterPose* p);

  // The system of the component's scene (null for prototypes).
  static RenderSystem* Of(const Component& c);

 private:
  std::vector<Renderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  std::vector<CharacterPose*> poses_;
};

}  // namespace engine
