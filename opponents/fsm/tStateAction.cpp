/*
 * Maps type names from content to factories that build new actions, and forwards the actions'
 * timer calls to the shared timer functions.
 */
#include "opponents/fsm/tStateAction.h"

#include <map>

#include "opponents/fsm/tFSMTimers.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

namespace {
// Built on first call, so registrations made during static initialization find a ready map in
// whatever order source files initialize.
std::map<std::string, tStateActions::Factory, std::less<>>& Factories() {
  static std::map<std::string, tStateActions::Factory, std::less<>> f;
  return f;
}
}  // namespace

void tStateActions::Register(const char* typeName, Factory f) { Factories()[typeName] = f; }

std::shared_ptr<tStateAction> tStateActions::Create(std::string_view typeName) {
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : it->second();
}

// Without a tag the key is `name`, so equally named actions on one runner share that timer.
bool tStateAction::InTimer(tIFSMBehaviourController* fsm, float compareTimer, std::string_view timerTag) {
  return FSMBehaviour::InTimer(fsm, compareTimer, timerTag.empty() ? std::string_view(name) : timerTag);
}

bool tStateAction::InRandomTimer(tIFSMBehaviourController* fsm, float minTimer, float maxTimer,
                                 std::string_view timerTag) {
  return FSMBehaviour::InRandomTimer(fsm, minTimer, maxTimer, timerTag.empty() ? std::string_view(name) : timerTag);
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
