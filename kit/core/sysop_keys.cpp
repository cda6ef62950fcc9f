/*
 * Binds each entry of kSysopHotKeys to the door at compile time. Installing stores one RunSysopKey
 * instance per entry in the key table, under the entry's scan code. When such a handler runs, its
 * switch picks the action and passes on just the door parts that action takes.
 */
#include "kit/core/sysop_keys.h"

#include <cstddef>
#include <utility>

#include "kit/core/door_state.h"
#include "kit/input/input_slices.h"
#include "kit/sysop/hot_keys.h"
#include "kit/sysop/sysop_chat.h"

namespace quiv {
namespace {

// Key I of the table, run on the door: the hot-key dispatch, the one place that hands each
// handler its parts.
template <std::size_t I>
void RunSysopKey(DoorState& s) {
  // The entry is a constant of this instance, so the handler needs no table lookup when it runs.
  constexpr SysopHotKey key = kSysopHotKeys[I];
  switch (key.Action) {
    case SysopAction::Quit: QuitKey(); break;
    case SysopAction::PagingOptions: PagingOptionsKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language); break;
    case SysopAction::Security: SecurityKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language); break;
    case SysopAction::LineNoise: LineNoiseKey(*s.Edges.Clock, s.Channels); break;
    case SysopAction::HangUp: HangUpKey(s.Mode, s.Link); break;
    case SysopAction::Shell:
      ShellKey(s.Watch, s.Edges, s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Paths, s.HostMode, s.Language);
      break;
    case SysopAction::LockOut:
      LockOutKey(s.OwnKeys, s.Term, s.Channels, s.Display, s.Paths, s.Log, s.HostMode, s.Language);
      break;
    case SysopAction::Chat:
      ChatKey(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode, s.Language);
      break;
    case SysopAction::SysopNext: SysopNextKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language); break;
    case SysopAction::MoreTime: MoreTimeKey(s.OwnKeys, s.Paths, s.Language); break;
    case SysopAction::LessTime: LessTimeKey(s.OwnKeys, s.Paths, s.Language); break;
    case SysopAction::FunctionKey:
      FunctionKeyCommand(s.Keys, s.Watch, s.Edges, s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Display, s.Paths,
                         s.HostMode, s.Language, key.Function);
      break;
  }
}

}  // namespace

void InstallSysopHotKeys(KeySlice& keys, DoorState& door) {
  // The lambda turns the index sequence into the pack I; the fold then makes one assignment per
  // entry, in table order, so of two entries with the same Scan the later one would win.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((keys.KeyHookTable[kSysopHotKeys[I].Scan] = HotKeyHandler::To<RunSysopKey<I>>(door)), ...);
  }(std::make_index_sequence<kSysopHotKeys.size()>{});
}

}  // namespace quiv
