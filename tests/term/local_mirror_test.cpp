// The held-back local screen (LocalMirror) against drawing at once: the same output, cut
// anywhere and mixed with what the kit does to the screen between writes, must leave the
// same cells, cursor, colours and interpreter state once the held text is replayed.
#include "kit/term/local_mirror.h"
#include "kit/util/door_edges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "feed_every_split.h"
#include "kit/term/term_slices.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"
#include "term_test_util.h"

namespace quiv {
namespace {

// A sysop's screen that is shown: the output is drawn at once.
class ShownConsole final : public platform::Console {
 public:
  bool IsHeadless() const override { return false; }
  void Render(std::span<const std::uint8_t, 4000>, int, int) override {}
  std::optional<PcKey> ReadKey() override { return std::nullopt; }
  bool KeyWaiting() override { return false; }
};

struct Image {
  std::string Cells;
  int Left, Top, Right, Bottom, X, Y;
  std::uint8_t TextAttr, Current, Remote, Insert;
  bool Esc, JustOpened, Private;
  std::uint8_t Index, SavedX, SavedY;
  std::vector<std::uint8_t> Params;
  bool operator==(const Image&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Image& i) {
  return os << "cursor " << i.X << "," << i.Y << " attr " << int(i.Current) << "/" << int(i.Remote)
            << " esc " << i.Esc << " index " << int(i.Index);
}

// What the mirror works on: the screen's slice (the interpreter, the colours it holds back) and
// the edges (the cells, the current colour, the sysop's console).
struct MirrorParts {
  ScreenSlice screen;
  DoorEdges edges;
};

Image Take(const MirrorParts& s) {
  s.edges.Screen.Sync();  // the interpreter's own state is not read through the screen
  const auto& a = s.screen.Ansi;
  const CellScreen& c = s.edges.Screen;
  return {testing::Screen(c), c.WindowLeft(), c.WindowTop(), c.WindowRight(), c.WindowBottom(), c.CursorX(),
          c.CursorY(), c.TextAttr, s.edges.CurrentAttr, s.screen.RemoteAttr, s.screen.InsertMode,
          a.AnsiEscActive, a.JustOpened, a.PrivateSequence, a.AnsiParamIndex, a.SavedCursorColumn,
          a.SavedCursorRow, std::vector<std::uint8_t>(a.AnsiParams.begin(), a.AnsiParams.end())};
}

// The door's state with the sysop's screen shown or not, the status bar's window in place.
struct Screen {
  MirrorParts s;
  ShownConsole shown;
  explicit Screen(bool watched) {
    if (watched) s.edges.Console = &shown;
    s.edges.Screen.Window(1, 1, 80, 23);
  }
  void Show(std::string_view text) { ShowLocal(s.screen, s.edges, testing::Bytes(text)); }
};

// What the kit does between writes, by number: moves, colours, modes, windows, direct cell
// writes and reads. Each is done the same way on both screens.
void Meddle(MirrorParts& s, int what) {
  switch (what) {
    case 0: s.edges.Screen.GotoXY(7, 3); break;
    case 1: s.edges.CurrentAttr = 0x1E; s.screen.RemoteAttr = 0x1E; s.edges.Screen.TextAttr = 0x1E; break;
    case 2: s.screen.InsertMode = s.screen.InsertMode ? 0 : 1; break;
    case 3: s.edges.Screen.Window(1, 1, 80, s.edges.Screen.WindowBottom() == 23 ? 25 : 23); break;
    case 4: s.edges.Screen.FillRect(70, 24, 80, 25, '#', 0x4F); break;  // the status bar's corner
    case 5: (void)s.edges.Screen.CharAt(1, 1); break;                     // a reader
    default: break;
  }
}

std::string Corpus(const std::string& name) {
  const char* dir = std::getenv("QUIV_TEST_DATA");
  std::ifstream in(std::filesystem::path(dir ? dir : "tests/data") / "corpus" / name, std::ios::binary);
  std::string art((std::istreambuf_iterator<char>(in)), {});
  return art.substr(0, art.find('\x1A'));
}

std::vector<std::string> CorpusArt() {
  std::vector<std::string> out;
  const char* dir = std::getenv("QUIV_TEST_DATA");
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir ? dir : "tests/data") / "corpus"))
    if (e.path().extension() != "" && e.path().filename() != "SOURCES") files.push_back(e.path().filename());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) out.push_back(Corpus(f.string()));
  return out;
}

