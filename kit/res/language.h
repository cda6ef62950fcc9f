// Numbered language prompts: the caller's .RAL file, with the built-in English texts as
// fall-back. LoadLanguage picks the language at door open (its messages reach the local
// screen only) and keeps the .RAL file open as RalFile; GetPrompt reads prompt n from it
// through the reader core of ral_file.h; CloseLanguage closes it at the end. A chosen .RAL
// file that cannot be opened or read at that last step is fatal (RunTimeError 2..5 or 100);
// every other missing or damaged file falls back to the built-in texts.
#pragma once

#include <cstdint>
#include <string>

#include "kit/bbsfiles/call_slices.h"
#include "kit/hostmode/host_slice.h"
#include "kit/res/res_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {
// The pause after each warning; tests pass one that does not sleep.
using LanguageDelay = void (*)(int ms);

// Chooses and opens the caller's language (above); door open calls it.
// Its warnings go through the door's events (a notice each; the last also a log line).
void LoadLanguage(LanguageSlice& language, DoorEdges& edges, const CallPaths& paths, CallRecords& records,
                  const HostSlice& host, LanguageDelay delay = nullptr);
// Reads LANGUAGE.RA's record of language number language into LanguageRec; false when
// there is none.
bool FindLanguage(const CallPaths& paths, CallRecords& records, std::uint8_t language);
// Prompt number from the caller's language file, its colour code in front when
// PromptColours is on; the built-in English text when the file has no such prompt.
std::string GetPrompt(const LanguageSlice& language, std::uint16_t number);
// Prompt n as GetPrompt gives it with PromptColours off: for text that is not sent through
// the output channel's filter (dates on the status bar, in macros and in the log).
std::string GetPlainPrompt(const LanguageSlice& language, std::uint16_t number);
// Closes the language file (the exit handler calls it).
void CloseLanguage(LanguageSlice& language);
}  // namespace quiv
