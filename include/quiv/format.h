/// @file
/// Formatted text whose arguments are data: a format text with "{}" fields, checked against
/// the arguments when the door is compiled, and arguments that are put in as they are. Door's
/// WriteF acts on the backtick codes of the format text only, never on those of an argument,
/// as a prepared statement never splices its parameters into the query.
///
/// A field is "{}" or "{:spec}", spec = [[fill]align][0][width][.precision][type]: align '<'
/// (left, text's default), '>' (right, numbers' default) or '^' (centred); width and precision
/// count characters as the caller sees them (an argument's characters, each one cell); a
/// precision cuts a text to that many characters; type 'd' (decimal), 'x'/'X' (hexadecimal),
/// 'c' (a number as its character) or 's'. "{{" and "}}" are braces.
#pragma once

// Without C++20 the first error would be deep in a template; one line says why instead.
#if __cplusplus < 202002L
#error "<quiv/format.h> needs C++20 (-std=c++20)"
#else

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quiv {

/// One argument of a formatted text: a text, a character or a whole number, held by value
/// or by view for the length of the call.
class FormatArg {
 public:
  /// What the argument holds.
  enum class Kind : std::uint8_t { Text, Char, Signed, Unsigned, Bool };
  /// A text (viewed, not copied).
  FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
  /// A text (viewed, not copied).
  FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
  /// A C string (viewed, not copied).
  FormatArg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
  /// One character.
  FormatArg(char ch) : kind_(Kind::Char), unsigned_(static_cast<unsigned char>(ch)) {}
  /// true or false, written as those words.
  FormatArg(bool value) : kind_(Kind::Bool), unsigned_(value ? 1 : 0) {}
  /// A whole number; an unsigned char is a number too, as the BBS's byte fields are.
  template <std::integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>)
  FormatArg(T number) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      signed_ = number;
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = number;
    }
  }
  /// Which of the kinds above.
  Kind What() const { return kind_; }
  /// The text of a Text argument.
  std::string_view Text() const { return text_; }
  /// The value of a Signed argument.
  long long Signed() const { return signed_; }
  /// The value of an Unsigned, Char or Bool argument.
  unsigned long long Unsigned() const { return unsigned_; }

 private:
  Kind kind_ = Kind::Text;
  std::string_view text_;
  long long signed_ = 0;
  unsigned long long unsigned_ = 0;
};

namespace detail {
/// The number of fields of a format text, or -1 when a brace stands alone or a field is
/// not one this formatter takes.
consteval int CountFields(std::string_view text) {
  int fields = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') {
      if (i + 1 < text.size() && text[i + 1] == '}') {
        ++i;
        continue;
      }
      return -1;
    }
    if (text[i] != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      ++i;
      continue;
    }
    const std::size_t end = text.find('}', i);
    if (end == std::string_view::npos) return -1;
    const std::string_view inside = text.substr(i + 1, end - i - 1);
    if (!inside.empty() && inside[0] != ':') return -1;  // no argument numbers or names
    if (inside.find('{') != std::string_view::npos) return -1;
    ++fields;
    i = end;
  }
  return fields;
}
}  // namespace detail

/// A format text checked when the door is compiled: it has exactly one field per argument
/// and no stray brace. Made from a string literal.
template <class... Args>
class BasicFormatText {
 public:
  /// Takes the literal; a wrong count of fields fails the build.
  template <class T>
    requires std::convertible_to<const T&, std::string_view>
  consteval BasicFormatText(const T& text) : text_(text) {
    if (detail::CountFields(text_) != static_cast<int>(sizeof...(Args)))
      throw "quiv: the format text does not have one {} field per argument";
  }
  /// The text as written.
  constexpr std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
};

/// The format text type of a call taking Args.
template <class... Args>
using FormatText = BasicFormatText<std::type_identity_t<Args>...>;

/// One run of a formatted text: format text (Codes true: its backtick codes act when a Door
/// writes it) or an argument's text (Codes false: written as it is).
struct FormatPiece {
  std::string Text;    ///< the characters
  bool Codes = false;  ///< true: taken from the format text
};

/// Lays out a format text with its arguments, in runs (above). A field the formatter cannot
/// read (possible only for a format text that was not checked) is written as it stands.
std::vector<FormatPiece> FormatPieces(std::string_view format, std::span<const FormatArg> args);

/// The text format makes of args, as one string (codes and arguments alike are plain
/// characters here): for a date, a file name, a log line.
template <class... Args>
std::string Format(FormatText<Args...> format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
  std::string out;
  for (const FormatPiece& p : FormatPieces(format.Text(), std::span(list, sizeof...(Args)))) out += p.Text;
  return out;
}

}  // namespace quiv

#endif  // C++20
