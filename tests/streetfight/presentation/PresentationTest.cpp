// The street-fight presentation: the animation bridge, the sound player, the level start and
// the small visual helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "streetfight/AudioPlayer.h"
#include "streetfight/EnemyAI.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/LevelInit.h"
#include "streetfight/PlayerCombat.h"
#include "streetfight/SimpleBlobShadow.h"
#include "streetfight/StateMachineFunctions.h"
#include "streetfight/TimeToLive.h"
#include "streetfight/UnitAnimator.h"

using namespace engine;

namespace {

// Length of a frame and of a physics step: 50 frames make one second in the frame counts below.
constexpr float kStep = 0.02f;

// The real controllers with their entry points counted instead of run (the bridge finds
// them by their type names and calls them through the operation table).
class CountingCombat : public PlayerCombat {
  COMPONENT(CountingCombat, PlayerCombat)
public:
  int ready = 0, hits = 0;
  // The life-cycle methods are emptied so that the controller neither looks for its references nor
  // acts; what remains is the counting.
  void Awake() override {}
  void Start() override {}
  void Update() override {}
  void FixedUpdate() override {}
  void Ready() { ++ready; }
  void CheckForHit() { ++hits; }
  // Puts this class's own Ready and CheckForHit into the operation table, so a call by name ends
  // at the counters.
  OPERATIONS(Ready, CheckForHit)
};

// A separate enemy twin lets a test see which of the two controller types the bridge asked.
class CountingEnemy : public EnemyAI {
  COMPONENT(CountingEnemy, EnemyAI)
public:
  int ready = 0, hits = 0;
  void Awake() override {}
  void Start() override {}
  void Update() override {}
  void FixedUpdate() override {}
  void Ready() { ++ready; }
  void CheckForHit() { ++hits; }
  OPERATIONS(Ready, CheckForHit)
};

}  // namespace

// The unnamed namespace is closed for the registrations and opened again after them; its class
// names stay visible in this source.
REGISTER_COMPONENT(CountingCombat)
REGISTER_COMPONENT(CountingEnemy)

namespace {

class Presentation : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    Time::fixedDeltaTime = kStep;
    Random::InitState(7);
    // This pointer is static, so a player registered by an earlier test must not be taken for the
    // current one.
    GlobalAudioPlayer::audioPlayer = nullptr;
  }
  void TearDown() override {
    Engine::Reset();
    // SetUp does not reset layer names, so names given by a test are removed here before the next
    // one.
    LayerMask::ResetNames();
  }
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Frame(kStep);
  }
  // A unit root with a graphics child carrying the bridge.
  UnitAnimator* MakeUnit(const char* name, const char* tag, GameObject** unitOut = nullptr) {
    GameObject* unit = GameObject::Create(name);
    // The tag has to be set, and the child attached, before the bridge is added: isplayer is
    // already settled right after AddComponent.
    unit->tag = tag;
    GameObject* gfx = GameObject::Create("Graphics");
    gfx->transform()->SetParent(unit->transform(), false);
    if (unitOut) *unitOut = unit;
    return gfx->AddComponent<UnitAnimator>();
  }
  static int CountNamed(const char* name) {
    int n = 0;
    for (auto& go : World::objects())
      if (go && go->name == name && go->activeInHierarchy()) ++n;  // parked copies wait unseen
    return n;
  }
};

// ---------------------------------------------------------------- the bridge

