/*
 * Gives order tests a component whose lifecycle callbacks and two callable operations append text
 * to the vector behind CallLog. Entries from all instances share one sequence, so label tells them
 * apart.
 */
#pragma once
// A behaviour that writes every call it gets into one shared log, for order tests.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/World.h"

namespace testing_support {

// The static local in an inline function is one vector for the whole program; it outlives each
// test, so tests clear it themselves.
inline std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}

class Recorder : public engine::Behaviour {
  COMPONENT(Recorder, engine::Behaviour)
public:
  std::string label = "r";
  void Awake() override { CallLog().push_back(label + ".Awake"); }
  void OnEnable() override { CallLog().push_back(label + ".OnEnable"); }
  void Start() override { CallLog().push_back(label + ".Start"); }
  void FixedUpdate() override { CallLog().push_back(label + ".FixedUpdate"); }
  void Update() override { CallLog().push_back(label + ".Update"); }
  void LateUpdate() override { CallLog().push_back(label + ".LateUpdate"); }
  void OnDisable() override { CallLog().push_back(label + ".OnDisable"); }
  void OnDestroy() override { CallLog().push_back(label + ".OnDestroy"); }
  void Ping() { CallLog().push_back(label + ".Ping"); }
  // With label r, Say("hi") adds r.Say:hi.
  void Say(std::string s) { CallLog().push_back(label + ".Say:" + s); }
  FIELDS(label)
  OPERATIONS(Ping, Say)
};

}  // namespace testing_support
