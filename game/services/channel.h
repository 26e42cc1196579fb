#pragma once
// The distribution channel of a build: a scene setting of the hub, never changed by code. Channels
// 0, 1 and 2 index the per-channel columns of the configuration tables.
#include <string_view>

namespace game {

enum class Channel { GooglePlay = 0, CNiOS = 1, WDiOS = 2, a233 = 3, HYKB = 4, TapTap = 5, MoMoYu = 6 };

std::string_view ChannelName(Channel channel);
// Every channel but GooglePlay and WDiOS is a China version.
constexpr bool IsChinaChannel(Channel channel) {
  return channel != Channel::GooglePlay && channel != Channel::WDiOS;
}
// The column of a three-valued table row, or -1 for channels 3 and above (which answer "").
constexpr int ChannelColumn(Channel channel) {
  int value = static_cast<int>(channel);
  return value >= 0 && value <= 2 ? value : -1;
}

}  // namespace game
