// ScopedCount: one more while the scope runs, one less on every way out of it, so a count of
// work in progress (nested runs included) never stays raised after an early return or a
// throw. Header only, below the platform layer and the kit.
#pragma once

namespace quiv {

template <class Count>
class ScopedCount {
 public:
  explicit ScopedCount(Count& count) : count_(count) { ++count_; }
  ~ScopedCount() { --count_; }
  ScopedCount(const ScopedCount&) = delete;
  ScopedCount& operator=(const ScopedCount&) = delete;

 private:
  Count& count_;
};

}  // namespace quiv
