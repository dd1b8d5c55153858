#pragma once
// The device's operating system, model and unique identifier, as the platform reports them
// (the running engine's device service).
//
//   DeviceUtility::GetDeviceModel();

#include <string>

namespace makiru::DeviceUtility {

std::string GetDeviceOs();
std::string GetDeviceModel();
std::string GetDeviceUniqueId();

}  // namespace makiru::DeviceUtility
