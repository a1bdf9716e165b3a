#pragma once
/// Tracks, per animation layer, the tags of the states playing now (from their tag behaviours),
/// their normalized time and name. One per character.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"

namespace Tarnell::tCharacterController {

class tAnimatorStateInfos {
public:
  struct StateInfo {
    int layer = 0;
    int shortPathHash = 0;
    float normalizedTime = 0;
    /// One entry per playing state that carries the tag (a tag shared by two blending states
    /// stays until both have left).
    std::vector<std::string> tags;
  };

  explicit tAnimatorStateInfos(engine::Animator* animator);
  ~tAnimatorStateInfos();
  tAnimatorStateInfos(const tAnimatorStateInfos&) = delete;
  tAnimatorStateInfos& operator=(const tAnimatorStateInfos&) = delete;

  /// Signs up with every tag behaviour of the animator (again after it was removed).
  void RegisterListener();
  void RemoveListener();
  void AddStateInfo(std::string_view tag, int layer);
  void UpdateStateInfo(int layer, float normalizedTime, int shortPathHash);
  void RemoveStateInfo(std::string_view tag, int layer);
  bool HasTag(std::string_view tag) const;
  /// The first layer entry holding the tag, or nullptr.
  const StateInfo* GetStateInfoUsingTag(std::string_view tag) const;
  float GetCurrentNormalizedTime(int layer) const;

  std::vector<StateInfo> stateInfos;

private:
  engine::Ref<engine::Animator> animator_;  // may go before the tracker does
  bool registered_ = false;
};

}  // namespace Tarnell::tCharacterController
