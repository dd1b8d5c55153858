#pragma once
// The longest text from outside the game (an answer of the backend, the attribution data) that
// the backend client keeps in the save data. Real texts are a few kilobytes; without a limit a
// server's mistake would be copied into the save data whole, read at every start and shown
// whole in a run's summary.
//
//   if (!StoredTextFits("settings", text)) return;   // refused, with one console line
//   Store().SetString("settings", text);
//
// Main thread only (it writes to the console).

#include <cstddef>
#include <string_view>

namespace makiru {

inline constexpr std::size_t kMaxStoredTextBytes = 256 * 1024;

// True when `text` may be stored under `key`; otherwise false, after one warning line that
// names the key, the text's length and the limit.
bool StoredTextFits(std::string_view key, std::string_view text);

}  // namespace makiru
