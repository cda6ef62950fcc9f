// A host's drop file of any bytes: either a call whose names fit the record and whose
// filled ExitInfo keeps to the record's limits, or an error naming a line; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quiv::FuzzDropFile(quiv::DropFileKind::Door32Sys, std::span<const std::uint8_t>(data, size));
  return 0;
}
