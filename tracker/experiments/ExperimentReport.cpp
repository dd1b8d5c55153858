/*
 * Computes an experiment's report from the store's raw rows in one pass of steps. Assignments are
 * indexed by player first, since that index decides which activity, progress and performance rows
 * count and for which group. The rows are then gathered per player, folded into one GroupFigures
 * per group, and finally laid out as parallel vectors of samples, one per metric, with the control
 * at position 0. The statistics functions turn those samples into comparisons. Everything is read
 * afresh on each call, and nothing is written back.
 */
#include "tracker/experiments/ExperimentReport.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tracker/Endpoints.h"
#include "tracker/JsonText.h"
#include "tracker/experiments/Statistics.h"

namespace makiru::tracker::experiments {
namespace {

using Json = nlohmann::ordered_json;

// A group's settings as stored; null for a damaged text, so that the output stays JSON.
Json SettingsJson(const std::string& text) {
  Json settings = ParseOutsideJson(text);
  return settings.is_discarded() ? Json(nullptr) : settings;
}

constexpr const char* kFirstLevelStep = "L001";

// The raw tallies of one group before any statistics. The play seconds hold one value per player,
// while the frame rates hold one value per report, so a player with several reports weighs more in
// the median.
struct GroupFigures {
  std::vector<ProportionSample> retention = {{}, {}};  // day 1, day 7
  ProportionSample firstLevel;
  std::vector<double> playSeconds;
  std::vector<double> finalFps;
  std::int64_t reportsMatched = 0;
  std::int64_t reportsMismatched = 0;
};

// The share is null with nobody counted, which avoids 0 / 0 and keeps "nobody yet" apart from a
// true 0. With 3 of 12 it is 0.25.
Json Rate(const ProportionSample& sample) {
  Json rate{{"players", sample.count}, {"yes", sample.successes}};
  rate["share"] =
      sample.count > 0
          ? Json(static_cast<double>(sample.successes) / static_cast<double>(sample.count))
          : Json(nullptr);
  return rate;
}

// Takes a copy because it sorts. For 30, 60, 50, 40 the middle index is 2 in the sorted list, so
// the result is (40 + 50) / 2 = 45; an odd count takes the middle value itself.
Json Median(std::vector<double> values) {
  if (values.empty()) return nullptr;
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kHigher:
      return "higher";
    case Outcome::kLower:
      return "lower";
    case Outcome::kNoDifference:
      break;
  }
  return "no difference";
}

Json DifferenceJson(const Difference& difference) {
  return {{"control", difference.control},
          {"value", difference.group},
          {"difference", difference.difference},
          {"interval", {difference.interval.low, difference.interval.high}},
          {"p_value", difference.pValue}};
}

// The comparisons of one metric: each group against the control, with its verdict when the
// library gives one. Below the players needed the differences are still shown where they can
// be worked out, with a null verdict and no corrected p-value.
template <typename Sample, typename Compare, typename Raw, typename Usable>
Json Comparisons(const std::vector<Sample>& samples, const std::vector<std::string>& names,
                 Compare compare, Raw raw, Usable usable) {
  // The comparison covers all groups at once, because the correction of the p-values depends on
  // how many groups there are.
  MetricResult result = compare(std::span<const Sample>(samples));
  Json list = Json::array();
  for (std::size_t i = 1; i < samples.size(); ++i) {
    Json item{{"name", names[i]}, {"group", AbTestGroupNumber(static_cast<std::int64_t>(i))}};
    if (result.enoughPlayers) {
      // The results leave out the control, so they sit one place lower than the samples: the
      // sample at 1 has its result at 0.
      const GroupResult& group = result.groups[i - 1];
      item.update(DifferenceJson(group.difference));
      item["holm_p_value"] = group.adjustedPValue;
      item["verdict"] = OutcomeName(group.outcome);
    } else {
      // The raw comparison throws on a sample that is too small, so both sides are tested first.
      // Otherwise one empty group would cost the whole report.
      if (usable(samples[0]) && usable(samples[i]))
        item.update(DifferenceJson(raw(samples[0], samples[i])));
      item["holm_p_value"] = nullptr;
      item["verdict"] = nullptr;
    }
    list.push_back(item);
  }
  return list;
}

}  // namespace

