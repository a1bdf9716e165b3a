#pragma once
/// Starts a street-fight level: applies "GameSettings" and creates the mode's shared objects
/// (audio player, input hub, menus, side camera) from resources when the scene lacks them.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "streetfight/GameSettings.h"

class LevelInit : public engine::Behaviour {
  COMPONENT(LevelInit, engine::Behaviour)
public:
  std::string LevelMusic = "Music";  ///< sound name of the level's music
  std::string showMenuAtStart;       ///< menu shown at level start ("" = none)
  bool playMusic = true;
  bool createInputManager = false;   ///< from the resource "InputManager"
  bool createUI = false;             ///< from the resource "UI"
  bool createAudioPlayer = false;    ///< from the resource "AudioPlayer"
  bool createGameCamera = false;     ///< from the resource "GameCamera"
  engine::Ref<engine::GameObject> audioplayer;  ///< the audio player this component created
  std::shared_ptr<GameSettings> settings;       ///< loaded at creation
  FIELDS(LevelMusic, showMenuAtStart, playMusic, createInputManager, createUI, createAudioPlayer, createGameCamera,
         audioplayer, settings)

  void Awake() override;
  /// Delayed call: the level music on the created audio player.
  void PlayMusic();
  OPERATIONS(PlayMusic)
};
