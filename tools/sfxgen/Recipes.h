#pragma once
// The game's sounds, one recipe each, by the names the game plays them under.
#include <string_view>
#include <vector>

#include "Wave.h"

namespace sfxgen {

class Recipes {
public:
  static constexpr int kRate = 22050;

  struct Recipe {
    const char* name;
    Wave (*make)();
  };
  static const std::vector<Recipe>& All();
  static const Recipe* Find(std::string_view name);
};

}  // namespace sfxgen
