/*
 * Builds a complete test scene in code and hands back pointers to the parts a caller may want to
 * change. Small helpers create an object, hang it on a parent and give it a primitive mesh; the
 * mannequin and the scene are both assembled from them. Everything ends up under one "Dev" object,
 * so the scene can be handled through that root. Positions are local to the parent, which makes
 * the order from parent to child part of the construction.
 */
#include "engine/render/DevScene.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneEnvironment.h"
#include "engine/render/DevUserInterface.h"

namespace engine {
namespace {

// Creates an empty object; a null parent leaves it a root. The position is set after parenting, so
// it counts in the parent's space.
GameObject* Bone(const std::string& name, GameObject* parent, const Vector3& localPos) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  go->transform()->SetLocalPosition(localPos);
  return go;
}

// The mesh gets a child object of its own, because scale passes down the hierarchy: on the bone
// itself it would stretch the limbs attached below.
MeshRenderer* Shape(GameObject* bone, const char* mesh, const Vector3& localPos, const Vector3& scale,
                    const Color& color) {
  GameObject* go = Bone("Mesh", bone, localPos);
  go->transform()->SetLocalScale(scale);
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = mesh;
  mr->color = color;
  return mr;
}

// Unlike Shape, this scales the named object itself, so anything later parented to a prop takes on
// its scale.
MeshRenderer* Prop(GameObject* parent, const char* name, const char* mesh, const Vector3& pos, const Vector3& scale,
                   const Color& color) {
  GameObject* go = Bone(name, parent, pos);
  go->transform()->SetLocalScale(scale);
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = mesh;
  mr->color = color;
  return mr;
}

}  // namespace

// The bones stack up from the hips at 1.0 m: spine 1.12, chest 1.28, neck 1.64, head 1.72. With
// straight legs the foot bone would be at 1.0 - 0.06 - 0.43 - 0.42 = 0.09 m. Changing one offset
// moves every bone below it in the tree.
GameObject* BuildMannequin(const char* name, const Vector3& position, float yaw, const Color& color) {
  const Color skin{0.93f, 0.80f, 0.68f, 1}, dark{0.18f, 0.18f, 0.22f, 1};
  GameObject* root = Bone(name, nullptr, position);
  root->transform()->SetLocalEulerAngles({0, yaw, 0});
  GameObject* hips = Bone("Hips", root, {0, 1.0f, 0});
  Shape(hips, "box", {0, 0, 0}, {0.34f, 0.2f, 0.2f}, dark);
  GameObject* spine = Bone("Spine", hips, {0, 0.12f, 0});
  Shape(spine, "box", {0, 0.06f, 0}, {0.3f, 0.16f, 0.18f}, color);
  GameObject* chest = Bone("Chest", spine, {0, 0.16f, 0});
  Shape(chest, "box", {0, 0.16f, 0}, {0.44f, 0.34f, 0.24f}, color);
  GameObject* neck = Bone("Neck", chest, {0, 0.36f, 0});
  Shape(neck, "cylinder", {0, 0.03f, 0}, {0.1f, 0.05f, 0.1f}, skin);
  GameObject* head = Bone("Head", neck, {0, 0.08f, 0});
  Shape(head, "sphere", {0, 0.12f, 0.01f}, {0.25f, 0.28f, 0.26f}, skin);
  for (int side = 0; side < 2; ++side) {
    // Mirrors the sideways offsets and the roll: the upper arms start at x = -0.26 and +0.26 from
    // the chest (0.17 + 0.09).
    float s = side == 0 ? -1.0f : 1.0f;  // left is -X for a mannequin facing +Z
    const char* pre = side == 0 ? "Left" : "Right";
    auto named = [pre](const char* part) { return std::string(pre) + part; };
    GameObject* shoulder = Bone(named("Shoulder"), chest, {s * 0.17f, 0.3f, 0});
    GameObject* upperArm = Bone(named("UpperArm"), shoulder, {s * 0.09f, 0, 0});
    // A negative pitch swings a hanging limb forward. With the elbow's further -75 degrees the
    // forearm ends about 110 degrees from hanging, slightly above level, as in a guard.
    upperArm->transform()->SetLocalEulerAngles({-35, 0, s * 12});
    Shape(upperArm, "capsule", {0, -0.14f, 0}, {0.11f, 0.15f, 0.11f}, color);
    GameObject* lowerArm = Bone(named("LowerArm"), upperArm, {0, -0.29f, 0});
    lowerArm->transform()->SetLocalEulerAngles({-75, 0, 0});
    Shape(lowerArm, "capsule", {0, -0.13f, 0}, {0.09f, 0.14f, 0.09f}, skin);
    GameObject* hand = Bone(named("Hand"), lowerArm, {0, -0.28f, 0});
    Shape(hand, "sphere", {0, -0.03f, 0}, {0.11f, 0.11f, 0.11f}, skin);
    GameObject* upperLeg = Bone(named("UpperLeg"), hips, {s * 0.1f, -0.06f, 0});
    // The legs differ to give a stride: the left thigh goes 12 degrees forward, the right 8 back.
    upperLeg->transform()->SetLocalEulerAngles({side == 0 ? -12.0f : 8.0f, 0, s * 3});
    Shape(upperLeg, "capsule", {0, -0.21f, 0}, {0.15f, 0.22f, 0.15f}, dark);
    GameObject* lowerLeg = Bone(named("LowerLeg"), upperLeg, {0, -0.43f, 0});
    lowerLeg->transform()->SetLocalEulerAngles({side == 0 ? 10.0f : 4.0f, 0, 0});
    Shape(lowerLeg, "capsule", {0, -0.2f, 0}, {0.12f, 0.21f, 0.12f}, dark);
    GameObject* foot = Bone(named("Foot"), lowerLeg, {0, -0.42f, 0});
    Shape(foot, "box", {0, -0.03f, 0.05f}, {0.12f, 0.08f, 0.25f}, Color{0.1f, 0.1f, 0.1f, 1});
  }
  return root;
}

