/*
 * Ties the type names written in template data to the component classes that build the service
 * screens and controls. The function only fills the registry it is given and keeps no state, so it
 * must run before a template naming one of these types is built.
 */
#include "service_ui/ServiceUiComponents.h"

#include "service_ui/ConsentOverlay.h"
#include "service_ui/GameSoundEffects.h"
#include "service_ui/IDFAAuthorizationOverlay.h"
#include "service_ui/OpenPopupButton.h"
#include "service_ui/PressFeedback.h"
#include "service_ui/ServiceOverlays.h"
#include "service_ui/SettingsPopup.h"
#include "service_ui/SliderButton.h"
#include "service_ui/SoundSettings.h"
#include "service_ui/UpdateRequiredPopup.h"
#include "service_ui/ZelButton.h"

namespace makiru {

// Each string is matched against a template's "type", so it stays as it is even when the class is
// renamed.
void RegisterServiceUiComponents(ComponentRegistry& registry) {
  registry.Register<ZelButton>("ZelButton");
  registry.Register<PressFeedback>("PressFeedback");
  registry.Register<SliderButton>("SliderButton");
  registry.Register<OpenPopupButton>("OpenPopupButton");
  registry.Register<SettingsPopup>("SettingsPopup");
  registry.Register<UpdateRequiredPopup>("UpdateRequiredPopup");
  registry.Register<LoadingOverlay>("LoadingOverlay");
  registry.Register<NoInternetOverlay>("NoInternetOverlay");
  registry.Register<AdsNotReadyOverlay>("AdsNotReadyOverlay");
  registry.Register<ConsentOverlay>("ConsentOverlay");
  registry.Register<IDFAAuthorizationOverlay>("IDFAAuthorizationOverlay");
  registry.Register<SoundSettings>("SoundSettings");
  registry.Register<GameSoundEffects>("GameSoundEffects");
}

}  // namespace makiru
