// publicprobe: a door on <quiv/quiv.h> alone for the public layer's end-to-end tests. It shows
// the caller and the call as the public calls name them, one "name=value" a line, changes
// what a door may change (for the write-back), asks the more prompt and ends at Enter.
#include <quiv/quiv.h>

#include <string>

int main(int argc, char** argv) {
  return quiv::Door::Run(argc, argv, [](quiv::Door& door) {
    door.Open();
    quiv::Caller& c = door.Caller();
    const quiv::Call& call = door.Call();
    const char* terminals[] = {"plain", "ansi", "avatar"};
    const char* kinds[] = {"exitinfo", "door32", "doorsys", "dorinfo"};
    door.WriteLineF("name={}|handle={}|city={}|security={}|left={}|used={}", c.Name(), c.Handle(), c.City(),
                    c.Security(), c.MinutesLeft(), c.MinutesUsed());
    door.WriteLineF("terminal={}|rows={}|flagA1={}|flagA2={}|credit={}|posted={}",
                    terminals[static_cast<int>(c.Terminal())], c.ScreenRows(), c.Flag('A', 1), c.Flag('a', 2),
                    c.Credit(), c.MessagesPosted());
    door.WriteLineF("node={}|bbs={}|sysop={}|local={}|drop={}", call.Node(), call.BbsName(), call.SysopName(),
                    call.Local(), kinds[static_cast<int>(call.DropFile())]);
    door.WriteLineF("version={}", std::string(quiv::Version()));
    c.SetSecurity(77);
    c.SetCredit(1234);
    c.SetFlag('A', 2, true);
    c.SetFlag('A', 1, false);
    c.SetMessagesPosted(13);
    c.AddMinutes(5);
    door.WriteLineF("after|security={}|left={}", c.Security(), c.MinutesLeft());
    const char* answers[] = {"continue", "stop", "nonstop"};
    door.Write("[more]");
    const quiv::MoreChoice more = door.MorePrompt();
    door.WriteLineF("|{}", answers[static_cast<int>(more)]);
    door.WaitForEnter("[enter]");
  });
}
