/*
 * Assembles a league table from nested JSON nodes and hands it to tests through a gtest fixture.
 * TableTemplate joins the nodes that RowTemplate and IndicatorTemplate return, and the fixture's
 * constructor turns the result into live objects. Components name their parts by relative path, so
 * node names, component fields and the paths used in the tests have to change together. The player
 * data is static and outlives a test, so the constructor resets it before it builds the table.
 */
#pragma once
// Shared by the league table tests: an engine with the player data loaded, and a table
// template built the way the game-over panel's template builds it: five rows 55.5 units
// apart under a mask, the rows' parts, three league indicators and a title.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "leaderboard/LeaderboardComponents.h"
#include "leaderboard/LeaderboardTableElement.h"
#include "persistence/PlayerData.h"
#include "persistence/PlayerStats.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru::test {

// Strips the file name, leaderboard and tests from this header's own path, which leaves the
// project folder; moving the header to another depth changes the result.
inline std::filesystem::path ResourceRoot() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources";
}

// The game's resources, an in-memory store.
inline EngineOptions TestEngineOptions() {
  EngineOptions options;
  options.resourceRoot = ResourceRoot();
  return options;
}

inline Json Node(const std::string& name, Json components, Json children = Json::array()) {
  return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

inline Json RowTemplate(int index) {
  // Row0 sits at 111, Row2 at 0 and Row4 at -111, so the middle row is centred and lower indexes
  // are higher up.
  const float y = 111.0f - 55.5f * static_cast<float>(index);
  return Node("Row" + std::to_string(index),
              {{{"type", "RectTransform"}, {"anchoredPosition", {0, y}}, {"sizeDelta", {600, 47}}},
               {{"type", "Canvas"}, {"sortingOrder", 5}},
               {{"type", "LeaderboardCompetitorElement"},
                {"playerNameText", "Name"},
                {"playerPositionText", "Rank"},
                {"background", "Background"},
                {"outerFrame", "Frame"},
                {"countryFlag", "Flag"},
                {"outerFrameForFirstPosition", "Sprites/RowFrameGold"},
                {"outerFrameForNonFirstPosition", "Sprites/RowFrameBlue"}}},
              {Node("Background", {{{"type", "Image"}}}), Node("Frame", {{{"type", "Image"}}}),
               Node("Flag", {{{"type", "Image"}}}), Node("Name", {{{"type", "Text"}}}),
               Node("Rank", {{{"type", "Text"}}})});
}

inline Json IndicatorTemplate(int index) {
  // Gives L0, L1 and L2, the names TableTemplate lists under Leagues.
  return Node(std::string("L").append(std::to_string(index)),
              {{{"type", "LeaderboardLeagueIndicatorElement"},
                {"background", "Background"},
                {"outerFrame", "Frame"},
                {"disabledCupImage", "CupOff"},
                {"enabledCupImage", "CupOn"}}},
              {Node("Background", {{{"type", "Image"}}}), Node("Frame", {{{"type", "Image"}}}),
               Node("CupOff", {{{"type", "Image"}}}), Node("CupOn", {{{"type", "Image"}}})});
}

inline Json TableTemplate() {
  Json rows = Json::array();
  for (int i = 0; i < 5; ++i) rows.push_back(RowTemplate(i));
  Json indicators = Json::array();
  for (int i = 0; i < 3; ++i) indicators.push_back(IndicatorTemplate(i));
  // Five rows span 4 * 55.5 + 47 = 269 units while the frame is 230 high, so the mask cannot show
  // them all in full.
  return Node(
      "Canvas", {{{"type", "Canvas"}}},
      {Node("Table",
            {{{"type", "LeaderboardTableElement"},
              {"competitorsFrame", "Frame"},
              {"leagueIndicatorElements", {"Leagues/L0", "Leagues/L1", "Leagues/L2"}},
              {"leagueIndicatorText", "Title"}}},
            {Node("Title", {{{"type", "Text"}}}), Node("Leagues", Json::array(), indicators),
             Node("Frame",
                  {{{"type", "RectTransform"}, {"sizeDelta", {640, 230}}},
                   {{"type", "Image"}},
                   {{"type", "Mask"}},
                   {{"type", "LeaderboardDatabase"}, {"countryFlags", "Leaderboard/CountryFlags"}},
                   {{"type", "LeaderboardCompetitorsFrame"},
                    {"database", ""},
                    {"competitorElements",
                     {"Rows/Row0", "Rows/Row1", "Rows/Row2", "Rows/Row3", "Rows/Row4"}}}},
                  {Node("Rows", Json::array(), rows)})})});
}

// The fields are the name, the player count, and the smallest and largest gain. GOLD's equal
// bounds make its gain exactly 9 unless rank 1 cuts it short, which lets tests expect exact ranks.
inline std::vector<LeagueData> ThreeLeagues() {
  return {{"BRONZE", 30, 3, 6}, {"SILVER", 40, 5, 9}, {"GOLD", 50, 9, 9}};
}

// An engine on an in-memory store, the player data at its defaults and the table built.
class LeaderboardFixture : public ::testing::Test {
 protected:
  LeaderboardFixture() : engine(TestEngineOptions()) {
    PlayerData::RestoreDefaults();
    PlayerStats::Initialize(PlayerData::Stats());
    // The registry has to know the component types before Instantiate meets their names in the
    // template.
    RegisterLeaderboardComponents(engine.Registry());
    root = engine.Instantiate(Prefab::FromJson(TableTemplate()));
    table =
        root->GetTransform().Find("Table")->GetGameObject().GetComponent<LeaderboardTableElement>();
    // The template carries no leagues, so they are set here before a test updates the table.
    table->SetLeagueData(ThreeLeagues());
    frame = table->CompetitorsFrame();
  }

  // Indexes the frame's own list, not the order on screen; at() throws for an index outside it.
  LeaderboardCompetitorElement& Row(int i) {
    return *frame->CompetitorElements().at(static_cast<std::size_t>(i));
  }

  // The rows' rank texts from the top of the window down, the player's as "YOU#n".
  std::vector<std::string> TableReadsTopDown() {
    // Sorting a copy of the pointers leaves the frame's list as it is.
    std::vector<LeaderboardCompetitorElement*> rows;
    for (const auto& row : frame->CompetitorElements()) rows.push_back(row.Get());
    // A larger y is higher up, hence the descending order.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) {
      return a->SelfRectTransform().AnchoredPosition().y >
             b->SelfRectTransform().AnchoredPosition().y;
    });
    std::vector<std::string> texts;
    for (auto* row : rows) texts.push_back((row->IsPlayer() ? "YOU" : "") + RankText(*row));
    return texts;
  }

  // Reads the text the row displays, which may still be the old rank after the new one has been
  // saved.
  static std::string RankText(const LeaderboardCompetitorElement& row) {
    return row.GetTransform().Find("Rank")->GetGameObject().GetComponent<Text>()->GetText();
  }
  static std::string NameText(const LeaderboardCompetitorElement& row) {
    return row.GetTransform().Find("Name")->GetGameObject().GetComponent<Text>()->GetText();
  }
  static std::string FlagSprite(const LeaderboardCompetitorElement& row) {
    return row.GetTransform().Find("Flag")->GetGameObject().GetComponent<Image>()->Sprite();
  }

  Engine engine;
  // These point to objects made by the engine; the fixture does not delete them.
  GameObject* root = nullptr;
  LeaderboardTableElement* table = nullptr;
  LeaderboardCompetitorsFrame* frame = nullptr;
};

}  // namespace makiru::test
