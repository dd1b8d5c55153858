/*
 * Each call asks the engine that is current at that moment, so no answer is kept from an earlier
 * engine.
 */
#include "kit/DeviceUtility.h"

#include "platform/Engine.h"

namespace makiru::DeviceUtility {

std::string GetDeviceOs() {
  return Engine::Current().GetDevice().OperatingSystem();
}

std::string GetDeviceModel() {
  return Engine::Current().GetDevice().Model();
}

std::string GetDeviceUniqueId() {
  return Engine::Current().GetDevice().UniqueId();
}

}  // namespace makiru::DeviceUtility
