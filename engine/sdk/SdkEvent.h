#pragma once
/// An event of the SDKs: handlers are added on the main thread and called from the SDK's worker
/// thread. Adding, removing and invoking are safe from any thread; a handler added while the
/// event is being invoked is called from the next invoke on.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class SdkEvent {
public:
  using Handler = std::function<void(Args...)>;

  /// Adds a handler; the id removes it again.
  int Add(Handler h) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(nextId_, std::move(h));
    return nextId_++;
  }
  SdkEvent& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  size_t Count() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }
  /// Calls every handler in the order added (outside the lock: handlers may add or remove).
  void Invoke(Args... args) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& e : copy) e.second(args...);
  }

private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

}  // namespace engine
