/*
 * Counts real seconds while the close button or the consent form is showing and taps once the wait
 * is over, one close tap per opening, with 1e-4 s of slack for summed floats.
 */
#include "engine/sdk/AdAutoPlayer.h"

#include "engine/sdk/AdNetwork.h"

namespace engine {

void AdAutoPlayer::Tick(float realSeconds, bool fullScreenOpen, bool closeVisible, bool formOpen) {
  if (fullScreenOpen && closeVisible && autoClose_ >= 0 && !tapped_) {
    closeShownFor_ += realSeconds;
    if (closeShownFor_ + 1e-4f >= autoClose_) {
      tapped_ = true;
      AdNetwork::TapClose();
    }
  }
  if (formOpen && !answer_.empty()) {
    formOpenFor_ += realSeconds;
    if (formOpenFor_ + 1e-4f >= answerAfter_) AdNetwork::TapConsent(answer_ == "accept");
  }
}

}  // namespace engine
