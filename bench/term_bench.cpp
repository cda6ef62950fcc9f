// The local interpreters' throughput on a 50 MB stream of art (the corpus files, each cut
// at its ^Z, and as much generated art, repeated): our ANSI interpreter against libvterm on
// the same bytes in the same run, and the AVATAR interpreter (codes carried out, text on to
// the ANSI interpreter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/generated_ansi.h"
#include "kit/term/ansi_interpreter.h"
#include "kit/term/avatar_interpreter.h"

#if QUIV_HAVE_VTERM
#include <vterm.h>
#endif

namespace quiv {
namespace {

constexpr std::size_t kStreamSize = 50u * 1024 * 1024;
constexpr std::size_t kChunk = 4096;

// The corpus files whose name ends in extension (any case), in name order.
std::string LoadStream(const std::string& extension, bool withGenerated = false) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUIV_CORPUS_DIR)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::string pass;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pass += bytes.substr(0, bytes.find('\x1A'));  // the SAUCE record is not shown
  }
  std::string stream;
  if (pass.empty()) return stream;
  if (withGenerated) pass += bench::GeneratedAnsi(pass.size());
  stream.reserve(kStreamSize + pass.size());
  while (stream.size() < kStreamSize) stream += pass;
  return stream;
}

// The corpus's ANSI art and as much again of our own generator's, repeated.
const std::string& AnsiStream() {
  static const std::string s = LoadStream(".ans", true);
  return s;
}
const std::string& AvatarStream() {
  static const std::string s = LoadStream(".avt");
  return s;
}

std::span<const std::uint8_t> Span(const std::string& s, std::size_t at, std::size_t n) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()) + at, n};
}

// In chunks through the span entry point, as a display file reaches it; or one byte per
// call, as the output channel hands characters to AnsiLocalChar.
void BM_AnsiInterpreter(benchmark::State& state, bool perByte) {
  const std::string& stream = AnsiStream();
  if (stream.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    AnsiState st;
    CellScreen screen;
    std::uint8_t current = 0x07, remote = 0x07, insert = 0;
    AnsiInterpreter interp(st, screen, current, remote, insert);
    if (perByte) {
      for (char c : stream) interp.Feed(static_cast<std::uint8_t>(c));
    } else {
      for (std::size_t at = 0; at < stream.size(); at += kChunk)
        interp.Feed(Span(stream, at, std::min(kChunk, stream.size() - at)));
    }
    benchmark::DoNotOptimize(screen.Memory().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK_CAPTURE(BM_AnsiInterpreter, Chunks, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnsiInterpreter, PerByte, true)->Unit(benchmark::kMillisecond);

#if QUIV_HAVE_VTERM
// libvterm with its screen layer (cells kept, as ours are), 8-bit input, in pieces of piece.
void RunLibvterm(benchmark::State& state, std::size_t piece) {
  const std::string& stream = AnsiStream();
  if (stream.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    VTerm* vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 0);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    for (std::size_t at = 0; at < stream.size(); at += piece)
      vterm_input_write(vt, stream.data() + at, std::min(piece, stream.size() - at));
    VTermScreenCell cell;
    vterm_screen_get_cell(screen, VTermPos{0, 0}, &cell);
    benchmark::DoNotOptimize(cell);
    vterm_free(vt);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
void BM_Libvterm(benchmark::State& state) { RunLibvterm(state, kChunk); }
BENCHMARK(BM_Libvterm)->Unit(benchmark::kMillisecond);
#endif

// The AVATAR road: each byte through the collector; whole codes carried out, text and
// pattern repeats on to the ANSI interpreter, codes for the caller counted and dropped.
class BenchRoad final : public AvatarSink {
 public:
  BenchRoad() : ctx_{avatar_, screen_, current_, remote_, insert_, 10, *this} {}
  void SendRemote(std::string_view bytes) override { sent_ += bytes.size(); }
  void WriteOutput(std::string_view text) override { Write(text); }
  // As the output channel does it: runs of plain text straight on to the ANSI interpreter,
  // the rest byte by byte through the collector.
  void Write(std::string_view text) {
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    while (!bytes.empty()) {
      const std::size_t run = AvatarPlainRun(avatar_.AvatarBuffer, bytes);
      if (run > 0) {
        Show(bytes.first(run));
        bytes = bytes.subspan(run);
        continue;
      }
      const std::string out = AvatarInterpret(ctx_, bytes.front());
      bytes = bytes.subspan(1);
      Show({reinterpret_cast<const std::uint8_t*>(out.data()), out.size()});
    }
  }
  std::size_t Sent() const { return sent_; }

 private:
  void Show(std::span<const std::uint8_t> text) {
    sent_ += text.size();
    if (!text.empty()) AnsiInterpreter(ansi_, screen_, current_, remote_, insert_).Feed(text);
  }

  AvatarState avatar_;
  AnsiState ansi_;
  CellScreen screen_;
  std::uint8_t current_ = 0x07, remote_ = 0x07, insert_ = 0;
  AvatarContext ctx_;
  std::size_t sent_ = 0;
};

void BM_AvatarInterpreter(benchmark::State& state) {
  const std::string& stream = AvatarStream();
  if (stream.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    BenchRoad road;
    road.Write(stream);
    benchmark::DoNotOptimize(road.Sent());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_AvatarInterpreter)->Unit(benchmark::kMillisecond);

// The local road of the ANSI art as the output channel meets it: 128-byte pieces, each byte
// through AVATAR capture and on to the ANSI interpreter; libvterm on the same pieces.
constexpr std::size_t kPiece = 128;

void BM_LocalRoad128(benchmark::State& state) {
  const std::string& stream = AnsiStream();
  if (stream.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    BenchRoad road;
    for (std::size_t at = 0; at < stream.size(); at += kPiece)
      road.Write(std::string_view(stream).substr(at, kPiece));
    benchmark::DoNotOptimize(road.Sent());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_LocalRoad128)->Unit(benchmark::kMillisecond);

#if QUIV_HAVE_VTERM
void BM_Libvterm128(benchmark::State& state) { RunLibvterm(state, kPiece); }
BENCHMARK(BM_Libvterm128)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace quiv
