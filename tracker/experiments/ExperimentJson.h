#pragma once
// An experiment as `makiru-tracker experiment list` prints it and the console lists it: its id,
// whether it runs, its start and stop, and its groups with their numbers, weights and settings.

#include <nlohmann/json.hpp>

#include "tracker/Store.h"

namespace makiru::tracker::experiments {

nlohmann::ordered_json ExperimentJson(const Experiment& experiment);

}  // namespace makiru::tracker::experiments
