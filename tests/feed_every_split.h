// Split writes: a core fed its input in pieces must end where it ends fed in one call, or
// it loses state between calls. Shared by the tests of every byte-in core.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quiv::testing {

using Pieces = std::vector<std::string_view>;

// Runs `run` (pieces in order -> a result comparable with ==) on the input whole, split in
// two at every byte boundary, and byte by byte, and expects the whole input's result each
// time; the first split that differs is reported, not every one after it. Returns the
// whole input's result, for the caller to compare with what it wants.
template <class Run>
auto FeedEverySplit(std::string_view input, Run run) {
  const auto whole = run(Pieces{input});
  for (std::size_t cut = 1; cut < input.size(); ++cut) {
    SCOPED_TRACE("split at " + std::to_string(cut));
    const auto split = run(Pieces{input.substr(0, cut), input.substr(cut)});
    EXPECT_EQ(split, whole);
    if (!(split == whole)) return whole;
  }
  if (input.size() > 2) {
    Pieces bytes;
    for (std::size_t i = 0; i < input.size(); ++i) bytes.push_back(input.substr(i, 1));
    SCOPED_TRACE("byte by byte");
    EXPECT_EQ(run(bytes), whole);
  }
  return whole;
}

}  // namespace quiv::testing