Json ExperimentReport(Store& store, std::int64_t gameId, std::int64_t experimentId,
                      std::int64_t nowMs) {
  std::optional<Experiment> found;
  for (Experiment& each : store.Experiments(gameId)) {
    if (each.id == experimentId) found = std::move(each);
  }
  if (!found) {
    throw StoreError("game " + std::to_string(gameId) + " has no experiment " +
                     std::to_string(experimentId));
  }
  const Experiment& experiment = *found;
  const std::size_t groupCount = experiment.groups.size();
  const std::vector<ExperimentAssignment> assignments = store.Assignments(gameId, experimentId);
  const std::int64_t today = DayOf(nowMs);

  std::map<std::int64_t, const ExperimentAssignment*> byPlayer;
  // Starts at today so that an experiment without players asks for one day of activity and not an
  // open range.
  std::int64_t firstDay = today;
  for (const ExperimentAssignment& assignment : assignments) {
    // A group number outside the experiment's groups is dropped here. Later steps index the
    // figures by this number without another check and rely on byPlayer holding only valid ones.
    if (assignment.group < 0 || assignment.group >= static_cast<std::int64_t>(groupCount)) continue;
    // The map points into the assignments vector, which must therefore stay unchanged until the
    // report is done.
    byPlayer[assignment.playerId] = &assignment;
    firstDay = std::min(firstDay, DayOf(assignment.assignedMs));
  }

  std::map<std::int64_t, std::set<std::int64_t>> activeDays;
  std::map<std::int64_t, std::int64_t> seconds;
  // The query reaches back to the earliest assignment of any player, so each row is tested again
  // against its own player's day: one assigned on day 105 does not count activity of day 102 that
  // was fetched for somebody else.
  for (const PlayerDay& day : store.Activity(gameId, firstDay, today)) {
    auto player = byPlayer.find(day.playerId);
    if (player == byPlayer.end() || day.day < DayOf(player->second->assignedMs)) continue;
    // Days go into a set because retention asks only whether a day was active; the seconds of the
    // rows are added up.
    activeDays[day.playerId].insert(day.day);
    seconds[day.playerId] += day.seconds;
  }
  std::set<std::int64_t> finishedFirstLevel;
  for (const PlayerProgressTotal& total : store.ProgressTotals(gameId)) {
    if (total.step.stepName == kFirstLevelStep && total.step.status == 1 &&
        total.step.stepCount > 0) {
      finishedFirstLevel.insert(total.playerId);
    }
  }

  std::vector<GroupFigures> figures(groupCount);
  std::vector<std::int64_t> players(groupCount, 0);
  for (const auto& [playerId, assignment] : byPlayer) {
    auto index = static_cast<std::size_t>(assignment->group);
    GroupFigures& group = figures[index];
    ++players[index];
    const std::int64_t assignedDay = DayOf(assignment->assignedMs);
    const std::int64_t days[] = {1, 7};
    for (std::size_t d = 0; d < 2; ++d) {
      // A day that has not come is left out of the count, not taken as a failure. A player
      // assigned on day 100 counts for day 1 from day 101 and for day 7 from day 107, the day
      // itself included.
      if (assignedDay + days[d] > today) continue;
      ++group.retention[d].count;
      auto active = activeDays.find(playerId);
      if (active != activeDays.end() && active->second.contains(assignedDay + days[d])) {
        ++group.retention[d].successes;
      }
    }
    ++group.firstLevel.count;
    if (finishedFirstLevel.contains(playerId)) ++group.firstLevel.successes;
    // The lookup yields 0 for a player without activity, so those who never played pull the mean
    // down and are not left out of it.
    group.playSeconds.push_back(static_cast<double>(seconds[playerId]));
    // The value is optional: an assignment without one counts as neither matched nor mismatched.
    if (assignment->reportMatched) {
      ++(*assignment->reportMatched ? group.reportsMatched : group.reportsMismatched);
    }
  }
  for (const PerformanceReport& report : store.PerformanceReports(gameId)) {
    // Reports without a player cannot be given to a group and are skipped, as are those of players
    // outside the experiment.
    if (!report.playerId) continue;
    auto player = byPlayer.find(*report.playerId);
    if (player == byPlayer.end()) continue;
    figures[static_cast<std::size_t>(player->second->group)].finalFps.push_back(
        static_cast<double>(report.finalFps));
  }

  std::vector<std::string> names;
  std::vector<double> weights;
  Json groups = Json::array();
  std::vector<ProportionSample> day1, day7, firstLevel;
  std::vector<MeanSample> playSeconds;
  for (std::size_t i = 0; i < groupCount; ++i) {
    const ExperimentGroup& group = experiment.groups[i];
    const GroupFigures& f = figures[i];
    names.push_back(group.name);
    weights.push_back(group.weight);
    MeanSample play = Summarize(f.playSeconds);
    day1.push_back(f.retention[0]);
    day7.push_back(f.retention[1]);
    firstLevel.push_back(f.firstLevel);
    playSeconds.push_back(play);
    groups.push_back({{"name", group.name},
                      {"group", AbTestGroupNumber(static_cast<std::int64_t>(i))},
                      {"weight", group.weight},
                      {"settings", SettingsJson(group.settings)},
                      {"players", players[i]},
                      {"reports_matched", f.reportsMatched},
                      {"reports_mismatched", f.reportsMismatched},
                      {"day1_retention", Rate(f.retention[0])},
                      {"day7_retention", Rate(f.retention[1])},
                      {"play_seconds_per_player", play.count > 0 ? Json(play.mean) : Json(nullptr)},
                      {"first_level", Rate(f.firstLevel)},
                      {"median_final_fps", Median(f.finalFps)}});
  }

  // Uses the players actually assigned, including those whose retention days have not come.
  SampleRatio ratio = CheckSampleRatio(players, weights);
  auto proportions = [](std::span<const ProportionSample> samples) {
    return CompareProportions(samples);
  };
  auto means = [](std::span<const MeanSample> samples) { return CompareMeans(samples); };
  // The wrappers fix the default confidence level, which a plain function pointer would lose, and
  // give Comparisons a callable of two samples.
  auto newcombe = [](const ProportionSample& a, const ProportionSample& b) {
    return NewcombeDifference(a, b);
  };
  auto welch = [](const MeanSample& a, const MeanSample& b) { return WelchDifference(a, b); };
  // These bounds match what the statistics demand: one player for a proportion, two values for a
  // mean, since a single value has no variance.
  auto anyone = [](const ProportionSample& sample) { return sample.count >= 1; };
  auto two = [](const MeanSample& sample) { return sample.count >= 2; };

  Json report{{"game", gameId},
              {"experiment", experimentId},
              {"running", !experiment.stoppedMs.has_value()},
              {"new_players_only", experiment.newPlayersOnly},
              {"started_ms", experiment.startedMs},
              {"stopped_ms", experiment.stoppedMs ? Json(*experiment.stoppedMs) : Json(nullptr)},
              {"groups", groups},
              {"sample_ratio_p", ratio.pValue},
              {"sample_ratio_warning", ratio.mismatch},
              {"minimum_players", kMinimumPlayers}};
  report["comparisons"] = {
      {"day1_retention", Comparisons(day1, names, proportions, newcombe, anyone)},
      {"day7_retention", Comparisons(day7, names, proportions, newcombe, anyone)},
      {"play_seconds_per_player", Comparisons(playSeconds, names, means, welch, two)},
      {"first_level", Comparisons(firstLevel, names, proportions, newcombe, anyone)}};
  return report;
}

}  // namespace makiru::tracker::experiments
