#pragma once
/// The developer scene: a lit, shadowed ground under a sky gradient with fog, three mannequins
/// made of primitives on humanoid bones, a few props, a looping spark burst, and the user
/// interface's developer canvas (a text label, a slider, a button and a joystick-sized image,
/// see engine/ui/DevUI.h). The render test, the benchmark and `brawler --scene dev` draw it;
/// content/scenes/dev/Dev.json is the same scene as content.
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

struct DevScene {
  GameObject* root = nullptr;  ///< "Dev"
  Camera* camera = nullptr;    ///< tagged "MainCamera"
  Light* sun = nullptr;
  MeshRenderer* ground = nullptr;
  std::vector<GameObject*> mannequins;  ///< their roots (bones: Hips, Spine, Chest, Head ...)
  ParticleSystem* sparks = nullptr;
  /// "Dev/UI": holds the developer canvas ("Dev/UI/DevCanvas").
  GameObject* uiRoot = nullptr;
  GameObject* canvas = nullptr;
};

/// Builds the developer scene into the active scene; `withUI` false leaves the canvas out.
DevScene BuildDevScene(bool withUI = true);

/// One mannequin: a humanoid bone tree with primitive meshes, facing `yaw` degrees.
GameObject* BuildMannequin(const char* name, const Vector3& position, float yaw, const Color& color);

}  // namespace engine
