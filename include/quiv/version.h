/// @file
/// The kit's version: macros for the preprocessor and a call for the library a door runs with.
#pragma once

// Without C++20 the first error would be deep in a template; one line says why instead.
#if __cplusplus < 202002L
#error "<quiv/version.h> needs C++20 (-std=c++20)"
#else

#include <string_view>

/// The kit's major version: a change here may break a door's source.
#define QUIV_VERSION_MAJOR 3
/// The kit's minor version: calls added, none taken away.
#define QUIV_VERSION_MINOR 0
/// The kit's patch level: faults mended, nothing added.
#define QUIV_VERSION_PATCH 0
/// The three numbers as text, "major.minor.patch".
#define QUIV_VERSION "3.0.0"

namespace quiv {

/// The version of the kit the door was linked with, "major.minor.patch" (QUIV_VERSION of the
/// library itself, which can differ from the headers a door was compiled with only when the
/// two come from different installs).
std::string_view Version();

}  // namespace quiv

#endif  // C++20
