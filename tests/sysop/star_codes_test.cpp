/*
 * Checks how a command line with star codes becomes text and then a list of arguments. The first
 * tests give ExpandStarCodes a line and a caller's values, then look at the text, the flags and
 * the limit of 255 characters. The later ones hand the whole expansion to CommandArguments, which
 * needs the marked places of the values as well as the text to keep each value within one
 * argument.
 */
#include "kit/sysop/star_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quiv {
namespace {

// Builds a new set on each call, so a test can change the name or interpreter without affecting
// another. The name has two spaces, which shows that *L takes everything after the first one.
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
  // A known code gives its value or nothing, while an unknown one stays as typed, star included.
  // In "**N" the first star starts no code and is kept; the scan resumes at the second, so *N
  // gives "*2". Both flags are compared in every row, so a code that sets the wrong one fails.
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
  // Without a space there is nothing to split, so both codes give the whole name.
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
  // Characters are dropped, not replaced, and the spaces around them stay: "-rf ~ Y" becomes "-rf
  // Y" with two spaces. Control characters such as tab and newline go too, but a hyphen, a dot and
  // the byte FC are kept.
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
  // The star in STAR* is dropped, and the N typed after *F is plain text. Were the result scanned
  // again with that star still in it, "*N" would turn into the node number.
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
  // The name takes the line to 285 characters; the cut leaves room for five of its 35 letters and
  // drops the *N behind it.
  EXPECT_EQ(ExpandStarCodes(longLine, v).Line, std::string(250, 'x') + std::string(5, 'N'));
  EXPECT_EQ(ExpandStarCodes(std::string(300, 'y'), v).Line, std::string(255, 'y'));
}

using Args = std::vector<std::string>;

Args Arguments(std::string_view line, const StarCodeValues& v = Caller()) {
  return CommandArguments(ExpandStarCodes(line, v));
}

TEST(StarCodes, TheLineSplitsIntoProgramAndArguments) {
  struct Row {
    const char* In;
    Args Want;
  };
  // After a shell, /C in either case becomes "-c", and the rest of the line stays one argument
  // with its inner spaces. Values in that rest are put in single quotes, because the shell will
  // split it again; arguments passed directly need no quotes.
  const Row rows[] = {
      {"/bin/sh", {"/bin/sh"}},
      {"/bin/sh ", {"/bin/sh"}},
      {"   prog  a  b ", {"prog", "a", "b"}},
      {"", {}},
      {"    ", {}},
      {"*C", {"/bin/sh"}},
      {"*C /C echo a  b > f", {"/bin/sh", "-c", "echo a  b > f"}},
      {"/usr/bin/bash /c ls", {"/usr/bin/bash", "-c", "ls"}},
      {"/bin/dash /C", {"/bin/dash", "-c", ""}},
      {"C:\\BIN\\ZSH /C x", {"C:\\BIN\\ZSH", "-c", "x"}},
      {"/bin/sh /Cx", {"/bin/sh", "/Cx"}},
      {"/bin/sh  /C x", {"/bin/sh", "/C", "x"}},  // the switch must follow the one space
      {"/bin/sh script.sh 1 2", {"/bin/sh", "script.sh", "1", "2"}},
      {"/usr/bin/sz /C x", {"/usr/bin/sz", "/C", "x"}},  // not a shell
      {"prog /C x", {"prog", "/C", "x"}},
      {"prog *N *T", {"prog", "2", "45"}},
      {"prog /N*N:*T", {"prog", "/N2:45"}},  // a value joins the word it stands in
      {"prog *H *A x", {"prog", "x"}},      // codes that give nothing add no argument
      {"*C /C door.sh *N *F", {"/bin/sh", "-c", "door.sh '2' 'JOHN'"}},
      {"*C /C door.sh /N*N", {"/bin/sh", "-c", "door.sh /N'2'"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.In);
    EXPECT_EQ(Arguments(row.In), row.Want);
  }
}

// Whatever a value holds, it is one argument of the program: directly and through "/C".
TEST(StarCodes, EachValueIsExactlyOneArgument) {
  struct Row {
    const char* Name;
    std::string UserName;
    std::string Interpreter;
    const char* Line;
    Args Want;
  };
  // An empty name still gives an empty argument, although *H and *A, which add no text either,
  // give none. A quote inside a value closes the quoted part, adds an escaped quote and opens a
  // new part, so it's becomes 'it'\''s'.
  const Row rows[] = {
      {"a name with spaces and options", "Bob --help -o /tmp/x", "/bin/sh", "prog *F *L",
       {"prog", "Bob", "--help -o /tmp/x"}},
      {"the same through /C", "Bob --help -o /tmp/x", "/bin/sh", "*C /C prog *F *L",
       {"/bin/sh", "-c", "prog 'Bob' '--help -o /tmp/x'"}},
      {"the rest of the name alone", "A  B", "/bin/sh", "prog *L", {"prog", " B"}},
      {"an empty name keeps its place", "", "/bin/sh", "prog *F x", {"prog", "", "x"}},
      {"an empty name through /C", "", "/bin/sh", "*C /C prog *F x", {"/bin/sh", "-c", "prog '' x"}},
      {"an interpreter path with a space", "X", "/opt/my bbs/bin/sh", "*C /C run *N",
       {"/opt/my bbs/bin/sh", "-c", "run '2'"}},
      {"an interpreter path with a quote", "X", "/opt/it's/sh", "*C /C *C",
       {"/opt/it's/sh", "-c", "'/opt/it'\\''s/sh'"}},
      {"a value reading /C is no switch", "X", "/C", "/bin/sh *C x", {"/bin/sh", "/C", "x"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    StarCodeValues v = Caller();
    v.UserName = row.UserName;
    v.CommandInterpreter = row.Interpreter;
    EXPECT_EQ(Arguments(row.Line, v), row.Want);
  }
}

TEST(StarCodes, ValuesAreMarkedWhereTheyStand) {
  const StarExpansion e = ExpandStarCodes("p *N*H *F", Caller());
  EXPECT_EQ(e.Line, "p 2 JOHN");
  // Each pair is a start, counted from 0 in the expanded line, and a length. *H has no entry
  // because it stands for no value.
  EXPECT_EQ(e.Values, (std::vector<StarValue>{{2, 1}, {4, 4}}));
  // Cut with the line at 255: the value keeps only what is left of it.
  const StarExpansion cut = ExpandStarCodes(std::string(252, 'x') + "*F", Caller());
  EXPECT_EQ(cut.Line, std::string(252, 'x') + "JOH");
  EXPECT_EQ(cut.Values, (std::vector<StarValue>{{252, 3}}));
}

}  // namespace
}  // namespace quiv
