// Skeleton: no backends yet (the caller-link issue adds them).
#include "platform/fossil_driver.h"

namespace quiv::platform {
std::unique_ptr<FossilDriver> MakeFossilDriver(std::uint16_t) { return nullptr; }
}  // namespace quiv::platform
