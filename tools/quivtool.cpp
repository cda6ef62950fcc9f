// quivtool: dump, make and sample-node for the BBS's files (filled in by the BBS-files issue).
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: quivtool dump FILE | make TYPE OUT field=value... | sample-node DIR\n");
    return 2;
  }
  std::fprintf(stderr, "quivtool: '%s' is not built yet\n", argv[1]);
  return 2;
}
