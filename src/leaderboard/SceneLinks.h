#pragma once
// Links between the components of one interface template. Template data names the objects a
// component works with by their path below the component's own object ("Rows/Row0"; "" is
// the object itself); the component resolves the paths once the whole tree exists (Awake).
//
//   _competitorsFrame = FindLinked<LeaderboardCompetitorsFrame>(*this, "Frame",
//   "_competitorsFrame");
//
// A path that leads nowhere is a fault of the template: it is reported on the error console
// with the owner's and the link's names and yields nullptr, which the owner treats as "not
// linked".

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Transform.h"

namespace makiru {

template <typename T>
T* FindLinked(const Component& owner, const std::string& path, const char* link) {
  const Transform& self = owner.GetTransform();
  const Transform* found = path.empty() ? &self : self.Find(path);
  T* component = found ? found->GetGameObject().template GetComponent<T>() : nullptr;
  if (!component)
    Console::Error(owner.GetGameObject().Name() + ": " + link + " (\"" + path +
                   "\") does not lead to the component it needs");
  return component;
}

// The object at `path` itself, for links to objects that are shown and hidden.
inline GameObject* FindLinkedObject(const Component& owner, const std::string& path,
                                    const char* link) {
  const Transform& self = owner.GetTransform();
  const Transform* found = path.empty() ? &self : self.Find(path);
  if (!found)
    Console::Error(owner.GetGameObject().Name() + ": " + link + " (\"" + path +
                   "\") does not lead to an object");
  return found ? &found->GetGameObject() : nullptr;
}

// Reads a text member of template data, keeping `fallback` when it is missing.
inline std::string ReadPath(const Json& fields, const char* member, std::string fallback = "") {
  return fields.contains(member) && fields[member].is_string() ? fields[member].get<std::string>()
                                                               : fallback;
}

// Reads an array of texts; members that are not texts are left out.
inline std::vector<std::string> ReadPaths(const Json& fields, const char* member) {
  std::vector<std::string> paths;
  if (fields.contains(member) && fields[member].is_array())
    for (const Json& path : fields[member])
      if (path.is_string()) paths.push_back(path.get<std::string>());
  return paths;
}

}  // namespace makiru
