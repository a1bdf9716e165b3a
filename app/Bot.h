#pragma once
/// `brawler --bot`: a player that starts at the splash, accepts privacy, picks a mode and a
/// level in the menu and plays level after level, using only what is on the screen and the
/// touch controls. Menus are worked by finding their buttons; the play of each mode is a ModeBot.
///
/// Per level it prints one line on standard output:
///   bot-level MODE LEVEL finished|stopped SECONDS HEALTH/MAX WHY
/// (SECONDS of play; WHY is "complete", "died", "no progress for 60 s: ...", "error: ...", ...).
#include <fstream>
#include <memory>
#include <string>

#include "app/BotFingers.h"
#include "app/CommandLine.h"
#include "app/ModeBot.h"

#include "engine/core/GameObject.h"

class GameManager;

namespace app {

class Bot {
public:
  explicit Bot(const Options& o);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  /// Before each frame (`dt` s of real frame time): looks at the screen and presses.
  void BeforeFrame(double dt);
  bool done() const { return phase_ == Phase::Done; }
  /// 0 when every level asked for was finished, else 1.
  int ExitCode() const { return finished_ == lastLevel_ - firstLevel_ + 1 ? 0 : 1; }

  /// Seconds of play without visible progress after which a level counts as stuck.
  static constexpr float kNoProgressLimit = 60.0f;

private:
  enum class Phase { Menu, Level, AfterLevel, Done };
  void WorkMenus(double dt);
  void PlayLevel();
  void EndLevel(bool finished, const std::string& why);
  void Stop();
  engine::GameObject* MenuButton(bool& locked);
  static engine::GameObject* FirstChoiceBeside(engine::GameObject* action);

  std::string mode_;
  int firstLevel_, lastLevel_;
  BotFingers fingers_;
  std::unique_ptr<ModeBot> play_;
  Phase phase_ = Phase::Menu;
  int finished_ = 0;
  int level_ = -1;
  engine::Ref<GameManager> levelRun_;  ///< the gameplay controller of the level being played
  float levelTime_ = 0, lastProgress_ = 0;
  double menuTime_ = 0, tapCooldown_ = 0, candidateSince_ = 0;
  engine::GameObject* candidate_ = nullptr;
  bool choosing_ = false;    ///< the button found is a panel's first choice, before its Action
  bool choiceMade_ = false;  ///< that choice was tapped
  std::string firstError_;
  int sink_ = -1;
  double clock_ = 0;        ///< s: the end of the coming frame
  std::ofstream record_;    ///< --bot-record
};

}  // namespace app
