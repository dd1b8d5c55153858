#pragma once
// A request to open a panel. Game panels derive their own parameters from it and override
// CreateShallowCopy so that a copy keeps their type and members.
//
//   Nav::Panel()->ChangePanel(std::make_shared<PanelParams>("InGamePanel"));

#include <memory>
#include <string>

#include "navigation/ContentParams.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"

namespace makiru {

class PanelParams : public ContentParams {
 public:
  explicit PanelParams(std::string contentType) : ContentParams(std::move(contentType)) {}

  // A picture for panels that show one during their transition; the manager does not use it.
  Ref<Image> TransitionImage;

  // A member-wise copy: same content type, callbacks and image.
  virtual std::shared_ptr<PanelParams> CreateShallowCopy() const {
    return std::make_shared<PanelParams>(*this);
  }

  PanelParams(const PanelParams&) = default;
  PanelParams& operator=(const PanelParams&) = default;
};

}  // namespace makiru
