// The status bar is redrawn every counted minute and on every page key, and page 1 reads
// PageStat.RA each time; star-code expansion runs once per external command. These show
// what one draw and one expansion cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/bbsfiles/sample_caller.h"
#include "kit/core/door_state.h"
#include "kit/sysop/star_codes.h"
#include "kit/sysop/status_bar.h"

namespace {

void Caller(quiv::DoorState& s, const std::string& dir) {
  using namespace quiv;
  static const FieldText kRemote[] = {{"BaudRate", "28800"}, {"ErrorFreeConnect", "1"}};
  ApplySampleCaller(s.Records.ExitInfo.Bytes, kRemote);
  for (int d = 0; d < 7; ++d) {
    SetPString(s.Records.Config.Bytes, config::PageStart(d), "08:00");
    SetPString(s.Records.Config.Bytes, config::PageEnd(d), "22:00");
  }
  s.Paths.SystemDir = dir;
}

void BM_ShowStatusPage(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "quiv-sysop-bench/").string();
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "PageStat.RA") << "1\r\n";
  quiv::DoorState s;
  Caller(s, dir);
  const auto page = static_cast<std::uint8_t>(state.range(0));
  quiv::platform::DateTime now{1995, 6, 14, 3, 21, 5, 0, 0};
  for (auto _ : state) {
    quiv::ShowStatusPageAt(s.Edges, s.Paths, s.Mode, s.Records, s.Language, static_cast<std::uint8_t>(page + 10), now);
    benchmark::DoNotOptimize(s.Edges.Screen.Memory().data());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShowStatusPage)->Arg(1)->Arg(2)->Arg(4)->Arg(9);

void BM_ExpandStarCodes(benchmark::State& state) {
  quiv::StarCodeValues v;
  v.UserName = "JOHN PAUL SMITH";
  v.CommandInterpreter = "/bin/sh";
  const std::string line = "*C /C /usr/local/bin/door *N *T *F *L *B *P *R *G *H*#";
  for (auto _ : state) benchmark::DoNotOptimize(quiv::ExpandStarCodes(line, v));
}
BENCHMARK(BM_ExpandStarCodes);

}  // namespace
