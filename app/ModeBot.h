#pragma once
/// What the bot needs from each mode it plays: a level's play, frame by frame, from what the
/// screen shows, through the mode's touch controls. The session around it (menus, level results)
/// is the same for every mode (Bot).
#include <cstdint>
#include <memory>
#include <string>

namespace app {

class BotFingers;

class ModeBot {
public:
  virtual ~ModeBot() = default;
  /// The mode's name as the menu and the preferences write it ("StreetFight").
  virtual const char* Mode() const = 0;
  /// True while a level of this mode is on the screen with its controls.
  virtual bool ControlsShown() const = 0;
  /// A level of this mode is on the screen with its controls: forget the last one.
  virtual void BeginLevel(int level) = 0;
  /// One frame of play, `time` s into the level: look, decide, press. True when the player
  /// could see the fight move on (an enemy hurt or gone, new ground reached, the onward arrow).
  virtual bool Play(float time) = 0;
  /// The player's health as its bar shows it.
  virtual void Health(int& health, int& maxHealth) const = 0;
  /// A short account of what is on the screen (for a report on a stuck level).
  virtual std::string Describe() const = 0;
};

/// The bot for `mode`, or nullptr when the bot cannot play it.
std::unique_ptr<ModeBot> MakeModeBot(const std::string& mode, float skill, uint64_t seed, BotFingers& fingers);

}  // namespace app
