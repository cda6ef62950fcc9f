// CONFIG.RA and MODEM.RA images of any bytes: the version check and every field print
// without reading outside the image, whatever the length bytes say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kit/bbsfiles/config_layout.h"
#include "kit/bbsfiles/record_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quiv;
  ConfigImage config;
  ModemConfigImage modem;
  std::copy_n(data, std::min(size, ConfigSize), config.Bytes.begin());
  std::copy_n(data, std::min(size, ModemConfigSize), modem.Bytes.begin());
  (void)ConfigVersionSupported(config.Bytes);
  (void)FormatRecord(config.Bytes, ConfigLayout);
  (void)FormatRecord(modem.Bytes, ModemConfigLayout);
  return 0;
}
