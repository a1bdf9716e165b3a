#pragma once
/// A stand-in player for scripted runs: taps a full-screen ad's close button a while after it
/// appears and answers the consent form a while after it opens (`--ads-autoclose`,
/// `--consent-answer`). Both overlay views use it, so the switches work whichever is installed.
#include <string>

namespace engine {

class AdAutoPlayer {
public:
  /// `autoClose`: s after the close button appears until it is tapped (< 0: never).
  /// `answer`: "accept", "decline" or "" (never), given `answerAfter` s after the form opens.
  AdAutoPlayer(float autoClose = -1, std::string answer = {}, float answerAfter = 1)
      : autoClose_(autoClose), answer_(std::move(answer)), answerAfter_(answerAfter) {}

  void FullScreenOpened() { closeShownFor_ = 0, tapped_ = false; }
  void FormOpened() { formOpenFor_ = 0; }
  /// One frame of `realSeconds`: taps close or answers the form through AdNetwork when due.
  void Tick(float realSeconds, bool fullScreenOpen, bool closeVisible, bool formOpen);

private:
  float autoClose_;
  std::string answer_;
  float answerAfter_;
  float closeShownFor_ = 0;
  float formOpenFor_ = 0;
  bool tapped_ = false;
};

}  // namespace engine
