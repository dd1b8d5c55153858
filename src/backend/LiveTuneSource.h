#pragma once
// Where the quality tuner's final level came from: None until known, Remote when the backend
// sent it, Runtime when the final level differs from the one received.

namespace makiru {

enum class LiveTuneSource { None = 0, Remote = 1, Runtime = 2 };

}  // namespace makiru
