#pragma once
// The two views of a level: the cutting board, or the plate where the cut pieces are eaten.

namespace makiru {

enum class GameMode { Cutting = 0, Eating = 1 };

}  // namespace makiru
