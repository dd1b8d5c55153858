#pragma once
// Where the game's resources (levels, scenes, upgrade definitions) are, found from where the
// running program is, never from the current folder: a `makiru` in a build tree reads the
// resources of the source tree it was built from, so that edits show without a copy; an
// installed one reads those installed beside it, under ../share/makiru/resources from its bin/
// folder, wherever the prefix was.
//
//   GameOptions options;
//   options.resourceRoot = DefaultResourceRoot();

#include <filesystem>

namespace makiru {

// The places a build knows of, fixed when it is configured.
struct ResourceLayout {
  std::filesystem::path buildDir;           // the build tree; its programs use sourceResources
  std::filesystem::path sourceResources;    // resources/ of the source tree
  std::filesystem::path installedRelative;  // from an installed program's folder to its resources
};

// The resource folder of the program at `executable` (an absolute path without symbolic links).
std::filesystem::path ResourceRootFor(const std::filesystem::path& executable,
                                      const ResourceLayout& layout);

// The layout of this build.
ResourceLayout BuildResourceLayout();

// The resource folder of this running program (from /proc/self/exe).
std::filesystem::path DefaultResourceRoot();

}  // namespace makiru
