// The .RAL reader over arbitrary bytes: every prompt number near the table, colours on and
// off. Any read outside the buffer or a text over 255 bytes is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "kit/res/ral_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quiv::RalBytes source(std::span<const std::uint8_t>(data, size));
  const std::uint16_t count = quiv::ReadRalPromptCount(source).value_or(0);
  const std::uint32_t last = count < 600 ? count + 1u : 600u;
  for (std::uint32_t n = 0; n <= last; ++n) {
    for (bool colours : {false, true}) {
      if (quiv::ResolvePrompt(&source, count, static_cast<std::uint16_t>(n), colours).size() > 255)
        std::abort();
    }
  }
  for (std::uint32_t n : {std::uint32_t{count}, count + 1u, 0xFFFFu})
    (void)quiv::ResolvePrompt(&source, count, static_cast<std::uint16_t>(n), true);
  return 0;
}
