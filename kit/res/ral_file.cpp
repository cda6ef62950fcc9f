/*
 * Reads and writes numbered prompts in a layout of a count word, a table of position words, and
 * records that are an attribute byte followed by text. ResolvePrompt drives the reading:
 * ReadRalPrompt finds and trims the record, ColourPrompt adds the colour code, and BuiltinPrompt
 * supplies a text for numbers outside the file. No record length is stored, so a record ends where
 * the next begins or at the end of the file. EncodeRalFile builds the same layout from a list of
 * prompts.
 */
#include "kit/res/ral_file.h"

#include <algorithm>
#include <array>

#include "kit/res/builtin_prompts.h"
#include "kit/util/strings.h"

namespace quiv {

bool RalBytes::ReadAt(std::uint32_t offset, std::span<std::uint8_t> out) {
  // offset is tested first because the subtraction would wrap if it were past the end.
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  std::copy_n(bytes_.begin() + offset, out.size(), out.begin());
  return true;
}

std::optional<std::uint16_t> RalStoredPosition(std::uint32_t recordOffset) {
  // offset = 255q + r (r < 255) is stored as 256q + r; 65280 only as 65535.
  std::uint32_t stored = recordOffset + recordOffset / 255u;
  // Offset 300 is stored as 301; 65280 comes to 65536 and is clamped to 65535.
  if (stored > 0xFFFF) stored = 0xFFFF;
  // Decoding again catches offsets past 65280, which the clamp would otherwise turn into that same
  // 65535.
  if (RalRecordOffset(static_cast<std::uint16_t>(stored)) != recordOffset) return std::nullopt;
  return static_cast<std::uint16_t>(stored);
}

namespace {
std::optional<std::uint16_t> ReadWord(RalSource& source, std::uint32_t offset) {
  std::array<std::uint8_t, 2> b{};
  if (!source.ReadAt(offset, b)) return std::nullopt;
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
}  // namespace

std::optional<std::uint16_t> ReadRalPromptCount(RalSource& source) { return ReadWord(source, 0); }

std::optional<RalPrompt> ReadRalPrompt(RalSource& source, std::uint16_t count, std::uint16_t n) {
  if (n < 1 || n > count) return RalPrompt{};
  // Both positions in one read: they are adjacent, and either missing fails the prompt.
  std::array<std::uint8_t, 4> table{};
  // The count fills bytes 0 and 1, so prompt 1 has its position at byte 2.
  if (!source.ReadAt(2u * n, table)) return std::nullopt;
  const std::int64_t start = RalRecordOffset(static_cast<std::uint16_t>(table[0] | (table[1] << 8)));
  std::int64_t end = RalRecordOffset(static_cast<std::uint16_t>(table[2] | (table[3] << 8)));
  // The last prompt has no next position: the second word read is record data, so the file size
  // sets the end instead.
  if (n == count) {
    const auto size = source.Size();
    if (!size) return std::nullopt;
    end = *size;
  }
  // A length byte cannot say more than 255, and a backward offset is no text at all:
  // clamp both ways rather than wrap, so a long prompt keeps its first 255 bytes.
  const std::int64_t length = std::clamp<std::int64_t>(end - start - 1, 0, kMaxString);

  RalPrompt prompt;
  std::array<std::uint8_t, 1 + kMaxString> record{};
  const auto wanted = std::span(record).first(static_cast<std::size_t>(1 + length));
  if (!source.ReadAt(static_cast<std::uint32_t>(start), wanted)) return std::nullopt;
  prompt.Attribute = record[0];
  prompt.Text.assign(reinterpret_cast<const char*>(record.data() + 1), static_cast<std::size_t>(length));
  // Looked for before the trimming below, which may remove the marker.
  prompt.AnswerKeysFirst = prompt.Text.find(static_cast<char>(kRalAnswerKeysMarker)) != std::string::npos;
  while (!prompt.Text.empty() &&
         (prompt.Text.back() == '\0' || prompt.Text.back() == static_cast<char>(kRalAnswerKeysMarker)))
    prompt.Text.pop_back();
  return prompt;
}

std::string ColourPrompt(const RalPrompt& prompt, bool promptColours) {
  if (!promptColours || prompt.Attribute == 0) return prompt.Text;
  const std::string code = "`A" + IntToStr(prompt.Attribute) + ":";
  std::string text = prompt.Text;
  std::size_t at = 0;
  // The code goes after the first space so that the answer keys stay in front: in "YN Quit?" it
  // lands just before Quit.
  if (prompt.AnswerKeysFirst) {
    const std::size_t space = text.find(' ');
    if (space != std::string::npos) at = space + 1;
  }
  text.insert(at, code);
  return Cut255(std::move(text));
}

std::string ResolvePrompt(RalSource* source, std::uint16_t count, std::uint16_t n, bool promptColours) {
  std::string text;
  if (source != nullptr && n >= 1 && n <= count) {
    const auto prompt = ReadRalPrompt(*source, count, n);
    if (!prompt) return {};
    text = ColourPrompt(*prompt, promptColours);
  }
  if (text.empty()) text = BuiltinPrompt(n);
  return text;
}

std::optional<std::vector<std::uint8_t>> EncodeRalFile(std::span<const RalEntry> prompts) {
  if (prompts.size() > 0xFFFF) return std::nullopt;
  const auto count = static_cast<std::uint16_t>(prompts.size());
  std::vector<std::uint8_t> out(2u + 2u * count, 0);
  out[0] = static_cast<std::uint8_t>(count & 0xFF);
  out[1] = static_cast<std::uint8_t>(count >> 8);
  for (std::size_t i = 0; i < prompts.size(); ++i) {
    // The record starts where out ends now; with two prompts the first is at 6, after the count
    // and the table.
    const auto stored = RalStoredPosition(static_cast<std::uint32_t>(out.size()));
    if (!stored) return std::nullopt;
    out[2 + 2 * i] = static_cast<std::uint8_t>(*stored & 0xFF);
    out[3 + 2 * i] = static_cast<std::uint8_t>(*stored >> 8);
    out.push_back(prompts[i].Attribute);
    out.insert(out.end(), prompts[i].Text.begin(), prompts[i].Text.end());
  }
  return out;
}

}  // namespace quiv
