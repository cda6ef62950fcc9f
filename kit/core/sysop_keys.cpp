#include "kit/core/sysop_keys.h"

#include <cstddef>
#include <utility>

#include "kit/core/door_state.h"
#include "kit/sysop/hot_keys.h"
#include "kit/sysop/sysop_chat.h"

namespace quiv {
namespace {

// Key I of the table, run on the door: the hot-key dispatch, the one place that hands each
// handler its parts.
template <std::size_t I>
void RunSysopKey(DoorState& s) {
  constexpr SysopHotKey key = kSysopHotKeys[I];
  switch (key.Action) {
    case SysopAction::Quit: QuitKey(); break;
    case SysopAction::PagingOptions: PagingOptionsKey(s, s, s, s, s); break;
    case SysopAction::Security: SecurityKey(s, s, s, s, s); break;
    case SysopAction::LineNoise: LineNoiseKey(*s.Clock, s); break;
    case SysopAction::HangUp: HangUpKey(s, s); break;
    case SysopAction::Shell: ShellKey(s, s, s, s, s, s, s, s, s, s); break;
    case SysopAction::LockOut: LockOutKey(s, s, s, s, s, s, s, s, s, s, s, s, s); break;
    case SysopAction::Chat: ChatKey(s, s, s, s, s, s, s, s, s, s, s, s, s); break;
    case SysopAction::SysopNext: SysopNextKey(s, s, s, s, s); break;
    case SysopAction::MoreTime: MoreTimeKey(s, s, s, s, s, s, s, s); break;
    case SysopAction::LessTime: LessTimeKey(s, s, s, s, s, s, s, s); break;
    case SysopAction::FunctionKey: FunctionKeyCommand(s, s, s, s, s, s, s, s, s, s, s, s, key.Function); break;
  }
}

}  // namespace

void InstallSysopHotKeys(KeySlice& keys, DoorState& door) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((keys.KeyHookTable[kSysopHotKeys[I].Scan] = HotKeyHandler::To<RunSysopKey<I>>(door)), ...);
  }(std::make_index_sequence<kSysopHotKeys.size()>{});
}

}  // namespace quiv
