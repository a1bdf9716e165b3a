#pragma once
/// The ad layer's trace channel: Log accepts any message and discards it. A listener can be
/// installed to watch the traces (tests, a debug inspector); the game installs none.
#include <functional>
#include <string_view>

class Logging {
public:
  /// Traces `message`: it goes nowhere. Any thread.
  static void Log(std::string_view message);
  /// Hands every later trace to `listener` as well (empty: none). Any thread.
  static void SetListener(std::function<void(std::string_view)> listener);
};
