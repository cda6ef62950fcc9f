// Prompt look-ups happen on every more prompt, warning and ^K] macro; the log date on every
// log line. These show what one costs from memory and from the open .RAL file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/core/door_state.h"
#include "kit/res/formatting.h"
#include "kit/res/language.h"
#include "kit/res/ral_file.h"
#include "platform/dos_file.h"

namespace {

std::vector<std::uint8_t> SampleRal() {
  std::vector<quiv::RalEntry> prompts;
  // The first field cycles through 0 to 15: entry 15 gets 15, entry 16 gets 0.
  for (int n = 1; n <= 700; ++n)
    prompts.push_back({static_cast<std::uint8_t>(n % 16), "Prompt number " + std::to_string(n)});
  // Index 67 is the 68th entry, so this replaces "Prompt number 68" and the count stays 700.
  prompts[67] = {14, "YN= Continue? [Yes/no/=]\xFF"};
  return quiv::EncodeRalFile(prompts).value();
}

void BM_ResolvePromptFromMemory(benchmark::State& state) {
  const auto bytes = SampleRal();
  // Built once outside the loop, so encoding the 700 entries is not timed; bytes is declared first
  // and so outlives source.
  quiv::RalBytes source(bytes);
  std::uint16_t n = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quiv::ResolvePrompt(&source, 700, n, true));
    // Steps through 1 to 700 without reaching 0: 699 gives 700, and 700 gives 0 + 1 = 1.
    n = static_cast<std::uint16_t>(n % 700 + 1);
  }
}
BENCHMARK(BM_ResolvePromptFromMemory);

void BM_GetPromptFromFile(benchmark::State& state) {
  const auto path = (std::filesystem::temp_directory_path() / "quiv-bench-ENGLISH.RAL").string();
  const auto bytes = SampleRal();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading below.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  quiv::DoorState s;
  s.Language.RalFile = std::make_unique<quiv::platform::DosFile>(
      quiv::platform::DosFile::Open(path, quiv::platform::Access::Read, quiv::platform::Share::DenyWrite));
  // Set by hand to match the entries SampleRal encodes and the range n cycles through.
  s.Language.PromptCount = 700;
  std::uint16_t n = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quiv::GetPrompt(s.Language, n));
    n = static_cast<std::uint16_t>(n % 700 + 1);
  }
  quiv::CloseLanguage(s.Language);
  std::remove(path.c_str());
}
BENCHMARK(BM_GetPromptFromFile);

void BM_FormatDateBuiltInMonths(benchmark::State& state) {
  quiv::DoorState s;
  // The state stays as constructed, with no language file opened.
  for (auto _ : state) benchmark::DoNotOptimize(quiv::FormatDate(s.Language, s.Records, "12-31-95", 4));
}
BENCHMARK(BM_FormatDateBuiltInMonths);

}  // namespace
