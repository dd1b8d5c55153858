#pragma once
// Opens a chosen popup or overlay one second after the game has started (the backend gate has
// opened and the first level is loading), for looking at a screen without playing up to it:
//
//   makiru --screenshot settings.png --size 450x975 --seconds 4 --show SettingsPopup
//
// A popup is registered in front of the waiting ones; an overlay opens unless another is
// shown. A content type that neither manager defines is reported on the console.

#include <string>

#include "platform/Component.h"

namespace makiru {

class StartScreen : public Component {
 public:
  // Adds one to the game when `contentType` is not empty.
  static void Add(Engine& engine, const std::string& contentType);

  void SetContentType(std::string contentType) { _contentType = std::move(contentType); }

  static void Show(const std::string& contentType);

 protected:
  void Start() override;

 private:
  std::string _contentType;
};

}  // namespace makiru
