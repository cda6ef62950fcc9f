/// @file
/// The QUIV door kit: the one header a door includes. Start at quiv::Door (door.h).
#pragma once

#include <quiv/caller.h>
#include <quiv/colour.h>
#include <quiv/door.h>
#include <quiv/format.h>
#include <quiv/record.h>
#include <quiv/shared_file.h>
#include <quiv/ui.h>
#include <quiv/version.h>
