// The .RAL prompt file as bytes: the reader core behind GetPrompt and the encoder that
// writes one (EncodeRalFile, used by the tests and by `quivtool sample-node`). Opening the
// file, the language choice and the built-in fall-back policy live in language.h; this
// core only turns bytes into a prompt text and never reads outside what the source holds.
//
// Layout: word N; then for n = 1..N the stored position v of prompt n (the record starts
// at v - v div 256); each record is an attribute byte and the text, running to the next
// record or, for prompt N, to the end of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quiv {

inline constexpr std::uint8_t kRalAnswerKeysMarker = 0xFF;

// Random access to the bytes of a .RAL file: the open RalFile, or a buffer in tests and
// the fuzz target.
class RalSource {
 public:
  virtual ~RalSource() = default;
  // Exactly out.size() bytes at offset; false on a short read or an error.
  virtual bool ReadAt(std::uint32_t offset, std::span<std::uint8_t> out) = 0;
  // Bytes in the file; nullopt when it cannot be told.
  virtual std::optional<std::uint32_t> Size() = 0;
};

class RalBytes final : public RalSource {
 public:
  explicit RalBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool ReadAt(std::uint32_t offset, std::span<std::uint8_t> out) override;
  std::optional<std::uint32_t> Size() override { return static_cast<std::uint32_t>(bytes_.size()); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Stored position <-> record offset. The stored value skips one count per 256, so not
// every offset has a stored form: 65280 is the last one that does.
constexpr std::uint32_t RalRecordOffset(std::uint16_t stored) { return stored - stored / 256u; }
std::optional<std::uint16_t> RalStoredPosition(std::uint32_t recordOffset);

// The first word: N.
std::optional<std::uint16_t> ReadRalPromptCount(RalSource& source);

struct RalPrompt {
  std::uint8_t Attribute = 0;
  std::string Text;              // filler 00h/FFh dropped from its end; at most 255 bytes
  bool AnswerKeysFirst = false;  // the raw text held FFh somewhere
};

// Prompt n (1..count) as stored. nullopt when a read fails (the prompt is then empty).
// A text longer than 255 bytes is cut to 255; offsets that run backwards give an empty text.
std::optional<RalPrompt> ReadRalPrompt(RalSource& source, std::uint16_t count, std::uint16_t n);

// The text with its colour code ("`A<attr>:") put in front, or behind the answer keys
// (after the first space) for a text marked with FFh. Attribute 0 or colours off: as is.
std::string ColourPrompt(const RalPrompt& prompt, bool promptColours);

// The whole lookup of prompt n: from the file when 1 <= n <= count (source may be null
// when count is 0), the built-in text when that gives nothing, empty when a read failed.
std::string ResolvePrompt(RalSource* source, std::uint16_t count, std::uint16_t n, bool promptColours);

struct RalEntry {
  std::uint8_t Attribute = 0;
  std::string Text;  // bytes as stored: include FFh for an answer-keys prompt
};

// The bytes of a .RAL file holding these prompts as 1..N. nullopt when a record would
// start beyond the last offset a stored position can express, or there are over 65535.
std::optional<std::vector<std::uint8_t>> EncodeRalFile(std::span<const RalEntry> prompts);

}  // namespace quiv
