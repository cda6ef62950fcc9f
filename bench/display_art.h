// A realistic display of any size: our generated screens and the corpus's ANSI art, end to
// end and repeated, each corpus piece without its SAUCE record (whose binary fields would
// hold ^A, the wait-for-Enter macro).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/generated_ansi.h"

namespace quiv::bench {

inline std::string DisplayArt(std::size_t size, const std::filesystem::path& corpus) {
  static const char* const kFiles[] = {"Members01.ans", "k1-bombq.ans", "APAM-EXOTICAADD.ANS", "palette.ans",
                                       "n-silove.ans"};
  std::string pieces = GeneratedAnsi(64 * 1024);
  for (const char* f : kFiles) {
    std::ifstream in(corpus / f, std::ios::binary);
    std::string art(std::istreambuf_iterator<char>(in), {});
    if (art.empty()) std::abort();  // the corpus is missing
    art.resize(std::min(art.size(), art.find('\x1A')));
    pieces += art;
  }
  std::string out;
  out.reserve(size + pieces.size());
  while (out.size() < size) out += pieces;
  out.resize(size);
  return out;
}

}  // namespace quiv::bench
