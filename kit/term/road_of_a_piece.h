// The road of one piece, in order: AVATAR capture, the filter, then the caller's link and
// the local mirror; the sysop's screen is drawn when its time has come. The assembly hands
// in its filter and key stages as values of its own types, so every call on a character is
// a direct one:
//   filter.PlainRun(text) -> how many leading characters pass unchanged
//   filter.Char(ch)       -> what one character becomes (std::string)
//   keys.DisplayAborted(), keys.AbortKeysSet(), keys.KeyAvailable(), keys.CheckAbortKey()
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp437_case.h"
#include "kit/comm/fossil.h"
#include "kit/term/avatar_collector.h"
#include "kit/term/door_output.h"
#include "kit/term/local_interpreters.h"
#include "kit/term/output_road.h"
#include "kit/util/idle.h"
#include "kit/util/strings.h"

namespace quiv {

template <class Filter, class Keys>
void RunPiece(RoadParts& p, Filter& filter, Keys& keys, std::string_view piece) {
  if (piece.size() >= 3 && piece[0] == '`' && Cp437Upper(piece[1]) == 'C' && piece[2] == ':')
    CentrePiece(p.Out, piece);
  std::string out;
  for (std::size_t at = 0; at < piece.size();) {
    if (keys.DisplayAborted()) break;  // nothing after the abort is shown
    if (keys.AbortKeysSet() && keys.KeyAvailable()) keys.CheckAbortKey();
    // Plain text passes AVATAR capture and the filter unchanged: the whole run goes to both
    // screens at once. Only the codes and controls take the road one character at a time.
    // An abort key just taken still lets the character in hand out, and no more.
    const std::string_view rest = piece.substr(at, keys.DisplayAborted() ? 1 : std::string_view::npos);
    std::size_t run = AvatarPlainRun(p.Screen.Avatar.AvatarBuffer,
                                     {reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()});
    if (run > 0) run = filter.PlainRun(rest.substr(0, run));
    if (run > 0) {
      SendRemoteString(p.Mode, p.Link, rest.substr(0, run));
      AnsiLocalText(p.Screen, p.Edges, rest.substr(0, run));
      at += run;
      continue;
    }
    out.clear();
    for (char a : AvatarCollect(p.Mode, p.Records, p.Link, p.Screen, p.Out, p.Edges,
                                static_cast<std::uint8_t>(piece[at++])))
      out += filter.Char(static_cast<std::uint8_t>(a));
    if (out.empty()) continue;
    SendRemoteString(p.Mode, p.Link, out);
    AnsiLocalText(p.Screen, p.Edges, out);
  }
  RefreshConsole(p.Edges);
}

}  // namespace quiv
