// The port layer's slice of the door's state: the FOSSIL-style driver of the open port and
// how the caller's bytes are read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/caller_charset.h"

namespace quiv {

namespace platform {
class FossilDriver;
}  // namespace platform

struct LinkSlice {
  std::uint16_t Port = 255;        // FOSSIL port, 0 = COM1, 255 = none
  std::uint16_t FossilPort = 255;  // the port the driver in Fossil was made for
  std::unique_ptr<platform::FossilDriver> Fossil;
  // The converter a UTF-8 caller's bytes pass (CallerTerminal::Utf8); CallerDecoded holds
  // what it gave back.
  platform::CallerCharset CallerCharset;
  std::string CallerDecoded;
};

}  // namespace quiv
