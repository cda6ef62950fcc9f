// Skeleton console: headless only. The foundation issue adds the terminal renderer and
// the raw keyboard.
#include "platform/console.h"

namespace quiv::platform {
namespace {
class HeadlessConsole final : public Console {
 public:
  bool IsHeadless() const override { return true; }
  void Render(std::span<const std::uint8_t, 4000>, int, int) override {}
  std::optional<PcKey> ReadKey() override {
    if (pushed_.empty()) return std::nullopt;
    PcKey k = pushed_.front();
    pushed_.pop_front();
    return k;
  }
  bool KeyWaiting() override { return !pushed_.empty(); }
};
}  // namespace
std::unique_ptr<Console> Console::Headless() { return std::make_unique<HeadlessConsole>(); }
std::unique_ptr<Console> Console::FromEnvironment(bool) { return Headless(); }
}  // namespace quiv::platform
