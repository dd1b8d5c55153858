#pragma once
// A cutting camera of a level and the count level from which it frames the board.
//
//   "countCamDatas": [ { "countUpgrade": 1, "cam": "Cameras/Cut_1" }, ... ]
//
// "cam" is a path below the level root to an object with a VirtualCamera.

#include "platform/Ref.h"

namespace makiru {

class VirtualCamera;

struct CountCamData {
  int CountUpgrade = 0;
  Ref<VirtualCamera> Cam;
};

}  // namespace makiru
