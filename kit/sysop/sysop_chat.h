// The sysop's chat with the caller, and the caller's page to the sysop. Alt-C on the sysop's
// keyboard (or the monitor's) opens the chat; Alt-C or Esc there ends it and the door goes on
// where it was: both screens are put back and the minutes spent are not the caller's. ANSI
// and AVATAR callers get the split screen of chat_layout.h, plain callers the line chat.
// Every line said is written to the door log.
#pragma once

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/hostmode/host_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_parts.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/status_slice.h"
#include "kit/term/term_slices.h"
#include "kit/text/text_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {

// The chat's parts: the input's KeyParts (both sides' keys), the caller's screen state, the output
// and the filter (off for the caller's words), the paths, the log with the host and the
// language (the chat's lines, the activity text, the prompts).
// Runs a chat until the sysop ends it; clears the caller's page request (WantChat). Does
// nothing before the door is open or without a sysop to chat (a headless node with no
// monitor attached); ends when the last monitor of a headless node goes.
void SysopChat(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, FilterSlice& filter,
               const CallPaths& paths, LogSlice& log, const HostSlice& host, const LanguageSlice& language);

// Pages the sysop for the caller and counts the page (NumberPages). Outside the paging hours
// of CONFIG.RA, with paging switched off on the sysop's side, or on a headless node with no
// monitor attached, the caller is told at once.
// Otherwise the sysop's console beeps with the request on the status bar for about
// kPageSeconds, the caller seeing a dot a second: Alt-C there answers with a chat; Esc there,
// Esc from the caller or no answer leave the caller a line saying so and the page standing
// in WantChat for the status bar. True when the sysop answered (the chat is over by then).
bool PageSysop(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, FilterSlice& filter,
               const CallPaths& paths, LogSlice& log, const HostSlice& host, const LanguageSlice& language);

// How long a page rings on the sysop's console before it counts as not answered.
inline constexpr int kPageSeconds = 10;

// Alt-C's handler in the sysop's hot-key table.
void ChatKey(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, FilterSlice& filter, const CallPaths& paths,
             LogSlice& log, const HostSlice& host, const LanguageSlice& language);

}  // namespace quiv