TEST_F(Presentation, AnimationEventsReachTheUnitsController) {
  struct Case {
    const char* tag;
    bool playerController, enemyController;
    int playerReady, playerHits, enemyReady, enemyHits;
    const char* log;  // expected line of Check4Hit, "" for none
  } cases[] = {
      {"Player", true, false, 1, 1, 0, 0, ""},
      {"Enemy", false, true, 0, 0, 1, 1, ""},
      // a unit tagged "Player" asks only the player's controller
      {"Player", false, true, 0, 0, 0, 0, "no player combat component found on gameObject 'Unit'."},
      {"Enemy", true, false, 0, 0, 0, 0, "no enemy AI component found on gameObject 'Unit'."},
      {"Untagged", false, false, 0, 0, 0, 0, "no enemy AI component found on gameObject 'Unit'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.playerController ? " +player" : "") + (c.enemyController ? " +enemy" : ""));
    // Clears the unit of the case before, so that one bridge and at most one controller exist.
    Engine::Reset();
    GameObject* unit = GameObject::Create("Unit");
    unit->tag = c.tag;
    auto* player = c.playerController ? unit->AddComponent<CountingCombat>() : nullptr;
    auto* enemy = c.enemyController ? unit->AddComponent<CountingEnemy>() : nullptr;
    GameObject* gfx = GameObject::Create("Graphics");
    gfx->transform()->SetParent(unit->transform(), false);
    auto* bridge = gfx->AddComponent<UnitAnimator>();
    EXPECT_EQ(bridge->isplayer, std::string(c.tag) == "Player");
    EXPECT_EQ(bridge->currentDirection, DIRECTION::Right);

    // Starts after the bridge is built, so the lines counted come from the two events alone.
    LogCapture log;
    // animation events arrive as by-name messages on the graphics object
    gfx->SendMessage("Ready");
    gfx->SendMessage("Check4Hit");
    if (player) {
      EXPECT_EQ(player->ready, c.playerReady);
      EXPECT_EQ(player->hits, c.playerHits);
    }
    if (enemy) {
      EXPECT_EQ(enemy->ready, c.enemyReady);
      EXPECT_EQ(enemy->hits, c.enemyHits);
    }
    if (*c.log) {
      ASSERT_EQ(log.lines().size(), 1u);  // Ready stays silent
      EXPECT_EQ(log.lines()[0].text, c.log);
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

TEST_F(Presentation, ControllerAddedAfterAMissedEventIsFoundLater) {
  GameObject* unit = nullptr;
  UnitAnimator* bridge = MakeUnit("Thug", "Enemy", &unit);
  LogCapture log;
  bridge->Check4Hit();
  EXPECT_EQ(log.Count(LogLevel::Info, "no enemy AI component found on gameObject 'Thug'."), 1);
  auto* enemy = unit->AddComponent<CountingEnemy>();
  // The failed lookup above is not remembered: the bridge searches again and finds the controller
  // added since.
  bridge->Check4Hit();
  bridge->Ready();
  EXPECT_EQ(enemy->hits, 1);
  EXPECT_EQ(enemy->ready, 1);
}

TEST_F(Presentation, LeavingANotifyingStateTellsTheBridgeReady) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Punch1", AnimatorControllerParameterType::Trigger);
  auto& layer = controller->AddLayer("Base");
  layer.AddState("Idle").AddTransition("Punch1").When("Punch1", AnimatorConditionMode::If);
  auto& punch = layer.AddState("Punch1");
  punch.AddBehaviour<StateMachineFunctions>()->NotifyAnimatorOnFinish = true;
  // An exit time with no condition: the state leaves by itself once its length has passed.
  punch.AddTransition("Idle").hasExitTime = true;
  auto& quiet = layer.AddState("Quiet");
  quiet.AddBehaviour<StateMachineFunctions>();  // not notifying
  quiet.AddTransition("Idle").hasExitTime = true;

  GameObject* unit = GameObject::Create("Hero");
  unit->tag = "Player";
  auto* combat = unit->AddComponent<CountingCombat>();
  GameObject* gfx = GameObject::Create("Graphics");
  gfx->transform()->SetParent(unit->transform(), false);
  auto* animator = gfx->AddComponent<Animator>();
  animator->runtimeAnimatorController = controller;
  auto* bridge = gfx->AddComponent<UnitAnimator>();
  // Lets the animator enter Idle first, since the Punch1 trigger leads out of that state alone.
  Run(2);

  bridge->SetAnimatorTrigger("Punch1");
  // 0.4 s into the 1 s state: a Ready now would mean it was sent on entry instead of on leaving.
  Run(20);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Punch1"));
  EXPECT_EQ(combat->ready, 0);
  Run(60);  // the empty state lasts 1 s, then goes back to Idle
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(combat->ready, 1);

  // No transition leads to Quiet, so it is played directly. 70 frames are 1.4 s, enough for it to
  // end; the count staying at 1 shows that a state without the flag tells nobody.
  animator->Play("Quiet");
  Run(70);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(combat->ready, 1);
}

TEST_F(Presentation, PushEasesFromTheForceToRestAlongTheFacing) {
  for (DIRECTION facing : {DIRECTION::Right, DIRECTION::Left}) {
    SCOPED_TRACE(int(facing));
    Engine::Reset();
    Physics::Reset();
    GameObject* unit = nullptr;
    UnitAnimator* bridge = MakeUnit("Unit", "Player", &unit);
    auto* body = unit->AddComponent<Rigidbody>();
    // With gravity off, a change of velocity comes from the push.
    body->SetUseGravity(false);
    Run(1);

    bridge->SetDirection(facing);
    bridge->AddForce(4.0f);
    const Vector3 untouched(0.0f, 0.0f, 5.0f);  // vertical 0: the push eases towards it
    std::vector<float> speeds;
    for (int frame = 0; frame < 20; ++frame) {  // one push step every other frame
      // The marker is written before each frame. If it survives, the push was idle in that frame;
      // otherwise v is the speed it set, which goes into speeds.
      body->SetVelocity(untouched);  // what the push leaves alone stays this
      Run(1);
      Vector3 v = body->velocity();
      if (v == untouched) continue;
      EXPECT_FLOAT_EQ(v.y, 0.0f);
      EXPECT_FLOAT_EQ(v.z, 0.0f);
      speeds.push_back(v.x);
    }
    // t takes the values 0, 0.16, 0.32, 0.48, 0.64, 0.80 and 0.96; the next would be 1.12, past
    // the end. At one push every other frame, seven fit well into the 20 frames.
    ASSERT_EQ(speeds.size(), 7u);  // t advances 8 x 0.02 per physics step
    const float sign = facing == DIRECTION::Right ? -1.0f : 1.0f;  // Right faces world -X
    EXPECT_FLOAT_EQ(speeds.front(), sign * 4.0f);
    for (size_t i = 1; i < speeds.size(); ++i) EXPECT_LT(std::fabs(speeds[i]), std::fabs(speeds[i - 1]));
    // A straight line from 4 to 0 would still give 0.16 at t = 0.96, so this bound also demands a
    // curve that flattens towards the end.
    EXPECT_NEAR(speeds.back(), 0.0f, 0.05f);
    EXPECT_GT(speeds.back() * sign, 0.0f);
  }
}

TEST_F(Presentation, DeathBlinkHidesTheUnitForTwoSecondsAfterTheDelayAndDestroysIt) {
  GameObject* unit = nullptr;
  UnitAnimator* bridge = MakeUnit("Thug", "Enemy", &unit);
  GameObject* body = GameObject::Create("Body");
  // One renderer sits on the bridge's own object and one on a child, as the blink has to reach
  // both and keep them in step.
  body->transform()->SetParent(bridge->transform(), false);
  std::vector<MeshRenderer*> renderers = {body->AddComponent<MeshRenderer>(),
                                          bridge->gameObject()->AddComponent<MeshRenderer>()};
  // This reference turns false when the unit is destroyed, which the raw pointer could not tell.
  Ref<GameObject> alive(unit);
  bridge->StartRoutine(bridge->FlickerRoutine(2.0f));

  Run(99);  // 1.98 s: the delay, nothing blinks yet
  for (auto* r : renderers) EXPECT_TRUE(r->enabled());
  int hiddenFrames = 0, shownFrames = 0;
  for (int frame = 0; frame < 98; ++frame) {  // up to 3.94 s
    Run(1);
    ASSERT_TRUE(alive);
    EXPECT_EQ(renderers[0]->enabled(), renderers[1]->enabled());
    (renderers[0]->enabled() ? shownFrames : hiddenFrames)++;
  }
  // Out of 98 frames both counts must pass 20, which rules out a unit that just vanishes or just
  // stays visible.
  EXPECT_GT(hiddenFrames, 20);
  EXPECT_GT(shownFrames, 20);
  // 99 + 98 + 8 = 205 frames, 4.1 s: the 2 s delay and the 2 s of blinking are over.
  Run(8);  // past 4 s
  EXPECT_FALSE(alive);
}

TEST_F(Presentation, DeathBlinkWithoutRenderersDestroysTheUnitRightAfterTheDelay) {
  GameObject* unit = nullptr;
  UnitAnimator* bridge = MakeUnit("Thug", "Enemy", &unit);
  Ref<GameObject> alive(unit);
  bridge->StartRoutine(bridge->FlickerRoutine(2.0f));
  Run(99);
  EXPECT_TRUE(alive);
  // 101 frames are 2.02 s. With nothing to blink, the unit is gone here instead of at 4 s.
  Run(2);
  EXPECT_FALSE(alive);
}

TEST_F(Presentation, EffectsAppearAtTheirHeightsAboveTheBridge) {
  GameObject* effect = GameObject::Create("Spark");
  GameObject* unit = nullptr;
  UnitAnimator* bridge = MakeUnit("Hero", "Player", &unit);
  // x and z differ from zero, so a copy made at the origin would fail; the expected y is the
  // height alone, as the unit stands at 0.
  unit->transform()->SetPosition(Vector3(3, 0, 1));
  bridge->HitEffect = effect;
  bridge->DefendEffect = effect;
  bridge->DustEffectLand = effect;
  struct Case {
    void (UnitAnimator::*show)();
    float height;
  } cases[] = {{&UnitAnimator::ShowHitEffect, 1.6f},
               {&UnitAnimator::ShowDefendEffect, 1.3f},
               {&UnitAnimator::ShowDustEffectLand, 0.13f}};
  for (const Case& c : cases) {
    size_t before = World::objects().size();
    (bridge->*c.show)();
    ASSERT_EQ(World::objects().size(), before + 1);
    // New objects go to the end of the list, so the last one is the copy just made.
    GameObject* copy = World::objects().back().get();
    EXPECT_EQ(copy->transform()->position(), Vector3(3, c.height, 1));
  }
  size_t before = World::objects().size();
  bridge->ShowDustEffectJump();  // no template: nothing
  EXPECT_EQ(World::objects().size(), before);
}

// ---------------------------------------------------------------- sound

class Sound : public Presentation {
protected:
  void SetUp() override {
    // Must run first: it resets the engine and would remove the objects made below.
    Presentation::SetUp();
    clip = Assets::Load<AudioClip>("sounds/Break.wav");  // 0.7 s
    ASSERT_TRUE(clip);
    GameObject* go = GameObject::Create("AudioPlayer");
    source = go->AddComponent<AudioSource>();
    source->outputAudioMixerGroup = "SFX";
    player = go->AddComponent<Kelbrawl::AudioPlayer>();
    player->sfxVolume = 0.5f;
    Kelbrawl::AudioItem first;
    first.name = "Punch";
    first.volume = 0.4f;
    first.MinTimeBetweenCall = 0.2f;
    first.clip = {clip};
    // A second item of the same name, without a minimum time and twice as loud: tests use the
    // difference to see which item acted. Index 0 is the throttled one.
    Kelbrawl::AudioItem second = first;
    second.volume = 0.8f;
    second.MinTimeBetweenCall = 0.0f;
    player->AudioList = {first, second};
  }
  std::shared_ptr<AudioClip> clip;
  AudioSource* source = nullptr;
  Kelbrawl::AudioPlayer* player = nullptr;
};

TEST_F(Sound, PlayerRegistersItselfAndTakesItsSource) {
  EXPECT_EQ(GlobalAudioPlayer::audioPlayer.get(), player);
  EXPECT_EQ(player->source.get(), source);
}

TEST_F(Sound, FlatPlayPlaysEveryItemOfTheName) {
  LogCapture log;
  GlobalAudioPlayer::PlaySFX("Punch");
  GlobalAudioPlayer::PlaySFX("Punch");  // the minimum time is for positional plays only
  EXPECT_TRUE(source->isPlaying());
  // 0.5 x 0.8 = 0.4; had the first item been the last to act, it would be 0.2.
  EXPECT_FLOAT_EQ(source->volume, 0.5f * 0.8f);  // the later item set it last
  EXPECT_EQ(log.Count(LogLevel::Info, "no sfx found"), 0);
}

TEST_F(Sound, PositionalPlaysMakeOneObjectPerItemAndAreThrottledAsAWhole) {
  LogCapture log;
  Run(5);
  GlobalAudioPlayer::PlaySFXAtPosition("Punch", Vector3(1, 2, 3));
  ASSERT_EQ(CountNamed("Punch"), 2);
  for (auto& go : World::objects()) {
    if (go->name != "Punch") continue;
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(go->transform()->parent(), player->transform());  // the player's root
    auto* s = go->GetComponent<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->clip, clip);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(s->minDistance, 4.0f);
    EXPECT_EQ(s->outputAudioMixerGroup, "SFX");
    auto* ttl = go->GetComponent<TimeToLive>();
    ASSERT_TRUE(ttl);
    EXPECT_FLOAT_EQ(ttl->LifeTime, clip->length());
  }
  Run(5);  // 0.1 s later the first item holds the whole call back, the second one too
  GlobalAudioPlayer::PlaySFXAtPosition("Punch", Vector3(0.0f));
  EXPECT_EQ(CountNamed("Punch"), 2);
  // 11 frames since the first play, so 0.2 s have passed and both items play again, next to the
  // two objects still sounding.
  Run(6);  // 0.22 s after the first play
  GlobalAudioPlayer::PlaySFXAtPosition("Punch", Vector3(0.0f));
  EXPECT_EQ(CountNamed("Punch"), 4);
  EXPECT_EQ(log.Count(LogLevel::Info, "no sfx found"), 0);
  // each object removes itself when its clip has played
  Run(int(clip->length() / kStep) + 3);
  EXPECT_EQ(CountNamed("Punch"), 0);
  // and later plays reuse those objects instead of making new ones
  size_t objects = World::objects().size();
  // The finished objects are still in the world but inactive, which is why CountNamed gave 0;
  // waking two of them leaves the object count unchanged.
  GlobalAudioPlayer::PlaySFXAtPosition("Punch", Vector3(0.0f));
  EXPECT_EQ(CountNamed("Punch"), 2);
  EXPECT_EQ(World::objects().size(), objects);
  Run(int(clip->length() / kStep) + 3);
  EXPECT_EQ(CountNamed("Punch"), 0) << "a reused object removes itself again";
}

TEST_F(Sound, LoopingSoundObjectsStayWithTheirParent) {
  // Item 1 loops and item 0 does not, so after one clip length the count falls from 2 to 1.
  player->AudioList[1].loop = true;
  GameObject* parent = GameObject::Create("Crate");
  GlobalAudioPlayer::PlaySFXAtPosition("Punch", Vector3(0.0f), parent->transform());
  ASSERT_EQ(CountNamed("Punch"), 2);
  Run(int(clip->length() / kStep) + 3);
  EXPECT_EQ(CountNamed("Punch"), 1);
  // The looping object has no end of its own; it goes with the parent it hangs on.
  World::Destroy(parent);
  Run(1);
  EXPECT_EQ(CountNamed("Punch"), 0);
}

TEST_F(Sound, UnknownAndEmptyNames) {
  LogCapture log;
  GlobalAudioPlayer::PlaySFX("");
  GlobalAudioPlayer::PlaySFXAtPosition("", Vector3(0.0f));
  EXPECT_TRUE(log.lines().empty());
  GlobalAudioPlayer::PlaySFX("Kick");
  GlobalAudioPlayer::PlaySFXAtPosition("Kick", Vector3(0.0f));
  // An empty name is silent, while an unknown one is logged by both calls, hence 2.
  EXPECT_EQ(log.Count(LogLevel::Info, "no sfx found with name: Kick"), 2);
  EXPECT_EQ(CountNamed("Kick"), 0);
  log.Clear();
  player->AudioList[0].clip.clear();  // an item without clips plays nothing and is no error
  player->AudioList[1].clip.clear();
  GlobalAudioPlayer::PlaySFX("Punch");
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Info, "no sfx found"), 0);
}

