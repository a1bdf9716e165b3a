#pragma once
/// The street-fight settings asset, loaded as the resource "GameSettings".
#include "engine/core/Asset.h"

class GameSettings : public engine::Asset {
  ASSET(GameSettings, engine::Asset)
public:
  float timeScale = 1.0f;       ///< applied at level start; restored after slow motion
  int framerate = 60;           ///< frames per second aimed at [Limit: > 0]
  bool showFPSCounter = false;  ///< keeps the frame-rate display
  float MusicVolume = 0.7f;     ///< [Limit: 0..1]
  float SFXVolume = 0.9f;       ///< [Limit: 0..1]
  FIELDS(timeScale, framerate, showFPSCounter, MusicVolume, SFXVolume)

  /// The resource "GameSettings", or nullptr when there is none (no error is logged).
  static std::shared_ptr<GameSettings> Load();
};
