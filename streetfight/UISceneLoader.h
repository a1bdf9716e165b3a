#pragma once
/// Base of the scene-changing menu widgets: one scene load at a time, behind a fade.
#include <string>

#include "engine/core/GameObject.h"

class UISceneLoader : public engine::Behaviour {
  COMPONENT(UISceneLoader, engine::Behaviour)
public:
  bool loadSceneInProgress = false;
  FIELDS(loadSceneInProgress)

  /// Fades out (when the scene has a fader), waits 1 s and loads `sceneName`; ignored while a
  /// load is in progress.
  void LoadScene(std::string sceneName);
  OPERATIONS(LoadScene)

private:
  engine::Routine LoadRoutine(std::string sceneName);
};