TEST_F(Sound, FrontDoesNothingWithoutALivePlayer) {
  // Destroying the player empties the static reference, and the front calls below then return
  // without a new object or a log line.
  World::Destroy(player->gameObject());
  Run(1);
  LogCapture log;
  size_t before = World::objects().size();
  GlobalAudioPlayer::PlaySFX("Punch");
  GlobalAudioPlayer::PlaySFXAtPosition("Punch", Vector3(0.0f));
  GlobalAudioPlayer::PlayMusic("Punch");
  EXPECT_EQ(World::objects().size(), before);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Sound, MusicLoopsTheFirstClipAndIsCreatedEvenForAnUnknownName) {
  player->musicVolume = 0.5f;
  GlobalAudioPlayer::PlayMusic("Punch");
  GlobalAudioPlayer::PlayMusic("Nothing");
  std::vector<AudioSource*> music;
  for (auto& go : World::objects())
    if (go->name == "Music") music.push_back(go->GetComponent<AudioSource>());
  // The list keeps creation order, so music[0] belongs to the known name and music[1] to the
  // unknown one, which got an object but stays silent.
  ASSERT_EQ(music.size(), 2u);
  EXPECT_TRUE(music[0]->isPlaying());
  EXPECT_TRUE(music[0]->loop);
  // Both items match the name and the later one sets the volume: 0.8 x 0.5 = 0.4.
  EXPECT_FLOAT_EQ(music[0]->volume, 0.8f * 0.5f);
  EXPECT_FALSE(music[1]->isPlaying());
}

