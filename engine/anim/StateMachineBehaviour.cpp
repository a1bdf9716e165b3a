/*
 * Keeps one process-wide table from type name to factory function, filled by registration and read
 * to make behaviours by name.
 */
#include "engine/anim/StateMachineBehaviour.h"

#include <map>

namespace engine {
namespace {
// Built on first use, so static initialisers in other files can register in whatever order they
// run.
std::map<std::string, StateMachineBehaviours::Factory, std::less<>>& Factories() {
  static std::map<std::string, StateMachineBehaviours::Factory, std::less<>> f;
  return f;
}
}  // namespace

void StateMachineBehaviours::Register(const char* typeName, Factory f) { Factories()[typeName] = f; }

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviours::Create(std::string_view typeName) {
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : it->second();
}

bool StateMachineBehaviours::Exists(std::string_view typeName) { return Factories().find(typeName) != Factories().end(); }

}  // namespace engine
