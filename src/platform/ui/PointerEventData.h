#pragma once
// What a pointer handler learns about the pointer: where it is, where it went down, how far it
// moved since the previous event, and which objects it is interacting with.
//
// The EventSystem hands each handler its own copy, so a handler may keep or change the data
// without disturbing the press in progress. Positions are screen pixels, y up from the bottom.
// Handles are empty when there is no such object or it has been destroyed since.

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace makiru {

struct PointerEventData {
  Vector2 position;
  Vector2 pressPosition;
  // Movement since the previous pointer event.
  Vector2 delta;
  // The deepest object under the pointer that a graphic made hit.
  Ref<GameObject> pointerEnter;
  // The object hit when the pointer went down.
  Ref<GameObject> rawPointerPress;
  // The object that handled the press (down, or else click), if any.
  Ref<GameObject> pointerPress;
  // The object that handles dragging for this press, if any.
  Ref<GameObject> pointerDrag;
  bool pressed = false;
  bool dragging = false;
  // Still able to become a click: cleared when a drag takes the press over.
  bool eligibleForClick = false;
};

}  // namespace makiru