// ---------------------------------------------------------------- level start

TEST_F(Presentation, LevelInitCreatesTheAudioPlayerAndStartsTheMusicASecondLater) {
  GameObject* level = GameObject::Create("Level");
  auto* init = level->AddComponent<LevelInit>();
  (void)init;
  // Awake already ran with the defaults: nothing is created
  EXPECT_FALSE(World::FindObjectOfType<Kelbrawl::AudioPlayer>());

  GameObject* level2 = GameObject::Create("Level2");
  // Awake runs when the component is added to an active object. Keeping the object inactive leaves
  // time to set createAudioPlayer; SetActive(true) then runs Awake with it.
  level2->SetActive(false);
  auto* init2 = level2->AddComponent<LevelInit>();
  init2->createAudioPlayer = true;
  level2->SetActive(true);
  ASSERT_TRUE(init2->settings);
  EXPECT_FLOAT_EQ(Time::timeScale, init2->settings->timeScale);
  ASSERT_TRUE(init2->audioplayer);
  auto* player = init2->audioplayer->GetComponent<Kelbrawl::AudioPlayer>();
  ASSERT_TRUE(player);
  EXPECT_EQ(GlobalAudioPlayer::audioPlayer.get(), player);
  EXPECT_FLOAT_EQ(player->musicVolume, init2->settings->MusicVolume);
  EXPECT_FLOAT_EQ(player->sfxVolume, init2->settings->SFXVolume);

  // 49 frames are 0.98 s and 51 are 1.02 s, so the start has to fall at one second.
  Run(49);
  EXPECT_EQ(CountNamed("Music"), 0);
  Run(2);
  ASSERT_EQ(CountNamed("Music"), 1);
  GameObject* music = GameObject::Find("Music");
  ASSERT_TRUE(music);
  auto* s = music->GetComponent<AudioSource>();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(s->loop);
  EXPECT_EQ(s->clip, Assets::Load<AudioClip>("sounds/Music.wav"));

  // a second level start finds the player and creates nothing, so no music either
  GameObject* level3 = GameObject::Create("Level3");
  level3->SetActive(false);
  auto* init3 = level3->AddComponent<LevelInit>();
  init3->createAudioPlayer = true;
  level3->SetActive(true);
  EXPECT_FALSE(init3->audioplayer);
  // 1.5 s, longer than the one-second delay, so music from this level would have shown up by now.
  Run(75);
  EXPECT_EQ(CountNamed("Music"), 1);
  EXPECT_EQ(World::FindObjectOfType<Kelbrawl::AudioPlayer>(), player);
}

