#pragma once
// The shared part of the drag and swipe hints: the hand travels along a path of scene points,
// once a second, over and over.
//
// Template fields: those of TutorialBase and "pathTransforms", the paths of the path's points
// below the hint's object, in order. The points' world positions are read each time the hint
// is shown, so a path may follow the scene.

#include <vector>

#include "game/TutorialBase.h"
#include "platform/Math.h"

namespace makiru {

class PathTutorial : public TutorialBase {
 public:
  void Configure(const Json& fields) override;

  std::vector<Transform*> PathTransforms();
  void SetPathTransforms(const std::vector<Transform*>& points);

 protected:
  // Puts the hand at the first point, shows the hint, and starts the hand on the path.
  void AnimateAlongPath(std::function<void()> onComplete, const std::string& text);

 private:
  std::vector<std::string> _pathPaths;
  bool _pathResolved = false;
  std::vector<Ref<GameObject>> _pathTransforms;
};

}  // namespace makiru
