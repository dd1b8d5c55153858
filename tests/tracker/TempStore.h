#pragma once
// A SqliteStore in a fresh temporary folder, removed with the fixture. Its players get the ids
// 1, 2, 3... in turn, so that a test can name the player a request would have made.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tracker/SqliteStore.h"

namespace makiru::tracker_test {

class TempStoreTest : public ::testing::Test {
 protected:
  TempStoreTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tracker-test-XXXXXX").string();
    _folder = mkdtemp(pattern.data());
    path = (_folder / "tracker.db").string();
    store = std::make_unique<tracker::SqliteStore>(
        path, [next = std::int64_t{0}]() mutable { return ++next; });
  }
  ~TempStoreTest() override {
    store.reset();
    std::filesystem::remove_all(_folder);
  }

  std::string path;
  std::unique_ptr<tracker::SqliteStore> store;

 private:
  std::filesystem::path _folder;
};

}  // namespace makiru::tracker_test
