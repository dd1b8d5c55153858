#pragma once
// Shared by the persistence tests: a scratch directory for store files, an engine on a store
// in it, and a recorder of events that unsubscribes itself.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "persistence/PlayerData.h"
#include "platform/Engine.h"
#include "platform/Event.h"

namespace makiru::test {

class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    _path = std::filesystem::temp_directory_path() /
            ("makiru-persistence-" + std::string(info->test_suite_name()) + "-" + info->name() +
             "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
  }
  ~ScratchDir() { std::filesystem::remove_all(_path); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path StorePath() const { return _path / "save.db"; }

 private:
  std::filesystem::path _path;
};

// Appends `name` to a shared log each time `event` is raised, for as long as it lives.
class EventProbe {
 public:
  EventProbe(Event<>& event, std::string name, std::vector<std::string>& log)
      : _event(event), _name(std::move(name)), _log(log) {
    _subscription = _event.Add(EventHandler<>::Bind<&EventProbe::OnRaised>(this));
  }
  EventProbe(const EventProbe&) = delete;
  EventProbe& operator=(const EventProbe&) = delete;

 private:
  void OnRaised() { _log.push_back(_name); }

  Event<>& _event;
  std::string _name;
  std::vector<std::string>& _log;
  ScopedConnection _subscription;
};

// A process may run many tests in a row, so each starts from the default table and its own
// store file.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerData::RestoreDefaults();
    StartEngine();
  }
  void TearDown() override { _engine.reset(); }

  void StartEngine() {
    _engine.reset();
    _engine = std::make_unique<Engine>(EngineOptions{.storePath = _dir.StorePath()});
  }
  // Tears the engine down (closing the store) and starts a new one on the same file, with the
  // table back at its defaults, as a second launch of the game would.
  void Relaunch() {
    _engine.reset();
    PlayerData::RestoreDefaults();
    StartEngine();
  }

  Engine& TheEngine() { return *_engine; }
  KeyValueStore& Store() { return _engine->Store(); }
  const ScratchDir& Dir() const { return _dir; }

 private:
  ScratchDir _dir;
  std::unique_ptr<Engine> _engine;
};

}  // namespace makiru::test
