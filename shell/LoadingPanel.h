#pragma once
/// The loading overlay shown while a scene loads (embedded in the gameplay and menu controllers).
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct LoadingPanel {
  engine::Ref<engine::GameObject> LoadingParent;  ///< the overlay's root, on while loading
  engine::Ref<engine::Image> LoadingFiller;       ///< progress bar: fill amount 0..1
  engine::Ref<engine::Text> LoadingProgressTxt;   ///< progress percentage, "37%"
  float LoadingTime = 1.0f;                       ///< s, shortest time the overlay shows [Limit: >= 0]
  RECORD_FIELDS(LoadingParent, LoadingFiller, LoadingProgressTxt, LoadingTime)

  /// Shows progress p (0..1) on the bar and as a whole percentage.
  void Show(float p);
};