// ---------------------------------------------------------------- shadow

TEST_F(Presentation, BlobShadowGrowsWithTheBoneHeightAndHidesWithoutGround) {
  LayerMask::SetLayerName(8, "Ground");
  GameObject* ground = GameObject::Create("Ground");
  ground->layer = 8;
  // Puts the top of the 1 high box at y = 0, so the bone's y is its height above the ground.
  ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->SetSize(Vector3(20, 1, 20));
  GameObject* bone = GameObject::Create("Hips");
  GameObject* shadowGo = GameObject::Create("Shadow");
  auto* disc = shadowGo->AddComponent<MeshRenderer>();
  auto* shadow = shadowGo->AddComponent<SimpleBlobShadow>();
  shadow->FollowBone = bone->transform();
  shadow->GroundLayerMask = LayerMask::GetMask({"Ground"});

  // The scale is 1 plus half the height: 9.5 gives 1 + 4.75 = 5.75. Ground is found at 9.5 and not
  // at 10.5, and the box ends at x = 10, far short of the bone at 40.
  struct Case {
    Vector3 bone;
    bool shown;
    float scale;
  } cases[] = {
      {{2, 1, 1}, true, 1.5f},
      {{2, 0.01f, 1}, true, 1.005f},
      {{2, 9.5f, 1}, true, 5.75f},
      {{2, 10.5f, 1}, false, 0},  // ground beyond the ray
      {{40, 1, 1}, false, 0},     // off the ground
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bone.x + c.bone.y);
    bone->transform()->SetPosition(c.bone);
    Run(1);
    EXPECT_EQ(disc->enabled(), c.shown);
    if (!c.shown) continue;
    EXPECT_NEAR(shadowGo->transform()->position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(shadowGo->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(shadowGo->transform()->localScale().x, c.scale, 1e-4f);
    EXPECT_NEAR(shadowGo->transform()->localScale().z, c.scale, 1e-4f);
  }
}

}  // namespace

