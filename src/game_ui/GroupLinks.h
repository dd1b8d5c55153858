#pragma once
// Reading the parts of a layout group from template data: each member names a path below
// the owner; a path that leads nowhere is reported and leaves the part empty.

#include "leaderboard/SceneLinks.h"
#include "platform/Ref.h"

namespace makiru::group_links {

template <typename T>
Ref<T> Part(const Component& owner, const Json& paths, const char* member) {
  return FindLinked<T>(owner, ReadPath(paths, member), member);
}

inline Ref<GameObject> Object(const Component& owner, const Json& paths, const char* member) {
  return FindLinkedObject(owner, ReadPath(paths, member), member);
}

}  // namespace makiru::group_links
