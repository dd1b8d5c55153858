#pragma once
// How both stores keep the values that have no column type of their own: the names of account
// facts and console roles, an experiment's groups as a JSON text, the assignment key in hex,
// and the bounds the stores keep figures within.

#include <cstdint>
#include <string>
#include <vector>

#include "tracker/Store.h"

namespace makiru::tracker {

// A sum of the read-out is held within what JSON readers take exactly (2^53 - 1).
constexpr std::int64_t kMaxTotal = 9007199254740991;
// Failed logins older than this are of no use to the throttle and are dropped.
constexpr std::int64_t kFailureKeptMs = 24 * 3600 * 1000;
// The bytes of the experiments' assignment key.
constexpr std::size_t kExperimentKeyBytes = 32;

const char* FactName(AccountFact fact);
// Puts a stored account fact (its name as FactName gives it) into the read-out; a name of no
// fact is left out.
void AddFact(PlayerReport& report, const std::string& fact, std::string value,
             std::int64_t reports);
const char* RoleName(ConsoleRole role);
ConsoleRole RoleFrom(const std::string& name);

std::string GroupsText(const std::vector<ExperimentGroup>& groups);
// Throws StoreError for a text that is no list of groups.
std::vector<ExperimentGroup> GroupsFrom(const std::string& text);

// A new assignment key, in hex; throws StoreError when the random source fails.
std::string NewExperimentKeyHex();
// A key given (kExperimentKeyBytes), in hex; throws StoreError for one of another length.
std::string ExperimentKeyHex(const std::string& bytes);
// Throws StoreError for a text that is no key.
std::string ExperimentKeyFromHex(const std::string& text);

}  // namespace makiru::tracker
