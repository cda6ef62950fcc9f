// WriteF and WriteLnF: one write statement of a text formatted by the standard library's
// std::format, or by {fmt} where the library has none yet (the same "{}" syntax, checked
// when the door is compiled). The result is written as Write writes a text, so the kit's
// backtick codes and text macros work in it, in the format and in the arguments alike: text
// the caller typed is written with WriteLiteral when its codes must not act.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <version>

#if defined(__cpp_lib_format) && __cpp_lib_format >= 202207L
#include <format>
#define QUIV_STD_FORMAT 1
#else
#include <fmt/format.h>
#endif

#include "kit/term/door_output.h"

namespace quiv {

#if defined(QUIV_STD_FORMAT)
namespace formatting = std;
#else
namespace formatting = fmt;
#endif
// The format text, checked against the arguments when the door is compiled.
template <class... Args>
using FormatString = formatting::format_string<Args...>;
// The text format makes of args, as std::format (or fmt::format).
template <class... Args>
std::string Format(FormatString<Args...> format, Args&&... args) {
  return formatting::format(format, std::forward<Args>(args)...);
}

// WriteF(s, "`F14:{}`F7: has {} minutes left", name, left)
template <class... Args>
void WriteF(OutputSlice& out, FormatString<Args...> format, Args&&... args) {
  Write(out, Format(format, std::forward<Args>(args)...));
}
// WriteF with a line end after the text.
template <class... Args>
void WriteLnF(OutputSlice& out, FormatString<Args...> format, Args&&... args) {
  WriteLn(out, Format(format, std::forward<Args>(args)...));
}

// Writes text as it is: backtick codes and text macros in it are shown, not carried out.
void WriteLiteral(OutputSlice& out, std::string_view text);

}  // namespace quiv
