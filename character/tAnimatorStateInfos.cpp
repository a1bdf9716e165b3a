#include "character/tAnimatorStateInfos.h"

#include <algorithm>

#include "character/tAnimatorTag.h"
#include "engine/anim/Animator.h"

namespace Tarnell::tCharacterController {

tAnimatorStateInfos::tAnimatorStateInfos(engine::Animator* animator) : animator_(animator) {
  int layers = animator ? animator->layerCount() : 0;
  stateInfos.resize(size_t(layers));
  for (int i = 0; i < layers; ++i) {
    stateInfos[size_t(i)].layer = i;
    stateInfos[size_t(i)].tags.reserve(8);
  }
  RegisterListener();
}

tAnimatorStateInfos::~tAnimatorStateInfos() { RemoveListener(); }

void tAnimatorStateInfos::RegisterListener() {
  if (!animator_ || registered_) return;
  std::vector<tAnimatorTag*> behaviours;
  animator_.get()->GetBehaviours(behaviours);
  for (auto* b : behaviours) b->AddStateInfoListener(this);
  registered_ = true;
}

void tAnimatorStateInfos::RemoveListener() {
  if (!registered_) return;
  registered_ = false;
  for (auto& s : stateInfos) s.tags.clear();
  if (!animator_) return;
  std::vector<tAnimatorTag*> behaviours;
  animator_.get()->GetBehaviours(behaviours);
  for (auto* b : behaviours) b->RemoveStateInfoListener(this);
}

void tAnimatorStateInfos::AddStateInfo(std::string_view tag, int layer) {
  if (layer < 0 || size_t(layer) >= stateInfos.size()) return;
  stateInfos[size_t(layer)].tags.emplace_back(tag);
}

void tAnimatorStateInfos::UpdateStateInfo(int layer, float normalizedTime, int shortPathHash) {
  if (layer < 0 || size_t(layer) >= stateInfos.size()) return;
  stateInfos[size_t(layer)].normalizedTime = normalizedTime;
  stateInfos[size_t(layer)].shortPathHash = shortPathHash;
}

void tAnimatorStateInfos::RemoveStateInfo(std::string_view tag, int layer) {
  if (layer < 0 || size_t(layer) >= stateInfos.size()) return;
  auto& tags = stateInfos[size_t(layer)].tags;
  auto it = std::find(tags.begin(), tags.end(), tag);
  if (it != tags.end()) tags.erase(it);
}

bool tAnimatorStateInfos::HasTag(std::string_view tag) const { return GetStateInfoUsingTag(tag) != nullptr; }

const tAnimatorStateInfos::StateInfo* tAnimatorStateInfos::GetStateInfoUsingTag(std::string_view tag) const {
  for (auto& s : stateInfos)
    if (std::find(s.tags.begin(), s.tags.end(), tag) != s.tags.end()) return &s;
  return nullptr;
}

float tAnimatorStateInfos::GetCurrentNormalizedTime(int layer) const {
  if (layer < 0 || size_t(layer) >= stateInfos.size()) return 0;
  return stateInfos[size_t(layer)].normalizedTime;
}

}  // namespace Tarnell::tCharacterController
