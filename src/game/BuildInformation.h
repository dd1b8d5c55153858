#pragma once
// Read-only records of the build, shown by the debug tools; nothing depends on them.

namespace makiru {

struct JenkinsBuffer {
  static constexpr const char* ItemName = "Makiru-android";
  static constexpr const char* BuildNumber = "117";
  // Displayed with each comma turned into a line break.
  static constexpr const char* BuildParameters =
      "Is Debug Mode: false,Is Log Mode: false,Is Local Mode: false,Is App Bundle: True";
};

struct ProjectSettingsBuffer {
  static constexpr const char* BundleVersion = "1";
  static constexpr const char* BundleVersionCode = "1";
};

}  // namespace makiru
