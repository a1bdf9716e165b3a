/*
 * Checks the core object layer: transform poses and versions, lookup, handles, scene membership,
 * random numbers and logging, plus the UTF-8 repair that log text goes through. Tests build small
 * hierarchies in a freshly reset engine and compare what the engine reports with values worked out
 * separately. Several of them fix the order of writes, reads and frames on purpose, because cached
 * poses and object lifetimes depend on it.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Utf8.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Objects : public ::testing::Test {
protected:
  void SetUp() override { Engine::Reset(); }
};

TEST_F(Objects, TransformsComposeWorldAndLocalPoses) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child");
  parent->transform()->SetPosition({1, 2, 3});
  parent->transform()->SetRotation(Quat::Euler(0, 90, 0));
  // Passing false keeps the child's local values, so its identity rotation now follows the parent.
  // Keeping the world pose instead would leave its forward at +Z and fail the check below.
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({0, 0, 1});
  // Parent faces +X after a 90 degree turn about Y: its forward is world +X.
  EXPECT_NEAR(child->transform()->position().x, 2.0f, 1e-5f);
  // Local (0, 0, 1) turned with the parent is (1, 0, 0); added to (1, 2, 3) it gives (2, 2, 3).
  EXPECT_NEAR(child->transform()->position().z, 3.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(child->transform()->forward(), Vector3(1, 0, 0)), 1.0f, 1e-5f);
  // Keeping the world pose while re-parenting.
  Vector3 before = child->transform()->position();
  child->transform()->SetParent(nullptr);
  EXPECT_NEAR(Vec3::Distance(child->transform()->position(), before), 0.0f, 1e-5f);
  EXPECT_NEAR(Vec3::Distance(parent->transform()->InverseTransformPoint(before), Vector3(0, 0, 1)), 0.0f, 1e-5f);
}

// World poses stay right however writes and reads interleave along a chain: a write to a node
// whose descendants are still dirty must not leave any of them stale, and a node read (made clean)
// between two writes above it must be dirtied again.
TEST_F(Objects, WorldPosesFollowInterleavedWritesAndReads) {
  Transform* chain[3];
  for (int i = 0; i < 3; ++i) {
    chain[i] = GameObject::Create("n" + std::to_string(i))->transform();
    if (i) chain[i]->SetParent(chain[i - 1], false);
    chain[i]->SetLocalPosition({0, 0, 1});
  }
  // Builds the pose from local values alone, multiplying translation and rotation from the root
  // down. It never asks for a world pose, so a stale one cannot slip into the expected value as
  // well.
  auto expected = [&](int depth) {
    Matrix4x4 m(1.0f);
    for (int i = 0; i <= depth; ++i)
      m = m * glm::translate(Matrix4x4(1.0f), chain[i]->localPosition()) * glm::mat4_cast(chain[i]->localRotation());
    // The last column of the matrix holds the translation, that is, the world position.
    return Vector3(m[3]);
  };
  struct Step {
    bool write;
    int node;
  } steps[] = {
      {false, 2},                           // everything clean
      {true, 0}, {false, 2},                // parent write re-dirties a clean child
      {true, 0}, {true, 0}, {false, 2},     // two writes before a read
      {true, 1}, {false, 1}, {true, 0}, {false, 2},  // middle clean, leaf still dirty, root write
      {true, 2}, {true, 0}, {false, 2},     // leaf already dirty by its own write, then root write
      {false, 0}, {true, 0}, {false, 1}, {true, 1}, {false, 2},
  };
  int n = 0;
  for (Step s : steps) {
    ++n;
    if (s.write) {
      // The step number goes into the offset and the angle, so that every write really changes the
      // pose: step 2 adds 2 to x and turns by 20 degrees.
      chain[s.node]->SetLocalPositionAndRotation(chain[s.node]->localPosition() + Vector3(float(n), 0, 0),
                                                 Quat::Euler(0, float(10 * n), 0) * chain[s.node]->localRotation());
    } else {
      // Reads go from the root down to the node and no further: a read of node 1 leaves the leaf
      // unread, which the later root write needs.
      for (int d = 0; d <= s.node; ++d)
        EXPECT_NEAR(Vec3::Distance(chain[d]->position(), expected(d)), 0.0f, 1e-4f) << "step " << n << " node " << d;
    }
  }
}

// Physics and agents compare pose versions to see that something else moved a body.
TEST_F(Objects, PoseVersionMovesWhenAnyAncestorMovesOrTheParentChanges) {
  auto* a = GameObject::Create("a")->transform();
  auto* b = GameObject::Create("b")->transform();
  auto* child = GameObject::Create("child")->transform();
  child->SetParent(a);
  child->SetLocalPosition({1, 0, 0});  // child dirty, not read since
  uint32_t seen = child->poseVersion();
  // The child is already dirty here. A write that stopped at dirty descendants without counting
  // would leave its version unchanged.
  a->SetLocalPosition({0, 5, 0});
  EXPECT_NE(child->poseVersion(), seen) << "parent moved while the child was still dirty";
  seen = child->poseVersion();
  for (int i = 0; i < 20; ++i) b->SetLocalPosition({float(i), 0, 0});  // b's version now far above a's
  child->SetParent(b);
  EXPECT_NE(child->poseVersion(), seen);
  seen = child->poseVersion();
  child->SetParent(a);  // back to the chain with the smaller count
  // It must rise, not merely differ: a version taken from the ancestors' counts could fall back to
  // a number seen before and hide the change of parent.
  EXPECT_GT(child->poseVersion(), seen);
}

TEST_F(Objects, LookRotationAndEulerAnglesRoundTrip) {
  struct Case {
    Vector3 euler;
  } cases[] = {{{0, 0, 0}}, {{0, 90, 0}}, {{30, 45, 0}}, {{10, 200, 5}}, {{0, 270, 0}}};
  for (auto c : cases) {
    Vector3 back = Quat::EulerAngles(Quat::Euler(c.euler));
    // Rotations are compared, not angles, because different Euler triples can describe the same
    // rotation.
    EXPECT_LT(Quat::Angle(Quat::Euler(back), Quat::Euler(c.euler)), 0.01f);
  }
  Quaternion q = Quat::LookRotation({-1, 0, 0});
  EXPECT_NEAR(Vec3::Distance(q * Vec3::forward, Vector3(-1, 0, 0)), 0.0f, 1e-5f);
  // Angles come back in the range from 0 up to 360, so facing -X reads as 270 and not -90.
  EXPECT_NEAR(Quat::EulerAngles(q).y, 270.0f, 1e-3f);
}

TEST_F(Objects, FindByNamePathAndTag) {
  auto* root = GameObject::Create("Canvas");
  auto* panel = GameObject::Create("Panel");
  panel->transform()->SetParent(root->transform());
  auto* button = GameObject::Create("Button");
  button->transform()->SetParent(panel->transform());
  button->tag = "Player";
  EXPECT_EQ(GameObject::Find("Canvas/Panel/Button"), button);
  // A bare name matches at any depth, not just among the roots.
  EXPECT_EQ(GameObject::Find("Button"), button);
  EXPECT_EQ(GameObject::FindWithTag("Player"), button);
  // The path is relative to the transform asked, so it leaves out Canvas itself.
  EXPECT_EQ(root->transform()->Find("Panel/Button"), button->transform());
  // Switching off the parent is enough to hide the button, whose own active flag is not touched.
  panel->SetActive(false);
  EXPECT_EQ(GameObject::Find("Button"), nullptr) << "inactive objects are not found";
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
  EXPECT_EQ(button->path(), "Canvas/Panel/Button");
}

TEST_F(Objects, HandlesOfDeadObjectsNeverRevive) {
  auto* a = GameObject::Create("a");
  Ref<GameObject> ra(a);
  World::Destroy(a);
  // Destruction is looked at after a whole frame, by when it has been carried out.
  Engine::Frame(0.01f);
  EXPECT_FALSE(ra);
  auto* b = GameObject::Create("b");  // may reuse a's slot
  EXPECT_FALSE(ra) << "a handle never points at a newer object in the same slot";
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(Objects, DontDestroyOnLoadKeepsTheObjectWhenTheSceneGoes) {
  Scene* first = World::activeScene();
  auto* keep = GameObject::Create("keep");
  auto* gone = GameObject::Create("gone");
  World::DontDestroyOnLoad(keep);
  Ref<GameObject> rk(keep), rg(gone);
  // From here on gone dangles and may be reached through rg alone; keep stays valid because it was
  // moved to another scene beforehand.
  World::UnloadSceneNow(first);
  EXPECT_TRUE(rk);
  EXPECT_FALSE(rg);
  EXPECT_EQ(keep->scene(), World::dontDestroyScene());
}

TEST_F(Objects, RandomRepeatsForASeedAndStaysInRange) {
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 5));
  Random::InitState(42);
  // Seeding again replays the same 20 values in the same order.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 5), a[size_t(i)]);
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(-3, 3);
    EXPECT_GE(v, -3);
    // The integer range leaves out its upper end, while the float range may return it.
    EXPECT_LT(v, 3);
    float f = Random::Range(0.5f, 1.5f);
    EXPECT_GE(f, 0.5f);
    EXPECT_LE(f, 1.5f);
  }
  // An empty integer range gives its lower bound.
  EXPECT_EQ(Random::Range(4, 4), 4);
}

TEST_F(Objects, LogCaptureSeesLevelsAndText) {
  LogCapture cap;
  Debug::Log("hello");
  Debug::LogWarning("careful");
  Debug::LogError("broken thing");
  EXPECT_EQ(cap.Count(LogLevel::Info, "hello"), 1);
  // Without a text, Count takes in every line of the level; with one, part of the line is enough,
  // as "broken" below shows.
  EXPECT_EQ(cap.Count(LogLevel::Warning), 1);
  EXPECT_EQ(cap.Count(LogLevel::Error, "broken"), 1);
}

TEST(Utf8, IllFormedBytesBecomeReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  // Each offending byte gives one replacement character, not each bad sequence: the cut-off E2 82
  // gives two and F4 90 80 80 gives four. The literal for the stray byte is split because the hex
  // escape would otherwise take in the b.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"plain ASCII", "abc", "abc"},
      {"accents and emoji", "caf\xC3\xA9 \xF0\x9F\x91\x8A", "caf\xC3\xA9 \xF0\x9F\x91\x8A"},
      {"a stray byte", "a\xFF" "b", "a" + R + "b"},
      {"a lone continuation byte", "\x80", R},
      {"a sequence cut short at the end", "ok\xE2\x82", "ok" + R + R},
      {"an overlong slash", "\xC0\xAF", R + R},
      {"a surrogate half", "\xED\xA0\x80", R + R + R},
      {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ValidUtf8(c.in), c.out) << c.what;
    // Text counts as valid exactly when repairing it changes nothing.
    EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out) << c.what;
  }
}

TEST_F(Objects, ALogLineThatIsNotUtf8ReachesSinksRepaired) {
  LogCapture cap;
  Debug::LogError("cannot open /tmp/prefs\xFF/prefs.sqlite");
  ASSERT_EQ(cap.lines().size(), 1u);
  // The single bad byte grows into the three bytes of U+FFFD, and the text on both sides is kept.
  EXPECT_EQ(cap.lines()[0].text, "cannot open /tmp/prefs\xEF\xBF\xBD/prefs.sqlite");
}

}  // namespace
