/*
 * Checks where a program looks for its resources, given its own path and a ResourceLayout. A
 * program inside the build folder gets the source tree's resources; one elsewhere gets a folder
 * relative to its own. The last case asks the running test program itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ResourceLocation.h"

namespace makiru {
namespace {

// The third entry is relative to the executable's folder: /usr/bin joined with it gives
// /usr/share/makiru/resources. Paths compare element by element, so the ".." must already be
// resolved in the result.
const ResourceLayout kLayout{"/home/ann/makiru/build", "/home/ann/makiru/resources",
                             "../share/makiru/resources"};

TEST(ResourceLocation, ProgramsOfTheBuildTreeReadTheSourceTreeAndInstalledOnesTheirOwn) {
  struct Case {
    const char* executable;
    const char* resources;
  };
  const Case cases[] = {
      {"/home/ann/makiru/build/makiru", "/home/ann/makiru/resources"},
      {"/home/ann/makiru/build/tests/test_app", "/home/ann/makiru/resources"},
      {"/usr/bin/makiru", "/usr/share/makiru/resources"},
      {"/tmp/prefix/bin/makiru", "/tmp/prefix/share/makiru/resources"},
      // A folder whose name only starts like the build tree's is elsewhere.
      {"/home/ann/makiru/build-copy/bin/makiru",
       "/home/ann/makiru/build-copy/share/makiru/resources"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResourceRootFor(c.executable, kLayout), std::filesystem::path(c.resources))
        << c.executable;
}

TEST(ResourceLocation, ABuildTreeNamedWithATrailingSeparatorStillHoldsItsPrograms) {
  ResourceLayout layout = kLayout;
  layout.buildDir = "/home/ann/makiru/build/";
  EXPECT_EQ(ResourceRootFor("/home/ann/makiru/build/makiru", layout), kLayout.sourceResources);
}

TEST(ResourceLocation, ThisTestProgramFindsTheSourceTreesResourcesFromAnyFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  const std::filesystem::path root = DefaultResourceRoot();
  // The working directory belongs to the whole process, so it is put back before the checks.
  std::filesystem::current_path(before);
  EXPECT_EQ(root, BuildResourceLayout().sourceResources);
  EXPECT_TRUE(std::filesystem::exists(root / "Scenes" / "Game.json")) << root;
}

}  // namespace
}  // namespace makiru
