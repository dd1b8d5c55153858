#pragma once
// The options of one admin command: "--name value" pairs, each named option at most once,
// and nothing the command does not know.
//
//   Arguments args(argc - 2, argv + 2, {"--db", "--id", "--secret-file"});
//   std::string db = args.Required("--db");
//   std::int64_t id = args.RequiredInteger("--id");
//
// Every mistake throws UsageError with a message naming the option; main prints it with the
// usage and exits with status 2.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace makiru::tracker {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Arguments {
 public:
  Arguments(const std::vector<std::string>& words, const std::set<std::string>& known);

  bool Has(const std::string& name) const { return _values.contains(name); }
  std::optional<std::string> Find(const std::string& name) const;
  std::string Required(const std::string& name) const;
  std::int64_t RequiredInteger(const std::string& name) const;
  std::optional<std::int64_t> OptionalInteger(const std::string& name) const;

 private:
  std::map<std::string, std::string> _values;
};

}  // namespace makiru::tracker
