// Sparks and sound objects of landed punches: they come from the scene's pool filled when the
// fighters start, a copy handed out again replays at its new place, an exhausted pool recycles
// its oldest copy, and unloading the scene takes the pool with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/tDamageReceiver.h"
#include "character/tHealthController.h"
#include "character/tHitBox.h"
#include "character/tHitEffectPool.h"
#include "character/tHitEffects.h"
#include "character/tMeleeManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;
using Tarnell::tHealthController;
using namespace Tarnell::tMelee;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kSparks = "prefabs/character/HitSparks.json";
constexpr const char* kSound = "prefabs/character/SoundSource.json";

class HitEffects : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    Debug::SetEcho(false);
    Assets::Clear();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  }
  void TearDown() override {
    Engine::Reset();
    Time::Reset();
    Assets::Clear();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(kDt);
  }
  static GameObject* Prefab(const char* path) {
    std::string error;
    GameObject* p = Assets::LoadPrefab(path, error);
    EXPECT_TRUE(p) << error;
    return p;
  }

  /// A fighter at `at` facing +Z with a right fist (attack object, hit box, hit effects) 0.6 m ahead.
  static tHitEffects* Fighter(const Vector3& at, int poolCopies, float lifetime = 2.0f) {
    GameObject* go = GameObject::Create("Fighter");
    go->tag = "Enemy";
    go->transform()->SetPosition(at);
    GameObject* limb = GameObject::Create("RightLowerArm");
    limb->transform()->SetParent(go->transform(), false);
    limb->transform()->SetLocalPosition({0, 1.2f, 0.6f});
    auto* attack = limb->AddComponent<tMeleeAttackObject>();
    attack->attackObjectName = "RightLowerArm";
    GameObject* boxObject = GameObject::Create("HitBox");
    boxObject->transform()->SetParent(limb->transform(), false);
    boxObject->AddComponent<SphereCollider>()->SetRadius(0.15f);
    attack->hitBoxes.push_back(boxObject->AddComponent<tHitBox>());
    auto* fx = limb->AddComponent<tHitEffects>();
    fx->audioSource = kSound;
    fx->hitSounds = {nullptr};
    fx->hitParticles = {kSparks};
    fx->effectLifetime = lifetime;
    fx->poolCopies = poolCopies;
    auto* m = go->AddComponent<tMeleeManager>();
    m->hitProperties.hitDamageTags = {"Target"};
    m->Members.push_back({});
    m->Members.back().bodyPart = "RightLowerArm";
    return fx;
  }

  /// A target with health and a body capsule, in the fist's reach of a fighter at `at`.
  static tHealthController* Target(const Vector3& at) {
    GameObject* go = GameObject::Create("Target");
    go->tag = "Target";
    go->transform()->SetPosition(at + Vector3(0, 0, 1));
    go->AddComponent<CapsuleCollider>()->SetCenter({0, 0.9f, 0});
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    return go->AddComponent<tHealthController>();
  }

  /// One attack window of the fighter's fist touching the target: the contact lands a hit.
  static void Punch(tHitEffects* fx, tHealthController* target) {
    auto* m = fx->transform()->parent()->gameObject()->GetComponent<tMeleeManager>();
    auto* box = fx->GetComponent<tMeleeAttackObject>()->hitBoxes[0].get();
    m->SetActiveAttack("RightLowerArm", tAttackType::Unarmed, true, 0, 0, 0, false, false, 0, "");
    box->OnTriggerEnter(target->GetComponent<Collider>());
    m->SetActiveAttack("RightLowerArm", tAttackType::Unarmed, false, 0, 0, 0, false, false, 0, "");
  }

  /// The copies of `prefab` under the scene's pool, in the order they sit there.
  static std::vector<GameObject*> CopiesOf(tHitEffectPool* pool, const char* name) {
    std::vector<GameObject*> out;
    for (int i = 0; i < pool->transform()->childCount(); ++i)
      if (GameObject* c = pool->transform()->GetChild(i)->gameObject(); c->name.find(name) != std::string::npos)
        out.push_back(c);
    return out;
  }
  static std::vector<GameObject*> Showing(const std::vector<GameObject*>& copies) {
    std::vector<GameObject*> out;
    for (GameObject* c : copies)
      if (c->activeSelf()) out.push_back(c);
    return out;
  }
};

