/*
 * Holds the group volumes in one list that only grows until Reset, so an index from GroupIndex
 * stays right while the generation is unchanged.
 */
#include "engine/audio/AudioMixer.h"

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
namespace {
struct Group {
  std::string name;
  float volume = 1.0f;
};
struct State {
  std::vector<Group> groups;
  // Starts at 1 while a new AudioSource holds 0, so its first lookup always resolves the name.
  uint32_t generation = 1;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int AudioMixer::GroupIndex(std::string_view group) {
  if (group.empty()) return -1;
  auto& g = S().groups;
  for (size_t i = 0; i < g.size(); ++i)
    if (g[i].name == group) return int(i);
  g.push_back({std::string(group), 1.0f});
  return int(g.size() - 1);
}

float AudioMixer::VolumeAt(int index) {
  auto& g = S().groups;
  return index >= 0 && size_t(index) < g.size() ? g[size_t(index)].volume : 1.0f;
}

void AudioMixer::SetGroupVolume(std::string_view group, float volume) {
  int i = GroupIndex(group);
  if (i >= 0) S().groups[size_t(i)].volume = Mathf::Clamp01(volume);
}

// Unlike SetGroupVolume, reading an unknown name does not create a group.
float AudioMixer::GetGroupVolume(std::string_view group) {
  for (auto& g : S().groups)
    if (g.name == group) return g.volume;
  return 1.0f;
}

void AudioMixer::Reset() {
  S().groups.clear();
  ++S().generation;
}

uint32_t AudioMixer::generation() { return S().generation; }

}  // namespace engine
