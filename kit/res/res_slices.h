// The resources' slices of the door's state: the language prompts and the door log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>


namespace quiv {

namespace platform {
class DosFile;
}  // namespace platform

struct LanguageSlice {
  std::unique_ptr<platform::DosFile> RalFile;
  std::uint16_t PromptCount = 0;
  std::string DefaultRalFile = "ENGLISH.RAL";
  bool LanguageWarnings = true;
  bool PromptColours = true;
};

struct LogSlice {
  // The whole log path when the door open preset (HomeDir + "QUIV.LOG") does not fit
  // Config's 60-character LogFileName: while that field still holds the first 60 characters
  // of LogPath, the log goes to LogPath. Once CONFIG.RA has put its own name in the field,
  // the field counts and LogPath is ignored.
  std::string LogPath;
  // QUIV_LOG: the sysop's own log path, in any mode and before CONFIG.RA's ("*N" = node).
  std::string LogOverride;
  // A log that could not be opened has been told about; once a run is enough.
  bool LogTroubleTold = false;
  // The last activity text set, for a monitor's node listing (kept without the file too).
  std::string ActivityText;
};

}  // namespace quiv