TEST_F(HitEffects, ALandedPunchShowsAPooledCopyThatReplaysFromItsStartAtTheNextHit) {
  tHitEffects* fx = Fighter({0, 0, 0}, 1, 0.5f);
  tHealthController* target = Target({0, 0, 0});
  Frames(2);  // started; the fresh copies have had their first frame
  tHitEffectPool* pool = tHitEffectPool::Of(fx->gameObject()->scene());
  GameObject* sparksPrefab = Prefab(kSparks);
  ASSERT_EQ(pool->Copies(sparksPrefab), 1);
  ASSERT_EQ(pool->Copies(Prefab(kSound)), 1);
  std::vector<GameObject*> sparks = CopiesOf(pool, "HitSparks");
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_TRUE(Showing(sparks).empty()) << "parked until a hit";
  const size_t objects = World::objects().size();

  Punch(fx, target);
  EXPECT_EQ(target->currentHealth(), 90);
  EXPECT_EQ(fx->particles, 1);
  EXPECT_EQ(fx->sounds, 1);
  GameObject* copy = sparks[0];
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_NEAR(Vec3::Distance(copy->transform()->position(), Vector3(0, 1.2f, 0.6f)), 0.0f, 1e-4f);
  Frames(1);
  auto* ps = copy->GetComponent<ParticleSystem>();
  ASSERT_FALSE(ps->emission.bursts.empty());
  const int burst = ps->emission.bursts[0].count;
  EXPECT_EQ(ps->particleCount(), burst) << "the burst of a fresh hit";
  Frames(40);  // past the lifetime: parked again
  EXPECT_FALSE(copy->activeSelf());

  // The fighter steps 3 m to the side and lands again: the same copy, at the new fist, from its start.
  fx->transform()->parent()->SetPosition({3, 0, 0});
  target->transform()->SetPosition({3, 0, 1});
  Frames(1);
  Punch(fx, target);
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_NEAR(Vec3::Distance(copy->transform()->position(), Vector3(3, 1.2f, 0.6f)), 0.0f, 1e-4f);
  Frames(1);
  EXPECT_LT(ps->time(), 2 * kDt);
  EXPECT_EQ(ps->particleCount(), burst);
  for (int i = 0; i < ps->particleCount(); ++i)
    EXPECT_LT(Vec3::Distance(ps->particles()[i].position, Vector3(3, 1.2f, 0.6f)), 0.5f) << "particle " << i;
  // The sound object went with the fist.
  GameObject* voice = CopiesOf(pool, "CharacterSound").at(0);
  EXPECT_NEAR(Vec3::Distance(voice->transform()->position(), Vector3(3, 1.2f, 0.6f)), 0.0f, 1e-4f);
  EXPECT_EQ(World::objects().size(), objects) << "nothing copied during play";
}

TEST_F(HitEffects, AnExhaustedPoolRecyclesItsOldestCopyAndNeverGrows) {
  tHitEffects* fx = Fighter({0, 0, 0}, 2, 2.0f);
  tHealthController* target = Target({0, 0, 0});
  Frames(2);
  tHitEffectPool* pool = tHitEffectPool::Of(fx->gameObject()->scene());
  std::vector<GameObject*> sparks = CopiesOf(pool, "HitSparks");
  ASSERT_EQ(sparks.size(), 2u);
  const size_t objects = World::objects().size();

  // Five punches 0.1 s apart, each while every earlier spark still shows.
  std::vector<GameObject*> handedOut;
  for (int i = 0; i < 5; ++i) {
    Punch(fx, target);
    for (GameObject* c : sparks)
      if (c->activeSelf() && c->GetComponent<ParticleSystem>()->time() == 0.0f) handedOut.push_back(c);
    Frames(6);
  }
  ASSERT_EQ(handedOut.size(), 5u);
  EXPECT_NE(handedOut[0], handedOut[1]);
  for (size_t i = 2; i < handedOut.size(); ++i) EXPECT_EQ(handedOut[i], handedOut[i - 2]) << "hit " << i;
  EXPECT_EQ(fx->particles, 5);
  EXPECT_EQ(Showing(sparks).size(), 2u);
  EXPECT_EQ(World::objects().size(), objects);

  // A copy destroyed from outside is made again when its turn comes, not lost or dereferenced.
  World::Destroy(sparks[1]);
  Frames(1);
  Punch(fx, target);
  Punch(fx, target);
  Frames(1);
  EXPECT_EQ(pool->Copies(Prefab(kSparks)), 2);
  EXPECT_EQ(CopiesOf(pool, "HitSparks").size(), 2u);
  EXPECT_EQ(fx->particles, 7);

  // However many fighters ask, one prefab keeps a small fixed number of copies.
  for (int i = 0; i < 12; ++i) Fighter({float(i), 0, 5}, 2);
  Frames(2);
  EXPECT_EQ(pool->Copies(Prefab(kSparks)), tHitEffectPool::kMaxCopies);
  EXPECT_EQ(int(CopiesOf(pool, "HitSparks").size()), tHitEffectPool::kMaxCopies);
}

TEST_F(HitEffects, UnloadingTheSceneTakesItsPoolAndCopiesAndTheNextSceneStartsItsOwn) {
  Scene* fight = World::CreateScene("Fight");
  World::SetActiveScene(fight);
  tHitEffects* fx = Fighter({0, 0, 0}, 3);
  tHealthController* target = Target({0, 0, 0});
  Frames(2);
  Punch(fx, target);
  Ref<tHitEffectPool> pool(tHitEffectPool::Of(fight));
  ASSERT_EQ(pool->Copies(Prefab(kSparks)), 3);

  World::UnloadSceneNow(fight);
  Frames(1);
  EXPECT_FALSE(pool);
  for (const auto& go : World::objects())
    EXPECT_TRUE(go->isTemplate() || go->IsDestroying() ||
                (go->name.find("HitSparks") == std::string::npos && go->name.find("HitEffectPool") == std::string::npos &&
                 go->name.find("CharacterSound") == std::string::npos))
        << go->name << " outlived its scene";

  Scene* next = World::CreateScene("Next");
  World::SetActiveScene(next);
  tHitEffects* fx2 = Fighter({0, 0, 0}, 1);
  tHealthController* target2 = Target({0, 0, 0});
  Frames(2);
  tHitEffectPool* fresh = tHitEffectPool::Of(next);
  EXPECT_EQ(fresh->Copies(Prefab(kSparks)), 1) << "nothing kept from the unloaded scene";
  Punch(fx2, target2);
  EXPECT_EQ(fx2->particles, 1);
  EXPECT_EQ(Showing(CopiesOf(fresh, "HitSparks")).size(), 1u);
}

}  // namespace
