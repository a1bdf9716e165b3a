#pragma once
/// Text from outside the game (file names, stored strings, SDK messages) may hold bytes that are
/// not UTF-8. Lines that travel on as JSON or to the screen go through ValidUtf8 first.
#include <string>
#include <string_view>

namespace engine {

/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);
/// `text` with every ill-formed byte sequence replaced by U+FFFD; valid text comes back unchanged.
std::string ValidUtf8(std::string_view text);

}  // namespace engine
