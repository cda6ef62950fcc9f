// The built-in English texts: what a prompt number gives when no .RAL file supplies it.
// BuiltinPrompt(n) is the text of prompt n, empty for the numbers that have none (72, 73,
// 473 among them). The texts are CP437 and kept byte for byte, typos included, so that a
// sysop's screen reads the same with or without a language file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quiv {

struct BuiltinPromptText {
  std::uint16_t Number;
  std::string_view Text;
};

// Ascending by number, 87 entries.
extern const std::array<BuiltinPromptText, 87> kBuiltinPrompts;

std::string_view BuiltinPrompt(std::uint16_t number);

}  // namespace quiv
