#pragma once
// Content type ids the framework itself knows; a game adds its own (GameContentTypes).
// Content types are plain strings compared by ordinal equality.

namespace makiru {

struct CommonContentTypes {
  static constexpr const char* MainMenuPanel = "MainMenuPanel";
  static constexpr const char* UpdateRequiredPopup = "UpdateRequiredPopup";
  static constexpr const char* LoadingOverlay = "LoadingOverlay";
  static constexpr const char* NoInternetOverlay = "NoInternetOverlay";
  static constexpr const char* IDFAAuthorizationOverlay = "IDFAAuthorizationOverlay";
};

}  // namespace makiru