// Whole art files in random pieces, with the kit's own screen work in between now and then,
// and the screen looked at (a monitor attaching) at random moments: both screens agree at
// every look and at the end.
TEST(LocalMirror, HeldOutputEndsAsDrawnOutputOverTheCorpus) {
  const std::vector<std::string> art = CorpusArt();
  ASSERT_GE(art.size(), 10u);
  std::mt19937 random(27);
  for (int round = 0; round < 4; ++round) {
    Screen lazy(false), eager(true);
    for (std::size_t f = 0; f < art.size(); ++f) {
      SCOPED_TRACE("file " + std::to_string(f) + " round " + std::to_string(round));
      std::string_view rest = art[f];
      while (!rest.empty()) {
        const std::size_t n =
            std::min<std::size_t>(rest.size(), std::uniform_int_distribution<std::size_t>(1, 300)(random));
        lazy.Show(rest.substr(0, n));
        eager.Show(rest.substr(0, n));
        rest.remove_prefix(n);
        const int roll = std::uniform_int_distribution<int>(0, 60)(random);
        if (roll < 6) {
          Meddle(lazy.s, roll);
          Meddle(eager.s, roll);
        }
        if (roll == 7) {
          ASSERT_EQ(Take(lazy.s), Take(eager.s));
        }
      }
    }
    EXPECT_EQ(Take(lazy.s), Take(eager.s));
    EXPECT_EQ(testing::FirstDifference(lazy.s.edges.Screen, eager.s.edges.Screen), "");
  }
}

// More than the hold's limit without a clear: drawn and held again, still exact; and a clear
// drops what came before it, whatever colour it clears in.
TEST(LocalMirror, LongOutputAndClearsStayExact) {
  std::string stream;
  const std::vector<std::string> art = CorpusArt();
  while (stream.size() < 3 * LocalMirror::kMaxHeld)
    for (const auto& a : art) stream += a;
  const std::string cleared = "\x1B[1;44mfront\x1B[s\r\n\x1B[2Jback\x1B[u!";
  for (const std::string& input : {stream, cleared + stream.substr(0, 5000) + cleared}) {
    Screen lazy(false), eager(true);
    for (std::size_t at = 0; at < input.size(); at += 128) {
      lazy.Show(std::string_view(input).substr(at, 128));
      eager.Show(std::string_view(input).substr(at, 128));
    }
    EXPECT_LE(lazy.s.screen.Mirror.HeldBytes(), LocalMirror::kMaxHeld);
    EXPECT_EQ(Take(lazy.s), Take(eager.s));
  }
}

// Every cut of a stream with the cases that carry state across a clear or a write: a saved
// cursor restored after the clear, a sequence split around it, wraps and scrolls, a colour
// the clear fills with.
TEST(LocalMirror, EverySplitOfTrickyOutput) {
  std::string input = "\x1B[5;70Hwrapping over the edge\x1B[1;33;41m\x1B[s";
  for (int i = 0; i < 30; ++i) input += "line\r\n";
  input += "\x1B[2J\x1B[7m\x1B[u*\x1B[2";
  input += "J\x1B[44mtail\x1B[3Amore\x1B[K\x1B[?25lhidden\x1B[2Jlast\x1B[0m";
  const auto run = [](bool watched) {
    return [watched](const testing::Pieces& pieces) {
      Screen screen(watched);
      for (std::string_view p : pieces) screen.Show(p);
      return Take(screen.s);
    };
  };
  const Image held = testing::FeedEverySplit(input, run(false));
  EXPECT_EQ(held, run(true)({input}));
}

