#include "app/ResourceLocation.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#ifndef MAKIRU_BUILD_DIR
#define MAKIRU_BUILD_DIR ""
#endif
#ifndef MAKIRU_RESOURCE_DIR
#define MAKIRU_RESOURCE_DIR ""
#endif
#ifndef MAKIRU_INSTALLED_RESOURCES
#define MAKIRU_INSTALLED_RESOURCES "../share/makiru/resources"
#endif

namespace makiru {
namespace {

bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path inner = path.lexically_normal();
  const std::filesystem::path outer = folder.lexically_normal();
  auto [outerEnd, innerEnd] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  // A trailing separator leaves an empty last element in `outer`.
  return outerEnd == outer.end() || (std::next(outerEnd) == outer.end() && outerEnd->empty());
}

}  // namespace

std::filesystem::path ResourceRootFor(const std::filesystem::path& executable,
                                      const ResourceLayout& layout) {
  const std::filesystem::path folder = executable.parent_path();
  if (!layout.buildDir.empty() && IsWithin(folder, layout.buildDir)) return layout.sourceResources;
  return (folder / layout.installedRelative).lexically_normal();
}

ResourceLayout BuildResourceLayout() {
  ResourceLayout layout{MAKIRU_BUILD_DIR, MAKIRU_RESOURCE_DIR, MAKIRU_INSTALLED_RESOURCES};
  // The program's own path has its symbolic links resolved; so must the build tree's.
  std::error_code error;
  if (!layout.buildDir.empty()) {
    const std::filesystem::path real = std::filesystem::weakly_canonical(layout.buildDir, error);
    if (!error) layout.buildDir = real;
  }
  return layout;
}

std::filesystem::path DefaultResourceRoot() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const ResourceLayout layout = BuildResourceLayout();
  // Without /proc the program cannot tell where it is; the source tree is the one place known.
  if (error) return layout.sourceResources;
  return ResourceRootFor(executable, layout);
}

}  // namespace makiru
