/*
 * Moves the tutorial hand through a list of scene points in an endless loop. The points come
 * either from configured paths, looked up on first use, or from SetPathTransforms, which replaces
 * them and cancels that lookup. Only references to the points are kept, so each showing collects
 * their current positions afresh.
 */
#include "game/PathTutorial.h"

#include "game/TutorialFields.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/RectTransform.h"

namespace makiru {

void PathTutorial::Configure(const Json& fields) {
  TutorialBase::Configure(fields);
  if (fields.contains("pathTransforms"))
    _pathPaths = TutorialFields::ReadStrings(fields, "pathTransforms");
}

std::vector<Transform*> PathTutorial::PathTransforms() {
  if (!_pathResolved) {
    // Set before the lookup, so paths that fail are not searched for again on later showings.
    _pathResolved = true;
    for (const std::string& path : _pathPaths)
      if (Transform* point = FindPath(path, "path point"))
        _pathTransforms.emplace_back(&point->GetGameObject());
  }
  std::vector<Transform*> points;
  // Destroyed points are skipped, and the path runs through the remaining ones.
  for (const Ref<GameObject>& point : _pathTransforms)
    if (point) points.push_back(&point->GetTransform());
  return points;
}

void PathTutorial::SetPathTransforms(const std::vector<Transform*>& points) {
  _pathResolved = true;
  _pathTransforms.clear();
  for (Transform* point : points) _pathTransforms.emplace_back(&point->GetGameObject());
}

void PathTutorial::AnimateAlongPath(std::function<void()> onComplete, const std::string& text) {
  const std::vector<Transform*> points = PathTransforms();
  RectTransform* hand = HandImage();
  if (hand && !points.empty()) hand->GetTransform().SetPosition(points.front()->Position());
  TutorialBase::Animate(std::move(onComplete), text, 1);
  // The hint itself is already showing; without a hand or points only the movement is left out.
  if (!hand || points.empty()) return;
  std::vector<Vector3> path;
  for (const Transform* point : points) path.push_back(point->Position());
  Tweens::Path(hand->GetTransform(), std::move(path), 1, PathType::Linear, 10)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
}

}  // namespace makiru