// A clear drops what came before it: the colour it clears in is worked out from the colour
// sequences before it, partly from the colours before those, from any start.
TEST(LocalMirror, AClearTakesItsColourFromWhatCameBefore) {
  const std::string streams[] = {
      "\x1B[5;44mx\x1B[33my\x1B[2Jz",        // bright and blink from before, the rest set
      "ab\x1B[2Jc\x1B[1m\x1B[2J",            // no colour at all, then bright alone
      "ab\x1B[2Jc",                           // each colour kept as it was
      "\x1B[0;1;36mq\x1B[25m\x1B[2J*",       // 25 takes the caller's foreground back
      "\x1B[256m\x1B[41m\x1B[2J-",           // a broken sequence is text, not a colour
      "\x1B[?7m\x1B[32;1H\x1B[7m\x1B[2J\x1B[2J+",  // private and cursor sequences between
  };
  const std::uint8_t starts[][2] = {{0x07, 0x07}, {0x8F, 0x8F}, {0x1E, 0x71}};
  for (const std::string& input : streams) {
    for (const auto& start : starts) {
      SCOPED_TRACE(input + " from " + std::to_string(start[0]) + "/" + std::to_string(start[1]));
      // look: the screen is looked at after every piece, so that held text may begin inside
      // a sequence.
      const auto run = [&start](bool watched, bool look) {
        return [watched, look, &start](const testing::Pieces& pieces) {
          Screen screen(watched);
          screen.s.edges.CurrentAttr = start[0];
          screen.s.screen.RemoteAttr = start[1];
          for (std::string_view p : pieces) {
            screen.Show(p);
            if (look) (void)screen.s.edges.Screen.CharAt(1, 1);
          }
          return Take(screen.s);
        };
      };
      const Image drawn = run(true, false)({input});
      EXPECT_EQ(testing::FeedEverySplit(input, run(false, false)), drawn);
      EXPECT_EQ(testing::FeedEverySplit(input, run(false, true)), drawn);
    }
  }
}

// Headless, output costs nothing until something it changes is looked at: each look (the
// cursor, a colour, a cell, insert mode) finds it drawn. A shown screen never holds any.
TEST(LocalMirror, HeadlessOutputIsKeptUntilLookedAt) {
  const std::function<int(MirrorParts&)> looks[] = {
      [](MirrorParts& s) { return s.edges.Screen.WhereX(); },
      [](MirrorParts& s) { return int(s.edges.CurrentAttr); },
      [](MirrorParts& s) { return int(s.screen.RemoteAttr); },
      [](MirrorParts& s) { return int(s.edges.Screen.AttrAt(5, 1)); },
      [](MirrorParts& s) { return int(s.edges.Screen.TextAttr); },
      [](MirrorParts& s) { return s.edges.Screen.Memory()[8]; },
  };
  const int want[] = {6, 0x0A, 0x0A, 0x0A, 0x0A, 'o'};
  for (std::size_t i = 0; i < std::size(looks); ++i) {
    SCOPED_TRACE(i);
    Screen lazy(false);
    lazy.Show("\x1B[2J\x1B[1;32mhello");
    EXPECT_TRUE(lazy.s.edges.Screen.Behind());
    EXPECT_EQ(lazy.s.screen.Mirror.HeldBytes(), 12u);  // the clear itself was not kept
    EXPECT_EQ(looks[i](lazy.s), want[i]);
    EXPECT_FALSE(lazy.s.edges.Screen.Behind());
    EXPECT_EQ(lazy.s.screen.Mirror.HeldBytes(), 0u);
  }
  // Shown, output waits the same way for the next draw, but a bell is heard after the write
  // it is in: that text is drawn at once, with what was kept before it.
  Screen shown(true);
  shown.Show("\x1B[1;32mhello");
  EXPECT_TRUE(shown.s.edges.Screen.Behind());
  EXPECT_EQ(shown.s.edges.Screen.Bells(), 0u);
  shown.Show("\x1B[5Cring\x07");
  EXPECT_FALSE(shown.s.edges.Screen.Behind());
  EXPECT_EQ(shown.s.edges.Screen.Bells(), 1u);
  EXPECT_EQ(shown.s.edges.Screen.Row(1).substr(0, 15), "hello     ring ");
}

}  // namespace
}  // namespace quiv
