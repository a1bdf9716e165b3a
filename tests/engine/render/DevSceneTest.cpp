// The developer scene exists twice, in code (BuildDevScene) and as content
// (content/scenes/dev/Dev.json, with a mannequin prefab): both must build the same scene.
#include <gtest/gtest.h>

#include <map>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DevScene.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

namespace {

// Holds copies, not pointers, because the snapshot of the first scene is compared after
// Engine::Reset has deleted its renderers.
struct Drawn {
  Matrix4x4 world;
  std::string mesh;
  Color color, emission;
  bool lit, transparent, castShadows;
};

// The object path is the key that pairs the two scenes. Renderers sharing a path would collapse
// into one entry, so paths must be unique for the size checks to count them all.
std::map<std::string, Drawn> Snapshot() {
  std::vector<MeshRenderer*> all;
  World::FindObjectsOfType(all);
  std::map<std::string, Drawn> out;
  for (MeshRenderer* r : all) {
    // The animated sparring mannequin exists only in content (it shows the animation pipeline).
    if (r->gameObject()->path().rfind("Dev/Sparring", 0) == 0) continue;
    out[r->gameObject()->path()] = {r->transform()->localToWorldMatrix(), r->mesh, r->color, r->emission, r->lit,
                                    r->transparent, r->castShadows};
  }
  return out;
}

TEST(DevScene, ContentBuildsTheSameSceneAsCode) {
  Engine::Reset();
  // Render settings are reset separately from the world; otherwise the fog set by one build could
  // pass for the fog of the other.
  RenderSettings::Reset();
  BuildDevScene();
  auto code = Snapshot();
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  // Everything needed from the first scene is copied out from here on, since the camera, sun and
  // particle system do not outlive the next Reset.
  Matrix4x4 codeView = cam->worldToCameraMatrix();
  Vector3 codeSun = Light::sun()->transform()->forward();
  float codeFogEnd = RenderSettings::fogEndDistance;
  ParticleSystem* codeSparks = World::FindObjectOfType<ParticleSystem>();
  int codeBurst = codeSparks->emission.bursts.at(0).count;
  // Counts every object, including those without a renderer, which the snapshot cannot see.
  size_t codeObjects = World::objects().size();

  Engine::Reset();
  RenderSettings::Reset();
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  std::string error;
  ASSERT_TRUE(SceneLoader::LoadInto("scenes/dev/Dev.json", World::activeScene(), error)) << error;
  auto content = Snapshot();

  // The fixed count of 3 * 17 + 6 = 57 also keeps two equally empty snapshots from passing as
  // equal.
  ASSERT_EQ(code.size(), 57u) << "three mannequins of 17 parts and six props";
  EXPECT_EQ(content.size(), code.size());
  for (const auto& [path, want] : code) {
    SCOPED_TRACE(path);
    auto it = content.find(path);
    ASSERT_NE(it, content.end());
    const Drawn& got = it->second;
    // Matrices get a tolerance because the two builds may round differently on the way to the same
    // pose, while colours and flags must match exactly.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(got.world[c][r], want.world[c][r], 1e-4f);
    EXPECT_EQ(got.mesh, want.mesh);
    EXPECT_EQ(got.color, want.color);
    EXPECT_EQ(got.emission, want.emission);
    EXPECT_EQ(got.lit, want.lit);
    EXPECT_EQ(got.transparent, want.transparent);
    EXPECT_EQ(got.castShadows, want.castShadows);
  }
  ASSERT_NE(Camera::main(), nullptr);
  Matrix4x4 view = Camera::main()->worldToCameraMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(view[c][r], codeView[c][r], 1e-4f);
  EXPECT_NEAR(glm::distance(Light::sun()->transform()->forward(), codeSun), 0, 1e-5f);
  EXPECT_EQ(RenderSettings::fogEndDistance, codeFogEnd);
  EXPECT_TRUE(RenderSettings::fog);
  ParticleSystem* sparks = World::FindObjectOfType<ParticleSystem>();
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(sparks->emission.bursts.at(0).count, codeBurst);
  EXPECT_EQ(sparks->simulationSpace, ParticleSimulationSpace::World);
  EXPECT_NE(GameObject::Find("Dev/UI/DevCanvas/Button"), nullptr);
  size_t sparring = 0;
  // rfind with position 0 matches only at the start of the path, and each match adds 1. The
  // sparring objects are then subtracted because the code scene has none.
  for (auto& o : World::objects()) sparring += o->path().rfind("Dev/Sparring", 0) == 0;
  EXPECT_EQ(World::objects().size() - sparring, codeObjects) << "the same objects, user interface included";
}

}  // namespace
