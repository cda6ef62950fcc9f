// Writes the display the real-door benchmarks show (bench/door_display.py): SIZE bytes of
// bench/display_art.h's art, the same bytes in every run.
//
//     display_art SIZE FILE
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/display_art.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: display_art SIZE FILE\n");
    return 2;
  }
  const std::string art = quiv::bench::DisplayArt(std::strtoull(argv[1], nullptr, 10), QUIV_CORPUS_DIR);
  std::ofstream out(argv[2], std::ios::binary);
  out << art;
  return out.flush() ? 0 : 1;
}
