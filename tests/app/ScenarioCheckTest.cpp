// Scenario expectations on watched values (plain and numeric, final, ever and never) and the
// watched expressions they read, world positions included.
#include <gtest/gtest.h>

#include "app/ObjectPaths.h"
#include "app/ScenarioCheck.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace engine;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

std::vector<ordered_json> Values(const char* jsonArray) {
  std::vector<ordered_json> v;
  for (auto& x : ordered_json::parse(jsonArray)) v.push_back(x);
  return v;
}

struct Case {
  const char* check;   // the expectation without its "watch"
  const char* values;  // what the watch took, in order
  bool holds;
  const char* whySays = "";  // a part of the reason, when it fails
};

TEST(ScenarioCheckTest, ExpectationsHoldOrSayWhyNot) {
  const Case cases[] = {
      // plain values, as before
      {R"({"final": true})", "[false, true]", true},
      {R"({"final": 2})", "[1, 2.0000001]", true},
      {R"({"final": 1})", "[1, 2]", false, "final value was 2"},
      {R"({"ever": 1})", "[0, 1, 2]", true},
      {R"({"never": 1})", "[0, 1, 2]", false, "took 1"},
      {R"({"final": null})", "[]", true},
      // numeric comparisons at the end
      {R"({"final": {"below": 1.5}})", "[3, 1.4]", true},
      {R"({"final": {"below": 1.5}})", "[1, 1.5]", false, "below 1.5"},
      {R"({"final": {"above": 0}})", "[-1, 0.25]", true},
      {R"({"final": {"above": 0}})", "[1, 0]", false, "final value was 0"},
      {R"({"final": {"between": [1, 2]}})", "[2]", true},  // ends included
      {R"({"final": {"between": [1, 2]}})", "[1.5, 2.01]", false, "between 1 and 2"},
      // in some frame
      {R"({"ever": {"above": 1.2}})", "[0, 0.6, 1.3, 0.9]", true},
      {R"({"ever": {"above": 1.2}})", "[0, 0.6, 1.1]", false, "ranged from 0 to 1.1"},
      {R"({"ever": {"between": [-1, 1]}})", "[5, -0.5, 7]", true},
      {R"({"never": {"below": 0}})", "[0, 0.5]", true},
      {R"({"never": {"below": 0}})", "[0, -0.01]", false, "took -0.01"},
      // what is not a number never compares: an absent object, a vector, NaN as words
      {R"({"final": {"above": 0}})", "[1, null]", false, "null"},
      {R"({"ever": {"below": 10}})", "[[1, 2, 3], \"NaN\"]", false},
      {R"({"final": {"below": 1}})", "[]", false},
      // a comparison object with other keys is a plain record value
      {R"({"final": {"below": 1, "name": "x"}})", R"([{"below": 1, "name": "x"}])", true},
      // malformed expectations fail with the fault named
      {R"({"final": {"below": "low"}})", "[0]", false, "\"below\" needs a number"},
      {R"({"ever": {"between": [3]}})", "[3]", false, "needs [low, high]"},
      {R"({"ever": {"between": [2, 1]}})", "[1.5]", false, "low end above its high end"},
      {R"({"final": 1, "ever": 1})", "[1]", false, "one of"},
      {R"({"equals": 1})", "[1]", false, "needs \"final\""},
      // in this order, others between
      {R"({"sequence": ["A", "B", "C", "A"]})", R"([null, "A", "B", "B", "C", "X", "A"])", true},
      {R"({"sequence": ["A", "B", "C", "A"]})", R"(["A", "C", "B", "A"])", false, "before item 2"},
      {R"({"sequence": [1, {"above": 5}]})", "[1, 3, 6]", true},
      {R"({"sequence": []})", "[1]", false, "non-empty list"},
      {R"({"sequence": [1], "final": 1})", "[1]", false, "alone"},
  };
  for (const Case& c : cases) {
    std::string why;
    bool holds = app::CheckWatch(json::parse(c.check), Values(c.values), why);
    EXPECT_EQ(holds, c.holds) << c.check << " on " << c.values << ": " << why;
    if (!c.holds) {
      EXPECT_NE(why.find(c.whySays), std::string::npos) << c.check << ": " << why;
    }
  }
}

TEST(ScenarioCheckTest, WatchesReadWorldPositionsAndVectorComponents) {
  Engine::Reset();
  GameObject* yard = GameObject::Create("Yard");
  yard->transform()->SetPosition({10, 0, 0});
  yard->transform()->SetEulerAngles({0, 90, 0});
  yard->transform()->SetLocalScale(Vector3(2.0f));
  GameObject* step = GameObject::Create("Step");
  step->transform()->SetParent(yard->transform(), false);
  step->transform()->SetLocalPosition({1, 0.5f, 0});

  // Local +X of a yard turned 90 degrees about Y is world -Z; the yard's scale doubles it.
  ordered_json world = app::EvaluateWatch("Yard/Step:Transform.position");
  ASSERT_TRUE(world.is_array()) << world.dump();
  ASSERT_EQ(world.size(), 3u);
  EXPECT_NEAR(world[0].get<double>(), 10.0, 1e-5);
  EXPECT_NEAR(world[1].get<double>(), 1.0, 1e-5);
  EXPECT_NEAR(world[2].get<double>(), -2.0, 1e-5);
  EXPECT_NEAR(app::EvaluateWatch("Yard/Step:Transform.position.y").get<double>(), 1.0, 1e-5);
  EXPECT_NEAR(app::EvaluateWatch("Yard/Step:Transform.position.z").get<double>(), -2.0, 1e-5);
  EXPECT_NEAR(app::EvaluateWatch("Yard/Step:Transform.localPosition.x").get<double>(), 1.0, 1e-6);

  // Whatever is not there reads as null: another component name, past the vector's end, no object.
  EXPECT_TRUE(app::EvaluateWatch("Yard/Step:Transform.position.w").is_null());
  EXPECT_TRUE(app::EvaluateWatch("Yard/Step:Transform.position.q").is_null());
  EXPECT_TRUE(app::EvaluateWatch("Yard/Gone:Transform.position").is_null());
  Engine::Reset();
}

}  // namespace
