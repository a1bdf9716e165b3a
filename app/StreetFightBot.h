#pragma once
/// The bot in the street fight: reads the screen into a StreetFightView (the fighters it can
/// see, its health bar, the items on the floor, the onward arrow), lets StreetFightBrain decide
/// and works the on-screen stick and buttons.
#include <optional>
#include <vector>

#include "app/ModeBot.h"
#include "app/StreetFightBrain.h"
#include "engine/core/GameObject.h"

class HealthSystem;
class HealthPickup;
class HandPointer;
class PlayerCombat;
class UnitState;
class WeaponPickup;

namespace app {

class StreetFightBot : public ModeBot {
public:
  StreetFightBot(float skill, uint64_t seed, BotFingers& fingers);
  const char* Mode() const override { return "StreetFight"; }
  bool ControlsShown() const override;
  void BeginLevel(int level) override;
  bool Play(float time) override;
  void Health(int& health, int& maxHealth) const override;
  std::string Describe() const override;

private:
  bool FindControls();
  void Look(float time);
  bool Progressed();

  float skill_;
  uint64_t seed_;
  BotFingers& fingers_;
  std::optional<StreetFightBrain> brain_;
  StreetFightView view_;

  // The controls, found by what they do.
  engine::Ref<engine::GameObject> stick_, punch_, kick_, jump_, defend_;
  // What the screen shows.
  engine::Ref<engine::GameObject> player_;
  engine::Ref<HealthSystem> health_;
  engine::Ref<PlayerCombat> combat_;
  engine::Ref<UnitState> state_;
  engine::Ref<HandPointer> arrow_;
  std::vector<engine::Ref<HealthPickup>> healthItems_;
  std::vector<engine::Ref<WeaponPickup>> weapons_;
  float nextItemLook_ = 0;
  float arrowSeenAt_ = -100;

  // Progress as the player sees it.
  float furthestX_ = -1e9f;
  int enemyHealthSeen_ = 0;
  bool arrowWasOn_ = false;
  int lastEnemyCount_ = -1;
  // Stable small ids for the enemies of a level, with the health each last showed.
  struct Known {
    engine::Ref<engine::GameObject> enemy;
    int id;
    int hp;
    bool seen;
  };
  std::vector<Known> known_;
  int nextId_ = 0;
};

}  // namespace app
