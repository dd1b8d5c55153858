#pragma once
// Reads a manager's definitions from a resource and builds their views.
//
// The resource is a JSON file naming, per variation, the template of each content type:
//   { "variations": { "Default": { "InGamePanel": "UI/Panels/InGamePanel",
//                                  "LoadingPanel": "UI/Panels/LoadingPanel" } } }
// Each template is built under the manager's object and hidden; the ContentBase on its root
// is the view. Definitions are scene data, so a faulty one is reported on the console's error
// channel and left out (a missing file, a malformed member, a template that cannot be loaded
// or has no view on its root); the others still load.

#include <optional>
#include <string>

#include "navigation/ContentDefinitions.h"

namespace makiru {

class GameObject;

class ContentDefinitionsLoader {
 public:
  // The variations read from `path`, or nothing when the file is missing or not of the form
  // above.
  static std::optional<UiVariationsDictionary> Load(const std::string& path, GameObject& owner);
};

}  // namespace makiru
