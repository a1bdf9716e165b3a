#pragma once
/// The bot in the open mode: reads the screen into an OpenModeView (the player, the enemies left
/// and which one the lock-on picked, the way over the ground to the one it goes for, the
/// camera's view), lets OpenModeBrain decide and works the on-screen stick and buttons.
#include <optional>
#include <vector>

#include "app/ModeBot.h"
#include "app/OpenModeBrain.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshPath.h"

namespace app {

class OpenModeBot : public ModeBot {
public:
  OpenModeBot(float skill, uint64_t seed, BotFingers& fingers);
  const char* Mode() const override { return "OpenMode"; }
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
  std::optional<OpenModeBrain> brain_;
  OpenModeView view_;

  // The controls, found by the virtual button each one holds.
  engine::Ref<engine::GameObject> stick_, attack_, block_, jump_, lockOn_;
  engine::Ref<engine::GameObject> player_;

  // The way to the enemy gone for, asked for again twice a second.
  engine::NavMeshPath path_;
  float nextPath_ = 0;
  int pathFor_ = -1;

  // Stable small ids for the enemies of a level, with the health each last showed.
  struct Known {
    engine::Ref<engine::GameObject> enemy;
    int id;
    float hp;
    engine::Ref<engine::Animator> animator;  ///< shows its swings
  };
  std::vector<Known> known_;
  int nextId_ = 0;
  int lastTarget_ = -1;
  float nearestSoFar_ = 1e9f;  ///< m, nearest the player came to the current target
};

}  // namespace app
