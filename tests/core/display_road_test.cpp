// Display files through the whole road: the output channel, FilterChar and the macro that
// opens another display file, on the local screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "kit/core/door_state.h"
#include "kit/term/door_output.h"
#include "kit/text/display_file.h"
#include "kit/text/filter.h"

namespace quiv {
namespace {

namespace fs = std::filesystem;

// Writes small display files to a temporary directory, shows them with DisplayFile through the
// installed output channel and reads the result off the local screen. The tests cover nested
// files, centring, the choice of file variant and a missing file. Several also check that the
// display state is back at rest, because whatever stays set would affect the next output.
class DisplayRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that overlap apart, and remove_all clears what an earlier run
    // with the same id may have left.
    dir = fs::temp_directory_path() / ("quiv_display_road_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    s.Mode.LocalMode = true;
    InstallDoorOutput(s.Channels);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Put(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR LF and the control bytes as given. The temporary stream closes at the
    // end of the statement, so the file is complete before its path is returned.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  std::string RowText(int row) {
    std::string r = s.Edges.Screen.Row(row);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\0')) r.pop_back();
    return r;
  }
  fs::path dir;
  DoorState s;
};

TEST_F(DisplayRoad, MacroShowsAnotherFileInPlace) {
  const std::string inner = Put("INNER.QVF", "inner ``\r\n");
  // The macro is ^K, an exclamation mark, the path and a closing bar. The inner file's own line
  // end is what puts "after" on row 3.
  const std::string outer = Put("OUTER.QVF", "top\r\n\x0B!" + inner + "|after\r\n");
  EXPECT_EQ(DisplayFile(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Edges.CurrentAttr, outer, "sS", 0),
            kDisplayShown);
  EXPECT_EQ(RowText(1), "top");
  EXPECT_EQ(RowText(2), "inner `");
  EXPECT_EQ(RowText(3), "after");
  EXPECT_FALSE(s.Display.DisplayActive);
  // The "sS" passed in must not outlive the call, or those keys could still cut off later output.
  EXPECT_EQ(s.Keys.AbortKeys, "");
  EXPECT_EQ(s.Filter.FileNameBuffer, "");
}

TEST_F(DisplayRoad, FileThatShowsItselfEnds) {
  const std::string path = (dir / "LOOP.QVF").string();
  Put("LOOP.QVF", "x\x0B!" + path + "|");
  EXPECT_EQ(DisplayFile(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Edges.CurrentAttr, path, "", 0),
            kDisplayShown);
  // Each opening writes one x before its macro opens the file again, so the number of x's is the
  // depth reached when the nesting stops.
  EXPECT_EQ(RowText(1), std::string(kMaxDisplayDepth, 'x'));
  EXPECT_EQ(s.Display.DisplayDepth, 0);
  EXPECT_FALSE(s.Display.DisplayActive);
}

TEST_F(DisplayRoad, CentredWriteWithArgumentMacroKeepsItsText) {
  // Measuring the write must not open the colour buffer, which would then swallow the text.
  s.Mode.Terminal.Ansi = true;
  // Width is 5 letters plus 2 argument characters, so the text starts at column 41 - 7 / 2 = 38,
  // after 37 blanks.
  s.Edges.Screen.GotoXY(1, 4);
  WriteLn(s.Channels, "`C:\x0B[1EHello");
  // The macro's two argument characters still count towards the width.
  EXPECT_EQ(RowText(4), std::string(37, ' ') + "Hello");
  EXPECT_EQ(s.Edges.Screen.AttrAt(38, 4), 0x1E);
  EXPECT_EQ(s.Filter.ColourBuffer, "");
}

TEST_F(DisplayRoad, VariantFoundWithoutRegardToCase) {
  Put("menu.ans", "ansi menu");
  Put("Menu.Asc", "plain menu");
  s.Paths.HomeDir = dir.string() + "/";
  // The Ansi flag decides which of the two variants is shown, and neither requested name matches
  // its file's spelling exactly.
  s.Mode.Terminal.Ansi = true;
  EXPECT_EQ(DisplayFile(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Edges.CurrentAttr, "MENU", "", 0),
            kDisplayShown);
  EXPECT_EQ(RowText(1), "ansi menu");
  s.Mode.Terminal.Ansi = false;
  s.Edges.Screen.GotoXY(1, 2);
  EXPECT_EQ(DisplayFile(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Edges.CurrentAttr, "menu", "", 0),
            kDisplayShown);
  EXPECT_EQ(RowText(2), "plain menu");
}

TEST_F(DisplayRoad, MissingFileShowsNothing) {
  EXPECT_EQ(DisplayFile(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Edges.CurrentAttr, (dir / "NONE.ANS").string(),
                        "sS", 1),
            kDisplayNotFound);
  EXPECT_EQ(RowText(1), "");
  EXPECT_FALSE(s.Display.DisplayActive);
}

}  // namespace
}  // namespace quiv
