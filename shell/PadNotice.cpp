/*
 * Checks the pad counters each frame, shows a timed note on a change and hides it once its
 * deadline has passed.
 */
#include "shell/PadNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "shell/GameManager.h"

using namespace engine;

REGISTER_COMPONENT(PadNotice)

void PadNotice::Start() {
  if (label) label->gameObject()->SetActive(false);
}

void PadNotice::Update() {
  // Tested first, so a loss and a connection in the same frame show the loss.
  if (Input::padsDisconnectedThisFrame() > 0) {
    Show(kDisconnected);
    GameManager* gm = GameManager::Instance;
    GameObject* play = gm ? gm->CurrentGamePlayPanel.get() : nullptr;
    GameObject* pause = gm ? gm->PausePanel.get() : nullptr;
    if (play && play->activeInHierarchy() && !(pause && pause->activeSelf())) gm->OnTapPause(true);
  } else if (Input::padsConnectedThisFrame() > 0) {
    Show(kConnected);
  }
  // A negative hideAt_ means no note is pending; a newer note restarts the time.
  if (hideAt_ >= 0.0f && Time::realtimeSinceStartup >= hideAt_) {
    hideAt_ = -1.0f;
    if (label) label->gameObject()->SetActive(false);
  }
}

void PadNotice::Show(const char* text) {
  if (!label) return;
  label->text = text;
  label->gameObject()->SetActive(true);
  hideAt_ = Time::realtimeSinceStartup + showTime;
}
