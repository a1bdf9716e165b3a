/*
 * Loads scenes and prefabs from JSON and checks the resulting objects, the text of each refusal
 * and the behaviour of copies. The fixture empties the world and the loaded assets and points
 * Content at the test data. Faulty input is written to temporary files there, loaded through
 * SceneLoader and removed after the case. The good path uses a scene and a prefab kept in that
 * folder, whose Fighter component has a field of each kind under test. Copies made with
 * Instantiate are then compared with their originals.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Fixtures.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/JsonFields.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

using namespace engine;
using fixtures::Fighter;

// Scene files name components by a string such as "Fighter", so the type has to be registered
// before a scene can use it. The macros stand outside the unnamed namespace, at global scope.
REGISTER_COMPONENT(fixtures::Fighter)
REGISTER_ASSET(fixtures::Tuning)

namespace {

class ContentLoad : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    // Loaded assets are shared between loads, so they are dropped here to make each case read its
    // files anew.
    Assets::Clear();
    // Relative paths in the cases and in the JSON, such as scenes/Good.json, are looked up under
    // this folder.
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/tests/engine/content/data");
  }
  // Writes a scene file into a temporary content folder and returns its relative path.
  std::string Write(const std::string& text) {
    // The counter lives as long as the process, so each call gets a file name of its own and no
    // path is loaded twice with different text.
    static int n = 0;
    std::string rel = "scenes/tmp" + std::to_string(++n) + ".json";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the loader opens the file.
    std::ofstream(Content::PathOf(rel)) << text;
    written_.push_back(Content::PathOf(rel));
    return rel;
  }
  // Runs after a failed assertion too, so the data folder does not fill up with leftover scenes.
  void TearDown() override {
    for (auto& f : written_) std::filesystem::remove(f);
  }
  // Full paths of the files to delete. A case that writes a file without going through Write()
  // must add it here itself, as the prefab cycle case does.
  std::vector<std::string> written_;
};

TEST_F(ContentLoad, EveryFieldKindLoadsAndReferencesResolve) {
  std::string error;
  ASSERT_TRUE(SceneLoader::LoadInto("scenes/Good.json", World::activeScene(), error)) << error;
  GameObject* hero = GameObject::Find("Hero");
  GameObject* grunt = GameObject::Find("Grunt1");
  ASSERT_TRUE(hero && grunt);
  auto* f = hero->GetComponent<Fighter>();
  // awakeHp records the hp that Awake saw, so equal values prove that the fields were filled in
  // first.
  EXPECT_EQ(f->hp, 30);
  EXPECT_EQ(f->awakeHp, 30) << "fields are set before Awake";
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_TRUE(f->boss);
  EXPECT_EQ(f->title, "Hero");
  EXPECT_EQ(f->offset, Vector3(0, 1, 0));
  // Alpha is authored as one of 256 steps: 128 / 255 is about 0.502, not exactly one half.
  EXPECT_NEAR(f->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(f->mood, fixtures::Mood::Angry);
  EXPECT_EQ(f->target.get(), grunt);
  EXPECT_EQ(f->rival.get(), grunt->GetComponent<Fighter>()) << "an object id in a component field finds the component";
  ASSERT_EQ(f->hits.size(), 2u);
  EXPECT_EQ(f->hits[0].name, "jab") << "record defaults stay where content is silent";
  EXPECT_EQ(f->hits[1].name, "hook");
  ASSERT_TRUE(f->tuning);
  EXPECT_FLOAT_EQ(f->tuning->speed, 4.5f);
  EXPECT_EQ(f->tuning->names, (std::vector<std::string>{"Rex", "Ivo"}));
  ASSERT_TRUE(f->effect);
  // The effect field points at a template, not at an object that lives in the scene.
  EXPECT_TRUE(f->effect->isTemplate());
  EXPECT_EQ(hero->layer, 5);
  EXPECT_EQ(hero->tag, "Player");
  // The hero was authored turned to face +x, so this checks the rotation. The next line finds a
  // child by name although it is inactive.
  EXPECT_NEAR(hero->transform()->forward().x, 1.0f, 1e-5f);
  EXPECT_FALSE(hero->transform()->Find("Off")->gameObject()->activeSelf());

  // The prefab instance: its own references stay inside the copy, overrides win.
  auto* g = grunt->GetComponent<Fighter>();
  // The scene overrides the prefab's own hp, which is 20 as the copy test below shows.
  EXPECT_EQ(g->hp, 25);
  EXPECT_EQ(g->target.get(), grunt->transform()->Find("Body/Hand")->gameObject());
  EXPECT_EQ(g->rival.get(), g);
  EXPECT_EQ(grunt->tag, "Enemy");
  EXPECT_EQ(grunt->transform()->position(), Vector3(5, 0, 0));

  // Authored listeners call operations with their argument.
  f->onHit.Invoke();
  EXPECT_EQ(g->pings, 3);
  EXPECT_EQ(f->pings, 1);
}

// `inner` wrapped in `levels` arrays.
std::string Nested(int levels, const std::string& inner = "1") {
  // Nested(2) gives [[1]]. The text grows by two bytes per level, so 65000 levels make about 130
  // KB.
  return std::string(size_t(levels), '[') + inner + std::string(size_t(levels), ']');
}

TEST_F(ContentLoad, FaultsNameFileObjectAndFieldAndLeaveNothingBehind) {
  // Puts the given fields into one Fighter on an object named A, so the faults of these rows begin
  // with "/A Fighter.". The text must be whole "key": value pairs, since the closing brackets are
  // added after it.
  auto fighter = [](const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Fighter", )" + fields + "}]}]}";
  };
  // `message` is a part of the expected error, not the whole of it. Objects are named by their
  // path from the root, so B inside A is /A/B; a prefab child without a name goes by its file
  // name, as in /A/Good. The number rows lie just outside their types: 3000000000 is above the
  // largest int, and 1e39 is above the largest float, about 3.4e38. The nested rows put arrays
  // into a string field, yet the depth is what gets reported, so depth is judged before type.
  struct Case {
    std::string scene;
    std::string message;
  } cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Fighter", "hp": "x"}]}]})",
       "/A Fighter.hp: expected integer, got \"x\""},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Fighter", "speed": [1]}]}]}]})",
       "/A/B Fighter.speed: expected number, got [1]"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "/A Nope: unknown component type"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Fighter", "hpp": 1}]}]})", "/A Fighter.hpp: unknown field"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Fighter", "target": "ghost"}]}]})",
       "/A Fighter.target: no object with id \"ghost\" in this file"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Fighter", "hits": [{"damage": true}]}]}]})",
       "/A Fighter.hits[0].damage: expected number, got true"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Fighter", "tuning": "resources/None.json"}]}]})",
       "/A Fighter.tuning: content/resources/None.json: cannot open file"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Fighter", "mood": "Furious"}]}]})",
       "/A Fighter.mood: expected one of \"Calm\", \"Angry\" or an integer, got \"Furious\""},
      {R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "/A layer: unknown layer \"Nowhere\""},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "/A \"colour\": unknown object key"},
      {R"({"objects": [{"prefab": "prefabs/Grunt.json", "overrides": {"Body": {"Fighter.hp": 1}}}]})",
       "/Grunt/Body Fighter: no such component to override"},
      {R"({"objects": [{"name": "A"}, )", "syntax error at line 1"},
      // Numbers must fit their field: no wrapping, no infinities from big numbers, no NaN words.
      {fighter(R"("hp": 3000000000)"), "/A Fighter.hp: expected an integer from -2147483648 to 2147483647, got 3000000000"},
      {fighter(R"("hp": -3e9)"), "/A Fighter.hp: expected an integer from"},
      {fighter(R"("speed": 1e39)"), "/A Fighter.speed: expected a number within the float range"},
      {fighter(R"("speed": "NaN")"), "/A Fighter.speed: expected number, got \"NaN\""},
      {fighter(R"("offset": [0, -1e39, 0])"), "/A Fighter.offset: expected [x, y, z]"},
      {fighter(R"("mood": 7)"), "/A Fighter.mood: expected one of \"Calm\", \"Angry\" or an integer, got 7"},
      // Sizes: a runaway string, a value nested past the limit (a 130 KB file of 65,000 levels too).
      {fighter(R"("title": ")" + std::string(70000, 'x') + "\""),
       "/A Fighter.title: expected a string of at most 65536 bytes, got \"70000 bytes\""},
      {fighter(R"("title": )" + Nested(70)), "/objects/0/components/0/title (in object \"A\"): nests more than 64"},
      {fighter(R"("title": )" + Nested(65000)), "/objects/0/components/0/title (in object \"A\"): nests more than 64"},
      // Paths stay inside the content folder.
      {fighter(R"("tuning": "/etc/passwd")"), "/A Fighter.tuning: content//etc/passwd: not a path inside the content folder"},
      {fighter(R"("tuning": "resources/../../../../etc/passwd")"), "not a path inside the content folder"},
      {fighter(R"("effect": "@/etc/passwd")"), "/A Fighter.effect: content//etc/passwd: not a path inside the content folder"},
      {R"({"objects": [{"name": "A", "children": [{"prefab": "/etc/passwd"}]}]})",
       "/A/passwd prefab: content//etc/passwd: not a path inside the content folder"},
      {R"({"objects": [{"name": "A", "children": [{"prefab": "../scenes/Good.json"}]}]})",
       "/A/Good prefab: content/../scenes/Good.json: not a path inside the content folder"},
      // A missing prefab names the file and object that instance it.
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "prefab": "prefabs/Missing.json"}]}]})",
       "/A/B prefab: content/prefabs/Missing.json: cannot open file"},
  };
  for (auto& c : cases) {
    std::string rel = Write(c.scene);
    size_t before = World::objects().size();
    std::string error;
    // The scene text is cut to 200 characters because some rows are tens of thousands of
    // characters long and would flood the output.
    EXPECT_FALSE(SceneLoader::LoadInto(rel, World::activeScene(), error)) << c.scene.substr(0, 200);
    // The temporary file's name changes from row to row, so it is checked apart from the fixed
    // part of the message.
    EXPECT_NE(error.find("content/" + rel), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwant: " << c.message;
    size_t templates = 0;
    for (auto& o : World::objects()) templates += o->isTemplate();
    EXPECT_EQ(World::objects().size() - templates, before - 0) << "no half-loaded scene: " << c.scene.substr(0, 200);
  }
}

TEST_F(ContentLoad, PrefabAndTemplateCyclesAreRefusedAndNamed) {
  // Writes a prefab under a fixed name, since the files have to refer to each other by path, and
  // lists it for removal. The whole set is written before the first load, so a reference fails for
  // being a cycle and not for a missing file.
  auto prefab = [this](const std::string& name, const std::string& body) {
    std::string rel = "prefabs/" + name + ".json";
    std::ofstream(Content::PathOf(rel)) << body;
    written_.push_back(Content::PathOf(rel));
  };
  // Self, Ping and Pong close their loops through child prefab instances. Echo, Tick and Tock do
  // it through "@" fields that refer to templates, which is reported with a different message.
  // Each kind has a loop of one file and a loop of two.
  prefab("Self", R"({"name": "Self", "children": [{"prefab": "prefabs/Self.json"}]})");
  prefab("Ping", R"({"name": "Ping", "children": [{"name": "Back", "prefab": "prefabs/Pong.json"}]})");
  prefab("Pong", R"({"name": "Pong", "children": [{"name": "Forth", "prefab": "prefabs/Ping.json"}]})");
  prefab("Echo", R"({"name": "Echo", "components": [{"type": "Fighter", "effect": "@prefabs/Echo.json"}]})");
  prefab("Tick", R"({"name": "Tick", "components": [{"type": "Fighter", "effect": "@prefabs/Tock.json"}]})");
  prefab("Tock", R"({"name": "Tock", "components": [{"type": "Fighter", "effect": "@prefabs/Tick.json"}]})");
  struct Case {
    std::string scene, message;
  } cases[] = {
      {R"({"objects": [{"name": "A", "prefab": "prefabs/Self.json"}]})",
       "prefabs instance each other in a cycle: prefabs/Self.json -> prefabs/Self.json"},
      {R"({"objects": [{"name": "A", "prefab": "prefabs/Ping.json"}]})",
       "content/prefabs/Pong.json: /Pong/Forth prefab: prefabs instance each other in a cycle: prefabs/Ping.json -> "
       "prefabs/Pong.json -> prefabs/Ping.json"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Fighter", "effect": "@prefabs/Echo.json"}]}]})",
       "templates refer to each other in a cycle: prefabs/Echo.json -> prefabs/Echo.json"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Fighter", "effect": "@prefabs/Tick.json"}]}]})",
       "templates refer to each other in a cycle: prefabs/Tick.json -> prefabs/Tock.json -> prefabs/Tick.json"},
  };
  for (auto& c : cases) {
    std::string rel = Write(c.scene);
    std::string error;
    EXPECT_FALSE(SceneLoader::LoadInto(rel, World::activeScene(), error)) << c.scene;
    // The error begins at object A of the scene, where the load started, even if the loop closes
    // in another file. The chain runs from the first prefab entered to the one that came up again:
    // Ping -> Pong -> Ping.
    EXPECT_NE(error.find("content/" + rel + ": /A"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwant: " << c.message;
  }
  // Both sides of a cycle only once: a prefab used twice side by side is no cycle.
  std::string twice = Write(R"({"objects": [{"prefab": "prefabs/Grunt.json"}, {"name": "G2", "prefab": "prefabs/Grunt.json"}]})");
  std::string error;
  EXPECT_TRUE(SceneLoader::LoadInto(twice, World::activeScene(), error)) << error;
}

TEST_F(ContentLoad, CopiesPointInsideThemselvesAndGetTheirLifecycle) {
  std::string error;
  GameObject* tmpl = Assets::LoadPrefab("prefabs/Grunt.json", error);
  ASSERT_TRUE(tmpl) << error;
  EXPECT_EQ(GameObject::Find("Grunt"), nullptr) << "templates are never found";
  // -1 is what awakeHp holds while Awake has not run. The copy below reads 20, so Awake did run on
  // it, with the prefab's hp already in place.
  EXPECT_EQ(tmpl->GetComponent<Fighter>()->awakeHp, -1) << "templates never wake";
  GameObject* a = Instantiate(tmpl, Vector3(1, 0, 0), Quat::identity());
  GameObject* b = Instantiate(tmpl, Vector3(2, 0, 0), Quat::identity());
  auto* fa = a->GetComponent<Fighter>();
  EXPECT_EQ(fa->awakeHp, 20);
  // The template's target was its own Body/Hand. Each copy must point at its own hand, or hitting
  // one grunt would act on another.
  EXPECT_EQ(fa->target.get(), a->transform()->Find("Body/Hand")->gameObject());
  EXPECT_EQ(fa->rival.get(), fa);
  EXPECT_NE(b->GetComponent<Fighter>()->target.get(), fa->target.get());
  // The copy stands at (1, 0, 0) without rotation, so the hand sits (0.5, 1, 0) away from its
  // root.
  EXPECT_EQ(a->transform()->Find("Body/Hand")->position(), Vector3(1.5f, 1, 0));
  // A copy of a scene object keeps references that point outside it.
  fa->effect = Ref<GameObject>(b);
  // Here the source is a live object, not a template. Its effect points at `b`, which is no part
  // of `a`, so the new copy must share that reference and not look for a counterpart.
  GameObject* c = Instantiate(a);
  EXPECT_EQ(c->GetComponent<Fighter>()->effect.get(), b);
  // Given a component, Instantiate copies the whole object and returns the matching component of
  // the copy. `a` is already called Grunt(Clone), so the suffix appears twice.
  EXPECT_EQ(Instantiate(fa, Vector3(0), Quat::identity())->gameObject()->name, "Grunt(Clone)(Clone)");
}

// Copies take field values across directly: every kind must arrive as it was, including records in
// arrays, assets, enums and authored listeners (retargeted only where they point inside the copy).
TEST_F(ContentLoad, ACopyCarriesEveryFieldKindExactly) {
  std::string error;
  ASSERT_TRUE(SceneLoader::LoadInto("scenes/Good.json", World::activeScene(), error)) << error;
  GameObject* hero = GameObject::Find("Hero");
  ASSERT_TRUE(hero);
  auto* f = hero->GetComponent<Fighter>();
  // Changed after loading, so the copy has to take the values the object holds now; building it
  // again from the file would bring back "hook".
  f->hits[1].name = "uppercut";
  // Passing this value through shortened decimal text would lose its last bits, which the exact
  // comparison further down would notice.
  f->speed = 0.1f + 1e-7f;  // not a short decimal
  GameObject* copy = Instantiate(hero, Vector3(0), Quat::identity());
  ASSERT_EQ(copy->componentCount(), hero->componentCount());
  // Component 0 is left out. The copy is placed at the origin without rotation while the hero
  // faces +x, so their placement is not meant to match.
  for (size_t i = 1; i < hero->componentCount(); ++i) {
    // Both components are written out as JSON text and compared as a whole, so a field that is
    // visited but not copied shows up without being listed here.
    JsonWriter want(JsonWriter::Mode::Describe), got(JsonWriter::Mode::Describe);
    hero->componentAt(i)->VisitFields(want);
    copy->componentAt(i)->VisitFields(got);
    std::string text = got.result.dump();
    // References to the object itself are written with its name, which differs in the copy. The 11
    // characters of "Hero(Clone)" are replaced until none are left, and the loop ends because
    // "Hero" does not contain the text searched for.
    for (size_t at; (at = text.find("Hero(Clone)")) != std::string::npos;) text.replace(at, 11, "Hero");
    EXPECT_EQ(text, want.result.dump()) << hero->componentAt(i)->type().name;
  }
  auto* g = copy->GetComponent<Fighter>();
  EXPECT_EQ(g->speed, f->speed);
  EXPECT_EQ(g->tuning.get(), f->tuning.get()) << "assets are shared";
  // Fires the copy's event and then looks at three counters. If the inner listener still pointed
  // at the original, `f` would have the ping and `g` none.
  g->onHit.Invoke();
  EXPECT_EQ(GameObject::Find("Grunt1")->GetComponent<Fighter>()->pings, 3) << "a listener outside still reaches the grunt";
  EXPECT_EQ(g->pings, 1) << "a listener on the copied object now reaches the copy";
  EXPECT_EQ(f->pings, 0);
}

TEST_F(ContentLoad, ResourcesLoadByNameOnce) {
  // Resources are asked for by bare name, without the folder and extension that paths in scene
  // files carry. Both results are held while they are compared, so equal pointers mean one shared
  // asset and not a reused address.
  auto t1 = Resources::Load<fixtures::Tuning>("Tuning");
  auto t2 = Resources::Load<fixtures::Tuning>("Tuning");
  ASSERT_TRUE(t1);
  EXPECT_EQ(t1.get(), t2.get());
  EXPECT_EQ(t1->name, "Tuning");
  // An unknown name gives an empty result for assets and a null pointer for prefabs, so callers
  // have to test what they get.
  EXPECT_FALSE(Resources::Load<fixtures::Tuning>("Missing"));
  EXPECT_EQ(Resources::LoadPrefab("Missing"), nullptr);
}

}  // namespace
