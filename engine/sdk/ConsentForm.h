#pragma once
/// The consent form: loaded after an update, shown once as an overlay the player answers with
/// Accept or Decline. Either answer makes the status obtained.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "engine/sdk/ConsentInformation.h"

namespace engine {

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
  struct Token {};

public:
  using LoadCallback = std::function<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)>;
  using ShowCallback = std::function<void(std::optional<FormError> error)>;

  /// Loads the form; `done` runs on the worker with the form or an error. Main thread.
  static void Load(LoadCallback done);
  /// Shows it at the next frame; `done` runs on the worker when the player has answered (or
  /// with an error when it cannot be shown). A form is shown once. Main thread.
  void Show(ShowCallback done);
  bool wasShown() const { return shown_.load(); }

  explicit ConsentForm(Token) {}

private:
  std::atomic<bool> shown_{false};
};

}  // namespace engine