DevScene BuildDevScene(bool withUI) {
  DevScene d;
  d.root = GameObject::Create("Dev");

  // Look: sky, fog, ambient light.
  auto* env = d.root->AddComponent<SceneEnvironment>();
  env->ambientLight = {0.42f, 0.45f, 0.52f, 1};
  env->skyZenithColor = {0.20f, 0.40f, 0.78f, 1};
  env->skyHorizonColor = {0.74f, 0.82f, 0.90f, 1};
  env->skyGroundColor = {0.40f, 0.40f, 0.38f, 1};
  env->fog = true;
  env->fogMode = FogMode::Linear;
  // The same colour as the horizon, so distant ground fades into the sky without an edge.
  env->fogColor = env->skyHorizonColor;
  // The mannequins stand about 7 m from the camera and stay clear of the fog; linear fog is half
  // strength at 36 m.
  env->fogStartDistance = 12.0f;
  env->fogEndDistance = 60.0f;
  env->Apply();

  // Camera, looking over the mannequins along +Z.
  GameObject* cam = Bone("Main Camera", d.root, {0, 2.3f, -6.0f});
  // Camera::main() finds the camera by this tag.
  cam->tag = "MainCamera";
  // Over the 6.5 m to z = 0.5 the view drops 6.5 * tan(10.5 degrees) = 1.2 m, from 2.3 to 1.1.
  cam->transform()->SetLocalEulerAngles({10.5f, 0, 0});  // looking down at (0, 1.1, 0.5)
  d.camera = cam->AddComponent<Camera>();

  // The sun: from above, right and behind the camera, so shadows fall left and away.
  GameObject* sun = Bone("Sun", d.root, {0, 10, 0});
  sun->transform()->SetLocalEulerAngles({50, -60, 0});  // along (-0.56, -0.77, 0.32)
  d.sun = sun->AddComponent<Light>();
  d.sun->intensity = 1.05f;

  // Ground and props.
  d.ground = Prop(d.root, "Ground", "plane", {0, 0, 0}, {20, 1, 20}, {0.56f, 0.60f, 0.50f, 1});
  d.ground->castShadows = false;  // a floor shades nothing but itself
  Prop(d.root, "Crate", "box", {-4.2f, 0.5f, 3.0f}, {1, 1, 1}, {0.62f, 0.45f, 0.28f, 1});
  Prop(d.root, "Crate Small", "box", {-3.3f, 0.3f, 2.4f}, {0.6f, 0.6f, 0.6f}, {0.55f, 0.40f, 0.25f, 1})
      ->transform()
      ->SetLocalEulerAngles({0, 25, 0});
  Prop(d.root, "Pillar", "cylinder", {4.5f, 1.5f, 4.0f}, {0.7f, 1.5f, 0.7f}, {0.75f, 0.74f, 0.70f, 1});
  // Shares the pillar's x and z so that it sits on top. It is only an unlit mesh; no Light is
  // added, so it does not brighten its surroundings.
  auto* lamp = Prop(d.root, "Lamp", "sphere", {4.5f, 3.22f, 4.0f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.85f, 0.5f, 1});
  lamp->lit = false;
  lamp->castShadows = false;
  auto* glass = Prop(d.root, "Glass Ball", "sphere", {3.2f, 0.6f, 1.2f}, {1.2f, 1.2f, 1.2f}, {0.45f, 0.75f, 1.0f, 0.45f});
  // Goes with the colour's alpha of 0.45.
  glass->transparent = true;
  glass->emission = {0.05f, 0.08f, 0.12f, 1};

  // Three mannequins.
  d.mannequins.push_back(BuildMannequin("Red", {-2.2f, 0, 0.5f}, 160, {0.82f, 0.20f, 0.18f, 1}));
  d.mannequins.push_back(BuildMannequin("Blue", {0, 0, 0.8f}, 180, {0.20f, 0.38f, 0.85f, 1}));
  d.mannequins.push_back(BuildMannequin("Green", {2.2f, 0, 0.5f}, 200, {0.22f, 0.66f, 0.30f, 1}));
  // BuildMannequin makes root objects, so they are brought under "Dev" here.
  for (GameObject* m : d.mannequins) m->transform()->SetParent(d.root->transform());

  // Sparks: a burst half a second into every 1.5 s cycle, and a trickle between.
  GameObject* sparks = Bone("Sparks", d.root, {0.0f, 2.7f, 0.6f});
  auto* ps = sparks->AddComponent<ParticleSystem>();
  ps->duration = 1.5f;
  ps->looping = true;
  ps->startLifetime = 1.2f;
  ps->startSpeed = 2.2f;
  ps->startSize = 0.22f;
  ps->startColor = {1.0f, 0.55f, 0.15f, 1};
  ps->gravityModifier = 0.35f;
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->additive = false;
  // Well above the need: a 1.2 s life at 12 a second keeps about 14 alive, and a burst adds 40.
  // Bursts come 1.5 s apart, so one has died before the next.
  ps->maxParticles = 400;
  ps->emission.rateOverTime = 12.0f;
  ps->emission.bursts = {{0.5f, 40}};
  ps->shape.shapeType = ParticleShapeType::Sphere;
  ps->shape.radius = 0.15f;
  ps->sizeOverLifetime = {true, 1.0f, 0.2f};
  ps->colorOverLifetime = {true, Color::White(), {0.9f, 0.25f, 0.1f, 0.0f}};
  d.sparks = ps;

  // Made even without the canvas, so uiRoot is always set while canvas stays nullptr when withUI
  // is false.
  d.uiRoot = Bone("UI", d.root, {0, 0, 0});
  // canvas() is filled in by Awake, so this relies on AddComponent waking the component before it
  // returns.
  if (withUI) d.canvas = d.uiRoot->AddComponent<DevUserInterface>()->canvas();
  return d;
}

}  // namespace engine
