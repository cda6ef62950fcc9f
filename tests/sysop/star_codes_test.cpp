#include "kit/sysop/star_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace quiv {
namespace {

StarCodeValues Caller() {
  StarCodeValues v;
  v.BaudRate = 28800;
  v.CommandInterpreter = "/bin/sh";
  v.UserName = "JOHN PAUL SMITH";
  v.AnsiOn = true;
  v.NodeNumber = 2;
  v.ComPortNumber = 1;
  v.UserRecord = 314;
  v.TimeLimit = 45;
  return v;
}

TEST(StarCodes, Expansion) {
  struct Row {
    const char* Name;
    std::string In;
    std::string Want;
    bool KeepPort = false;
    bool ClearChat = false;
  };
  const Row rows[] = {
      {"interpreter alone", "*C", "/bin/sh"},
      {"lower-case codes", "*c /c dir", "/bin/sh /c dir"},
      {"node and time", "prog *N *T", "prog 2 45"},
      {"every value", "*B *G *P *R", "28800 1 1 314"},
      {"names", "x *F *L", "x JOHN PAUL SMITH"},
      {"codes meaning nothing", "a*Ab*dc*!d*0e*1f*mg", "abcdefg"},
      {"*H keeps the port", "prog *H", "prog ", true},
      {"*# clears the chat", "prog *#x", "prog x", false, true},
      {"unknown code stays", "*X *z", "*X *z"},
      {"two stars: the second starts a code", "**N", "*2"},
      {"star at the end stays", "prog *", "prog *"},
      {"star followed by star at the end", "**", "**"},
      {"empty line", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const StarExpansion got = ExpandStarCodes(row.In, Caller());
    EXPECT_EQ(got.Line, row.Want);
    EXPECT_EQ(got.KeepPortOpen, row.KeepPort);
    EXPECT_EQ(got.ClearChat, row.ClearChat);
  }
}

TEST(StarCodes, NamesSplitAtTheFirstSpace) {
  struct Row {
    const char* Name;
    const char* First;
    const char* Last;
  };
  const Row rows[] = {
      {"JOHN PAUL SMITH", "JOHN", "PAUL SMITH"},
      {"SYSOP", "SYSOP", "SYSOP"},
      {"", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    StarCodeValues v = Caller();
    v.UserName = row.Name;
    EXPECT_EQ(ExpandStarCodes("*F", v).Line, row.First);
    EXPECT_EQ(ExpandStarCodes("*L", v).Line, row.Last);
  }
}

TEST(StarCodes, HostileNamesLoseEveryShellSpecialCharacter) {
  struct Row {
    std::string Name;
    const char* First;
    const char* Last;
  };
  const Row rows[] = {
      {"JOHN&DEL *.* SMITH", "JOHNDEL", ". SMITH"},
      {"A|B C>D<E", "AB", "CDE"},
      {"X;rm -rf ~ Y", "Xrm", "-rf  Y"},
      {"$(reboot) `id`", "reboot", "id"},
      {"A${IFS}B C\\D", "AIFSB", "CD"},
      {"'quote\" \"x'", "quote", "x"},
      {"J\nrm K", "Jrm", "K"},
      {"T\tab #c", "Tab", "c"},
      {"G[a-z]? !! ^x", "Ga-z", " x"},
      {"P(q) {r}=%s", "Pq", "rs"},
      {"M\xFC" "LLER HANS", "M\xFC" "LLER", "HANS"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    StarCodeValues v = Caller();
    v.UserName = row.Name;
    EXPECT_EQ(ExpandStarCodes("*F", v).Line, row.First);
    EXPECT_EQ(ExpandStarCodes("*L", v).Line, row.Last);
  }
}

TEST(StarCodes, ReplacementsAreNotScannedAgain) {
  StarCodeValues v = Caller();
  v.UserName = "*N*T";  // a star in a name is not special to a shell, and not a code here
  EXPECT_EQ(ExpandStarCodes("*F/*N", v).Line, "NT/2");
  v.UserName = "STAR* N";
  EXPECT_EQ(ExpandStarCodes("*FN *LT", v).Line, "STARN NT");
}

TEST(StarCodes, LimitsOfLengths) {
  StarCodeValues v = Caller();
  v.UserName = std::string(35, 'N');
  EXPECT_EQ(ExpandStarCodes("*F", v).Line, std::string(35, 'N'));
  v.CommandInterpreter = "/home/sysop/bbs/scripts/a-rather-long-interpreter-name.sh";
  EXPECT_EQ(ExpandStarCodes("*C", v).Line, v.CommandInterpreter) << "a path is never cut";

  // The line is cut to 255 when it grows past it, and the scan goes on inside that.
  const std::string longLine = std::string(250, 'x') + "*F *N";
  EXPECT_EQ(ExpandStarCodes(longLine, v).Line, std::string(250, 'x') + std::string(5, 'N'));
  EXPECT_EQ(ExpandStarCodes(std::string(300, 'y'), v).Line, std::string(255, 'y'));
}

TEST(StarCodes, SplitCommandLine) {
  struct Row {
    const char* In;
    const char* Program;
    const char* Parameters;
  };
  const Row rows[] = {
      {"/bin/sh", "/bin/sh", ""},
      {"/bin/sh ", "/bin/sh", ""},
      {"   prog  a  b ", "prog", " a  b "},
      {"prog /C dir", "prog", "/C dir"},
      {"", "", ""},
      {"    ", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.In);
    const CommandSplit got = SplitCommandLine(row.In);
    EXPECT_EQ(got.Program, row.Program);
    EXPECT_EQ(got.Parameters, row.Parameters);
  }
}

}  // namespace
}  // namespace quiv
