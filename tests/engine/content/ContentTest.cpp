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

REGISTER_COMPONENT(fixtures::Fighter)
REGISTER_ASSET(fixtures::Tuning)

namespace {

class ContentLoad : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Assets::Clear();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/tests/engine/content/data");
  }
  // Writes a scene file into a temporary content folder and returns its relative path.
  std::string Write(const std::string& text) {
    static int n = 0;
    std::string rel = "scenes/tmp" + std::to_string(++n) + ".json";
    std::ofstream(Content::PathOf(rel)) << text;
    written_.push_back(Content::PathOf(rel));
    return rel;
  }
  void TearDown() override {
    for (auto& f : written_) std::filesystem::remove(f);
  }
  std::vector<std::string> written_;
};

TEST_F(ContentLoad, EveryFieldKindLoadsAndReferencesResolve) {
  std::string error;
  ASSERT_TRUE(SceneLoader::LoadInto("scenes/Good.json", World::activeScene(), error)) << error;
  GameObject* hero = GameObject::Find("Hero");
  GameObject* grunt = GameObject::Find("Grunt1");
  ASSERT_TRUE(hero && grunt);
  auto* f = hero->GetComponent<Fighter>();
  EXPECT_EQ(f->hp, 30);
  EXPECT_EQ(f->awakeHp, 30) << "fields are set before Awake";
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_TRUE(f->boss);
  EXPECT_EQ(f->title, "Hero");
  EXPECT_EQ(f->offset, Vector3(0, 1, 0));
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
  EXPECT_TRUE(f->effect->isTemplate());
  EXPECT_EQ(hero->layer, 5);
  EXPECT_EQ(hero->tag, "Player");
  EXPECT_NEAR(hero->transform()->forward().x, 1.0f, 1e-5f);
  EXPECT_FALSE(hero->transform()->Find("Off")->gameObject()->activeSelf());

  // The prefab instance: its own references stay inside the copy, overrides win.
  auto* g = grunt->GetComponent<Fighter>();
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

TEST_F(ContentLoad, FaultsNameFileObjectAndFieldAndLeaveNothingBehind) {
  struct Case {
    const char* scene;
    const char* message;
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
  };
  for (auto& c : cases) {
    std::string rel = Write(c.scene);
    size_t before = World::objects().size();
    std::string error;
    EXPECT_FALSE(SceneLoader::LoadInto(rel, World::activeScene(), error)) << c.scene;
    EXPECT_NE(error.find("content/" + rel), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwant: " << c.message;
    size_t templates = 0;
    for (auto& o : World::objects()) templates += o->isTemplate();
    EXPECT_EQ(World::objects().size() - templates, before - 0) << "no half-loaded scene: " << c.scene;
  }
}

TEST_F(ContentLoad, CopiesPointInsideThemselvesAndGetTheirLifecycle) {
  std::string error;
  GameObject* tmpl = Assets::LoadPrefab("prefabs/Grunt.json", error);
  ASSERT_TRUE(tmpl) << error;
  EXPECT_EQ(GameObject::Find("Grunt"), nullptr) << "templates are never found";
  EXPECT_EQ(tmpl->GetComponent<Fighter>()->awakeHp, -1) << "templates never wake";
  GameObject* a = Instantiate(tmpl, Vector3(1, 0, 0), Quat::identity());
  GameObject* b = Instantiate(tmpl, Vector3(2, 0, 0), Quat::identity());
  auto* fa = a->GetComponent<Fighter>();
  EXPECT_EQ(fa->awakeHp, 20);
  EXPECT_EQ(fa->target.get(), a->transform()->Find("Body/Hand")->gameObject());
  EXPECT_EQ(fa->rival.get(), fa);
  EXPECT_NE(b->GetComponent<Fighter>()->target.get(), fa->target.get());
  EXPECT_EQ(a->transform()->Find("Body/Hand")->position(), Vector3(1.5f, 1, 0));
  // A copy of a scene object keeps references that point outside it.
  fa->effect = Ref<GameObject>(b);
  GameObject* c = Instantiate(a);
  EXPECT_EQ(c->GetComponent<Fighter>()->effect.get(), b);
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
  f->hits[1].name = "uppercut";
  f->speed = 0.1f + 1e-7f;  // not a short decimal
  GameObject* copy = Instantiate(hero, Vector3(0), Quat::identity());
  ASSERT_EQ(copy->componentCount(), hero->componentCount());
  for (size_t i = 1; i < hero->componentCount(); ++i) {
    JsonWriter want(JsonWriter::Mode::Describe), got(JsonWriter::Mode::Describe);
    hero->componentAt(i)->VisitFields(want);
    copy->componentAt(i)->VisitFields(got);
    std::string text = got.result.dump();
    for (size_t at; (at = text.find("Hero(Clone)")) != std::string::npos;) text.replace(at, 11, "Hero");
    EXPECT_EQ(text, want.result.dump()) << hero->componentAt(i)->type().name;
  }
  auto* g = copy->GetComponent<Fighter>();
  EXPECT_EQ(g->speed, f->speed);
  EXPECT_EQ(g->tuning.get(), f->tuning.get()) << "assets are shared";
  g->onHit.Invoke();
  EXPECT_EQ(GameObject::Find("Grunt1")->GetComponent<Fighter>()->pings, 3) << "a listener outside still reaches the grunt";
  EXPECT_EQ(g->pings, 1) << "a listener on the copied object now reaches the copy";
  EXPECT_EQ(f->pings, 0);
}

TEST_F(ContentLoad, ResourcesLoadByNameOnce) {
  auto t1 = Resources::Load<fixtures::Tuning>("Tuning");
  auto t2 = Resources::Load<fixtures::Tuning>("Tuning");
  ASSERT_TRUE(t1);
  EXPECT_EQ(t1.get(), t2.get());
  EXPECT_EQ(t1->name, "Tuning");
  EXPECT_FALSE(Resources::Load<fixtures::Tuning>("Missing"));
  EXPECT_EQ(Resources::LoadPrefab("Missing"), nullptr);
}

}  // namespace
