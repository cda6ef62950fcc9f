// The BBS-file cores at the sizes a node meets: a 255-node USERON.BBS scan, a LIMITS.RA of
// every level in steps of 10, the DORINFO1.DEF read, and a whole EXITINFO.BBS dump.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kit/bbsfiles/dor_info.h"
#include "kit/bbsfiles/exit_info_codec.h"
#include "kit/bbsfiles/limits_choice.h"
#include "kit/bbsfiles/record_text.h"
#include "kit/bbsfiles/user_on_scan.h"

namespace {

using namespace quiv;

// Times four cores on data held in memory, so no figure includes reading a file. Each benchmark
// builds its records or text once before its timed loop, then repeats the call and passes the
// result to DoNotOptimize, which keeps the compiler from dropping the work. The EXITINFO benchmark
// times two calls together, taking the bytes and formatting them.
void BM_UserOnScan255Nodes(benchmark::State& state) {
  std::vector<std::uint8_t> file(255 * UserOnSize);
  for (std::size_t i = 0; i < 255; ++i) {
    auto rec = std::span(file).subspan(i * UserOnSize, UserOnSize);
    SetPString(rec, useron::Name, "Caller number " + std::to_string(i));
    // i + 1 runs from 1 to 255, the most a byte holds; a 256th record would wrap to 0.
    SetByte(rec, useron::Line, static_cast<std::uint8_t>(i + 1));
  }
  for (auto _ : state) benchmark::DoNotOptimize(FindUserOn(file, "Caller number 200"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_UserOnScan255Nodes);

void BM_LimitsChoice(benchmark::State& state) {
  std::vector<std::uint8_t> file;
  // Makes 655 records in rising order, 10 up to 6550.
  for (int level = 10; level <= 6550; level += 10) {
    LimitsImage rec;
    SetWord(rec.Bytes, limits::Security, static_cast<std::uint16_t>(level));
    SetWord(rec.Bytes, limits::LTime, 60);
    file.insert(file.end(), rec.Bytes.begin(), rec.Bytes.end());
  }
  // 3333 falls between the records for 3330 and 3340, so the choice cannot rest on an equal level.
  for (auto _ : state) benchmark::DoNotOptimize(ChooseLimits(file, 3333));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (file.size() / LimitsSize)));
}
BENCHMARK(BM_LimitsChoice);

void BM_DorInfoPort(benchmark::State& state) {
  const std::string text =
      "QUIV SAMPLE BBS\r\nSAMPLE\r\nSYSOP\r\nCOM1\r\n38400 BAUD,N,8,1\r\n 0\r\nSAMPLE\r\nCALLER\r\n"
      "SPRINGFIELD\r\n1\r\n100\r\n60\r\n-1\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(ComPortFromDorInfo(text));
}
BENCHMARK(BM_DorInfoPort);

void BM_ExitInfoTakeAndDump(benchmark::State& state) {
  std::vector<std::uint8_t> file(ExitInfoSize);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = PatternByte(i);
  // Made once outside the loop, so its construction is not timed.
  ExitInfoImage img;
  for (auto _ : state) {
    TakeExitInfoBytes(img, file);
    benchmark::DoNotOptimize(FormatRecord(img.Bytes, ExitInfoLayout));
  }
}
BENCHMARK(BM_ExitInfoTakeAndDump);

}  // namespace
