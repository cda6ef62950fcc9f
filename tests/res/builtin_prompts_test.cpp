#include "kit/res/builtin_prompts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kit/res/ral_file.h"
#include "res_fixture.h"

namespace quiv {
namespace {

// tests/data/BUILTIN.RAL holds the built-in texts as a language file would: prompts 1 to
// 653, attribute 0, written once from the list of texts the BBS's sysops know, not from
// our table. Every prompt number must give the file's text, the empty ones included.
TEST(BuiltinPrompt, EveryNumberGivesTheReferenceFilesText) {
  const char* data = std::getenv("QUIV_TEST_DATA");
  ASSERT_NE(data, nullptr) << "QUIV_TEST_DATA names tests/data (ctest sets it)";
  const std::string bytes = restest::ReadFile(std::string(data) + "/BUILTIN.RAL");
  RalBytes file({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  const std::optional<std::uint16_t> count = ReadRalPromptCount(file);
  ASSERT_EQ(count, 653);
  for (std::uint32_t n = 0; n <= 0xFFFF; ++n) {
    const auto number = static_cast<std::uint16_t>(n);
    std::string want;
    if (number >= 1 && number <= *count) {
      const std::optional<RalPrompt> prompt = ReadRalPrompt(file, *count, number);
      ASSERT_TRUE(prompt) << n;
      want = prompt->Text;
    }
    ASSERT_EQ(std::string(BuiltinPrompt(number)), want) << "prompt " << n;
  }
}

}  // namespace
}  // namespace quiv
