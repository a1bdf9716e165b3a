/*
 * Shows one progress fraction as bar fill and rounded text: 0.374 gives "37%".
 */
#include "shell/LoadingPanel.h"

#include <cmath>

void LoadingPanel::Show(float p) {
  if (engine::Image* bar = LoadingFiller.get()) bar->fillAmount = p;
  if (engine::Text* txt = LoadingProgressTxt.get()) txt->text = std::to_string(std::lround(p * 100.0f)) + "%";
}
