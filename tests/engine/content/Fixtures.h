/*
 * Declares a component, an asset, a record and an enum, with macro lists that name the fields and
 * operations content can reach. The fighter's plain defaults differ from the values the Good scene
 * is expected to give, so a field the loader skipped shows up as a failed check.
 */
#pragma once
// Components and assets the content tests load from tests/engine/content/data.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

namespace fixtures {

struct Hit {
  float damage = 1;
  std::string name = "jab";
  RECORD_FIELDS(damage, name)
};

enum class Mood { Calm = 0, Angry = 1 };
ENUM_NAMES(Mood, Calm, Angry)

class Tuning : public engine::Asset {
  ASSET(Tuning, engine::Asset)
public:
  float speed = 2;  ///< m/s
  std::vector<std::string> names;
  FIELDS(speed, names)
};

class Fighter : public engine::Behaviour {
  COMPONENT(Fighter, engine::Behaviour)
public:
  int hp = 10;
  float speed = 1.5f;
  bool boss = false;
  std::string title;
  engine::Vector3 offset{0, 0, 0};
  engine::Color tint;
  Mood mood = Mood::Calm;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Fighter> rival;
  engine::Ref<engine::GameObject> effect;
  std::vector<Hit> hits;
  std::shared_ptr<Tuning> tuning;
  engine::EventList<> onHit;
  // Still -1 as long as Awake has not run, which is how a test sees that a template stayed asleep.
  int awakeHp = -1;  // hp as seen in Awake: every field is set before any Awake
  int pings = 0;
  void Awake() override { awakeHp = hp; }
  void Ping() { ++pings; }
  void Add(int n) { pings += n; }
  // awakeHp and pings are left out because they record what the running component did, not what
  // content sets.
  FIELDS(hp, speed, boss, title, offset, tint, mood, target, rival, effect, hits, tuning, onHit)
  OPERATIONS(Ping, Add)
};

}  // namespace fixtures
