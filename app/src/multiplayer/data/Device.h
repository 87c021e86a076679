#pragma once
// The local device's identity for multiplayer.

#include "zo/String.h"

namespace multiplayer {
namespace data {

class Device
{
public:
    // Two devices whose versions differ do not connect.
    static constexpr int kMultiplayerVersion = 13;

    static zo::String GetName();
    static int GetMultiplayerVersion() { return kMultiplayerVersion; }
    static zo::String GetBundleVersion();
};

} // namespace data
} // namespace multiplayer
