#pragma once
// The side the coin bar last slid to.

namespace makiru {

enum class CoinBarPos { None = 0, CoinBarLeft = 1, CoinBarRight = 2 };

}  // namespace makiru
