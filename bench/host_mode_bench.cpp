// What a UTF-8 caller costs: the caller charset over ANSI art on the way out (code page
// 437 -> UTF-8, escapes passed) and the caller's UTF-8 back, beside a plain copy of the same
// bytes; and reading a 52-line DOOR.SYS.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kit/hostmode/drop_file.h"
#include "platform/caller_charset.h"

namespace {

// Measures the caller charset in both directions against a copy loop, on one piece of corpus art
// read before timing starts. The decode run first encodes the art untimed, so its input is the
// encoder's own UTF-8. Each timed charset pass starts with a new CallerCharset, so no state
// carries over from the pass before. The drop file is likewise built in memory ahead of its loop.
std::string Art() {
  std::ifstream in(std::filesystem::path(QUIV_CORPUS_DIR) / "NAUWH-VN.ANS", std::ios::binary);
  std::string art(std::istreambuf_iterator<char>(in), {});
  if (art.empty()) std::abort();  // the corpus is missing
  // Without a ^Z, find returns npos and substr keeps the whole piece.
  return art.substr(0, art.find('\x1A'));
}

void BM_CopyArt(benchmark::State& state) {
  const std::string art = Art();
  for (auto _ : state) {
    std::string out;
    for (char c : art) out.push_back(c);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
}
BENCHMARK(BM_CopyArt);

void BM_CharsetEncodeArt(benchmark::State& state) {
  const std::string art = Art();
  for (auto _ : state) {
    quiv::platform::CallerCharset c;
    std::string out;
    // Twice the input is an estimate, not a bound: ASCII stays one byte in UTF-8, but a block such
    // as 0xDB takes three. The string grows if it must.
    out.reserve(art.size() * 2);
    for (char ch : art) c.Encode(static_cast<std::uint8_t>(ch), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
}
BENCHMARK(BM_CharsetEncodeArt);

void BM_CharsetDecodeUtf8(benchmark::State& state) {
  const std::string art = Art();
  quiv::platform::CallerCharset enc;
  std::string utf8;
  for (char ch : art) enc.Encode(static_cast<std::uint8_t>(ch), utf8);
  for (auto _ : state) {
    quiv::platform::CallerCharset c;
    std::string out;
    out.reserve(utf8.size());
    for (char ch : utf8) c.Decode(static_cast<std::uint8_t>(ch), out);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the UTF-8 bytes read, where the encoder's rate counts code page 437 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf8.size()));
}
BENCHMARK(BM_CharsetDecodeUtf8);

void BM_ReadDoorSys(benchmark::State& state) {
  std::string text;
  for (int line = 1; line <= 52; ++line) {
    switch (line) {
      case 1: text += "COM1:"; break;
      case 10: text += "Jane Caller"; break;
      case 20: text += "GR"; break;
      default: text += std::to_string(line); break;
    }
    text += "\r\n";
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  for (auto _ : state) {
    auto r = quiv::ReadDropFile(quiv::DropFileKind::DoorSys, std::span(bytes, text.size()));
    // A refused file stops the run, so a quick failure cannot pass for a fast read.
    if (!r.Call) std::abort();
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadDoorSys);

}  // namespace
