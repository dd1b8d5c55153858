#pragma once
// Interfaces through which components hear the pointer. A component implements the ones it
// needs next to deriving from Component; the EventSystem finds them on the object under the
// pointer or, failing that, on its nearest ancestor that has one (enter and exit go to every
// object entered or left).
//
//   class Knob : public Component, public IPointerDownHandler, public IDragHandler {
//     void OnPointerDown(PointerEventData& e) override { ... }
//     void OnDrag(PointerEventData& e) override { Move(e.delta); }
//   };
//
// Only components that are enabled on active objects not being destroyed are called.

#include "platform/ui/PointerEventData.h"

namespace makiru {

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// Down and up over the same click handler, without a drag having taken the press over.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace makiru
