#pragma once
// Switches a level between its two views: the cutting board and the plate. A long swipe up
// (more than 300 pixels) goes to the plate once the plate is ready to be eaten from, a long
// swipe down goes back, each at least 3 s after the previous switch. It also chooses the
// cutting camera that frames the board for the number of slots opened so far.
//
//   { "type": "LevelController", "eatCam": "Cameras/Eat",
//     "countCamDatas": [ { "countUpgrade": 1, "cam": "Cameras/Cut_1" },
//                        { "countUpgrade": 5, "cam": "Cameras/Cut_5" } ] }
//
// Camera paths are below the level root; the cameras should start disabled, as the first
// frame switches the right one on. ModeChanged is raised at every switch, before any camera
// changes; the plate's camera takes over 0.25 s (real time) after a switch to eating, the
// cutting camera at once after a switch back. Once the level is complete, swipes and count
// upgrades are no longer followed. The pending camera switch is killed with the component.

#include <vector>

#include "game/CountCamData.h"
#include "game/GameMode.h"
#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/tween/Tween.h"

namespace makiru {

class LevelController : public Component {
 public:
  static Event<GameMode> ModeChanged;

  void Configure(const Json& fields) override;

  void ChangeMode(GameMode mode);

  void OnDragProgress(Vector3 dir, Vector3 screenSpaceDir);
  void OnCountUpgraded();
  void OnLevelCompleted(bool isSuccess);

  GameMode Mode() const { return _gameMode; }
  VirtualCamera* CurrentCutCam() const { return _currentCutCam.Get(); }
  VirtualCamera* EatCam() const { return _eatCam.Get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void UnsubscribeInput();

  std::string _eatCamPath;
  Json _countCamFields;
  Ref<VirtualCamera> _eatCam;
  std::vector<CountCamData> _countCamDatas;
  GameMode _gameMode = GameMode::Cutting;
  Ref<VirtualCamera> _currentCutCam;
  double _lastChangeTime = 0;
  Tween _cameraSwitch;
  ScopedConnections _inputSubscriptions;
  ScopedConnection _completedSubscription;
  static const ClassWideReset _reset;
};

}  // namespace makiru
