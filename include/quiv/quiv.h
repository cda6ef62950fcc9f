/// @file
/// The QUIV door kit: the one header a door includes. Start at quiv::Door (door.h).
#pragma once

// Without C++20 the first error would be deep in a template; one line says why instead.
#if __cplusplus < 202002L
#error "<quiv/quiv.h> needs C++20 (-std=c++20)"
#else

#include <quiv/caller.h>
#include <quiv/colour.h>
#include <quiv/door.h>
#include <quiv/format.h>
#include <quiv/record.h>
#include <quiv/shared_file.h>
#include <quiv/ui.h>
#include <quiv/version.h>

#endif  // C++20
