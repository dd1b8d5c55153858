#pragma once
// The analytics services the fan-out has a connector for.

namespace makiru {

enum class SupportedAnalyticsTools { GameAnalytics = 0, EngineAnalytics = 1 };

}  // namespace makiru
