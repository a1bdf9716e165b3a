#pragma once
/// The ears of the scene, normally on the main camera. One is active: the one enabled last.
/// Without any, sound is heard from the world origin facing +Z.
#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener final : public Behaviour {
  COMPONENT(AudioListener, Behaviour)
public:
  /// Master volume of everything heard. [Limit: 0..1]
  static inline float volume = 1.0f;
  /// Holds every source where it is, except those that ignore the listener pause.
  static inline bool pause = false;

  /// The listener sound is heard through, or nullptr.
  static AudioListener* active();

  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  ~AudioListener() override;
};

}  // namespace engine