// ---------------------------------------------------------------- authored fighters

namespace {

TEST_F(Presentation, FightersAndEffectsLoadAndPlayWithoutComplaints) {
  LayerMask::SetLayerName(8, "Player");
  LayerMask::SetLayerName(9, "Enemy");
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->SetSize(Vector3(40, 1, 10));
  const char* prefabs[] = {"Player", "EnemyThug", "EnemyBrute", "EnemyPunk",
                           "HitEffect", "DefendEffect", "DustEffectLand", "DustEffectJump"};
  const char* triggers[] = {"Punch1", "Kick3", "Hit2", "KnockDown_Up", "KnockDown_Down", "StandUp", "WeaponAttack"};
  // Starts before the prefabs load, so complaints during loading count as well.
  LogCapture log;
  float x = -6;
  std::vector<UnitAnimator*> bridges;
  for (const char* name : prefabs) {
    SCOPED_TRACE(name);
    std::string error;
    GameObject* model = Assets::LoadPrefab(std::string("prefabs/streetfight/") + name + ".json", error);
    ASSERT_TRUE(model) << error;
    // x grows before use, so the eight copies stand at -4.5, -3 and so on up to 6, 1.5 apart on
    // the 40 wide ground.
    GameObject* copy = Instantiate(model, Vector3(x += 1.5f, 0, 0), Quat::identity());
    // The four effects have no bridge and are just instantiated; the four fighters are collected.
    if (auto* bridge = copy->GetComponentInChildren<UnitAnimator>()) {
      ASSERT_TRUE(bridge->animator);
      EXPECT_TRUE(bridge->HitEffect);
      EXPECT_EQ(bridge->isplayer, copy->CompareTag("Player"));
      bridges.push_back(bridge);
    }
  }
  ASSERT_EQ(bridges.size(), 4u);
  for (int frame = 0; frame < 60; ++frame) {
    // Frames 0, 8 and so on to 56 give eight triggers: the seven of the list in turn, then the
    // first again.
    if (frame % 8 == 0)
      for (auto* b : bridges) b->SetAnimatorTrigger(triggers[(frame / 8) % std::size(triggers)]);
    for (auto* b : bridges) b->SetAnimatorFloat("MovementSpeed", frame < 30 ? 2.0f : 0.0f);
    Run(1);
  }
  // The fighters' roots must still be on the ground, whose top is at y = 0.
  for (auto* b : bridges) EXPECT_NEAR(b->transform()->parent()->position().y, 0.0f, 0.1f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // The counts above say how many lines were wrong; this names them.
  for (auto& line : log.lines())
    if (line.level != LogLevel::Info) ADD_FAILURE() << line.text;
}

}  // namespace
