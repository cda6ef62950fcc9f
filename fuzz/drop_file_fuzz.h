// The checks the three drop-file fuzz targets share.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "kit/hostmode/drop_file.h"
#include "kit/hostmode/host_call.h"

namespace quiv {

// Parses the bytes, fills an ExitInfo image from the resulting call and chooses its link, aborting
// when a result breaks a rule; a refused file needs only a message and a non-negative line.
inline void FuzzDropFile(DropFileKind kind, std::span<const std::uint8_t> bytes) {
  const DropFileResult r = ReadDropFile(kind, bytes);
  if (!r.Call) {
    if (r.Error.Message.empty() || r.Error.Line < 0) std::abort();
    return;
  }
  const HostCall& c = *r.Call;
  if (c.RealName.size() > 35 || c.Alias.size() > 35 || (c.RealName.empty() && c.Alias.empty())) std::abort();
  ExitInfoImage img;
  FillExitInfoFromHost(c, img);
  const std::uint16_t minutes = GetWord(img.Span(), exitinfo::TimeLimit);
  if (minutes < 1 || minutes > kHostMaxMinutes) std::abort();
  // Zero baud and a local call must go together: either without the other aborts.
  if ((GetWord(img.Span(), exitinfo::BaudRate) == 0) != (c.Comm == HostComm::Local)) std::abort();
  HostLinkFacts facts;
  const HostLink link = ChooseHostLink(c, facts);
  // Only a local call may end with neither a backend nor an error.
  if (link.Backend.empty() && link.Error.empty() && c.Comm != HostComm::Local) std::abort();
}

}  // namespace quiv
