#pragma once
/// A text resource: a JSON asset {"type": "TextAsset", "text": "..."} (the name list "EnemyNames").
#include <string>

#include "engine/core/Asset.h"

class TextAsset : public engine::Asset {
  ASSET(TextAsset, engine::Asset)
public:
  std::string text;
  FIELDS(text)
};
