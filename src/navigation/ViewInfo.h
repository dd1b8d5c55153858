#pragma once
// One entry of the popup manager's waiting list: a request to open a popup, or to show one
// again that was shown before (a restore, with arguments for the popup's Restore).

#include <any>
#include <memory>
#include <string>

#include "navigation/PopupParams.h"

namespace makiru {

class ViewInfo {
 public:
  ViewInfo() = default;

  static ViewInfo CreateOpenInfo(std::shared_ptr<PopupParams> parameters) {
    ViewInfo info;
    info.Params = std::move(parameters);
    return info;
  }
  // `lastParams`: the parameters the popup was last opened with, or nothing if it never was.
  static ViewInfo CreateRestoreInfo(std::shared_ptr<PopupParams> lastParams, std::any restoreArgs) {
    ViewInfo info;
    info.Params = std::move(lastParams);
    info.Restore = true;
    info.RestoreArgs = std::move(restoreArgs);
    return info;
  }

  // Entries are equal when their requests are (same content type).
  bool operator==(const ViewInfo& other) const {
    return Params && other.Params && Params->Equals(other.Params.get());
  }
  explicit operator bool() const { return Params != nullptr; }

  std::shared_ptr<PopupParams> Params;
  bool Restore = false;
  std::any RestoreArgs;
};

}  // namespace makiru
