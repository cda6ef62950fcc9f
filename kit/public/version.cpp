/*
 * Gives callers the version text set by the QUIV_VERSION macro.
 */
#include <quiv/version.h>

namespace quiv {

std::string_view Version() { return QUIV_VERSION; }

}  // namespace quiv
