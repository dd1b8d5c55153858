/*
 * Shows a consent screen ahead of the tracking authorization and carries the player's choice
 * onward. Configure stores child paths, Awake resolves them and attaches the button handlers, and
 * Open counts the showing, fills in the texts and starts the glow. Either button then passes
 * through ReportDecision, which defers its work until the backend is initialised, before control
 * goes to ZelTqIDFAController. _params, set by Open, supplies the flags for both the report and
 * the request; while it is null both flags read as false.
 */
#include "service_ui/IDFAAuthorizationOverlay.h"

#include <algorithm>
#include <regex>

#include "backend/ZelTq.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tracking/ZelAnalyticsController.h"
#include "tracking/ZelTQAppsFlyerController.h"
#include "tracking/ZelTqIDFAController.h"

namespace makiru {
namespace {

// One direction of the pulse; with the yoyo loop, fading out and back takes 1.2 seconds.
constexpr float kGlowSeconds = 0.6f;

const char* BoolText(bool value) {
  return value ? "True" : "False";
}

// The remote texts carry rich-text tags for bold and colour; the interface's text shows plain
// text, so the tags are taken out and their content kept.
std::string WithoutMarkup(const std::string& text) {
  // Static, so the pattern is compiled once. Only these five names match, in either letter case; a
  // tag with another name stays in the text.
  static const std::regex tag(R"(</?(b|i|u|size|color)(=[^<>]*)?>)", std::regex::icase);
  return std::regex_replace(text, tag, "");
}

// Greedy word wrap at `columns` characters; a word longer than that has a line of its own.
std::string Wrapped(const std::string& text, int columns) {
  if (columns <= 0) return text;
  std::string out;
  // Index in out where the current line begins, so out.size() - lineStart is that line's length so
  // far.
  std::size_t lineStart = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \n", position), text.size());
    const std::string word = text.substr(position, end - position);
    if (!word.empty()) {
      // The extra 1 is the space needed before a word that does not start the line. With 10
      // columns, "tap the big button" gives "tap the" (7), then "big" would make 11 and starts a
      // new line, where "button" brings the length to exactly 10 and still fits.
      const bool fits = out.size() - lineStart + (out.size() > lineStart ? 1 : 0) + word.size() <=
                        static_cast<std::size_t>(columns);
      if (out.size() > lineStart) {
        if (fits) {
          out += ' ';
        } else {
          out += '\n';
          lineStart = out.size();
        }
      }
      out += word;
    }
    // A break already in the text is kept, and the length count restarts after it. Repeated spaces
    // only yield empty words, so they collapse into one.
    if (end < text.size() && text[end] == '\n') {
      out += '\n';
      lineStart = out.size();
    }
    // Steps over the separator; after the last word this passes text.size() and ends the loop.
    position = end + 1;
  }
  return out;
}

// Returns null after logging when the path is empty, names no child, or the child lacks a T, so
// callers must check the result.
template <typename T>
T* ChildComponent(const Transform& root, const std::string& path, const std::string& owner,
                  const char* field) {
  const Transform* child = path.empty() ? nullptr : root.Find(path);
  T* component = child ? child->GetGameObject().GetComponent<T>() : nullptr;
  if (!component)
    Console::Error(owner + ": \"" + field + "\" names no child with the component it needs");
  return component;
}

}  // namespace

ZelLog IDFAAuthorizationOverlay::Log("IDFAAuthorizationOverlay", DebugLevels::Debug);

void IDFAAuthorizationOverlay::Configure(const Json& fields) {
  OverlayView::Configure(fields);
  _paths.header = fields.value("headerText", std::string());
  _paths.description = fields.value("descriptionText", std::string());
  _paths.later = fields.value("laterButton", std::string());
  _paths.allow = fields.value("allowButton", std::string());
  _paths.glow = fields.value("glowImage", std::string());
  // A missing length becomes 0, which makes Wrapped return the text unchanged.
  _lineLength = fields.value("lineLength", 0);
}

void IDFAAuthorizationOverlay::Awake() {
  OverlayView::Awake();
  const std::string& name = GetGameObject().Name();
  _headerText = ChildComponent<Text>(GetTransform(), _paths.header, name, "headerText");
  _descriptionText =
      ChildComponent<Text>(GetTransform(), _paths.description, name, "descriptionText");
  _laterButton = ChildComponent<Button>(GetTransform(), _paths.later, name, "laterButton");
  _allowButton = ChildComponent<Button>(GetTransform(), _paths.allow, name, "allowButton");
  _glowImage = ChildComponent<Image>(GetTransform(), _paths.glow, name, "glowImage");
  _headerString.emplace(
      "idfaAuthorizationHeader",
      "<b><color=#02CE55>Allow now</color></b>, so you will not be distracted by random ads "
      "later!");
  _descriptionString.emplace("idfaAuthorizationDesc", "97% of users want to see tailored ads.");
  // Taken before any pulse has altered the image, so StopGlow has the original red, green and blue
  // to go back to.
  if (_glowImage) _initialGlowColor = _glowImage->Color();
  if (_laterButton)
    _later = _laterButton->OnClick().AddListener(
        EventHandler<>::Bind<&IDFAAuthorizationOverlay::LaterClicked>(this));
  if (_allowButton)
    _allow = _allowButton->OnClick().AddListener(
        EventHandler<>::Bind<&IDFAAuthorizationOverlay::AllowClicked>(this));
}

int IDFAAuthorizationOverlay::totalShowCount() const {
  return Engine::Current().Store().GetInt(_totalShowCountKey, 0);
}

void IDFAAuthorizationOverlay::SetTotalShowCount(int value) {
  Engine::Current().Store().SetInt(_totalShowCountKey, value);
}

void IDFAAuthorizationOverlay::Open(std::shared_ptr<OverlayParams> overlayParams) {
  // Must precede the std::move below, which empties overlayParams. Parameters of another type make
  // the cast yield null.
  _params = std::dynamic_pointer_cast<IDFAAuthorizationOverlayParams>(overlayParams);
  // Counted before a button can be pressed, so a decision reports its own opening: a stored 2
  // becomes 3, and 3 is reported.
  SetTotalShowCount(totalShowCount() + 1);
  _statusChanged = ZelTqIDFAController::AuthorizationStatusChanged.Add(
      EventHandler<IDFAAuthorizationStatus>::Bind<
          &IDFAAuthorizationOverlay::OnAuthorizationStatusChanged>(this));
  OverlayView::Open(std::move(overlayParams));
  // A decision in an earlier opening left both buttons disabled.
  ToggleDecisionButtonSet(true);
  if (_headerText && _headerString)
    _headerText->SetText(Wrapped(WithoutMarkup(_headerString->Value()), _lineLength));
  if (_descriptionText && _descriptionString)
    _descriptionText->SetText(Wrapped(WithoutMarkup(_descriptionString->Value()), _lineLength));
  if (_glowImage) {
    // The tween's lambdas capture this local pointer, so they hold the image and not the overlay.
    Image* glow = _glowImage;
    const Color current = glow->Color();
    // Ends a pulse left from an earlier opening, so that two tweens never drive the same colour.
    _glowTween.Kill();
    _glowTween =
        Tweens::To<Color>([glow] { return glow->Color(); }, [glow](Color c) { glow->SetColor(c); },
                          Color{current.r, current.g, current.b, 0}, kGlowSeconds)
            .SetLoops(-1, LoopType::Yoyo)
            .SetTarget(glow);
  }
}

void IDFAAuthorizationOverlay::StopGlow() {
  if (_glowTween) _glowTween.Kill();
  _glowTween = Tween();
  // Killing the tween leaves alpha wherever the pulse had got to. Open starts the next pulse from
  // the current colour, so without this reset a glow stopped at 0.3 would then swing only between
  // 0.3 and 0.
  if (_glowImage)
    _glowImage->SetColor({_initialGlowColor.r, _initialGlowColor.g, _initialGlowColor.b, 1});
}

void IDFAAuthorizationOverlay::AllowClicked() {
  StopGlow();
  ToggleDecisionButtonSet(false);
  ReportDecision("Allow");
  ZelTqIDFAController::RequestAuthorization(_params && _params->OpenedAtStart,
                                            _params && _params->IsInitial);
  // Where tracking needs no authorization no prompt comes and the status never changes, so
  // waiting for it would leave the player on a screen without a working button: the flow
  // goes on as it does whenever authorization is not needed.
  if (!ZelTqIDFAController::IsAuthorizationNeeded()) {
    CloseOverlay();
    ZelTqIDFAController::ExecuteCallback();
  }
}

void IDFAAuthorizationOverlay::LaterClicked() {
  ToggleDecisionButtonSet(false);
  ReportDecision("Later");
  CloseOverlay();
  ZelTqIDFAController::ExecuteCallback();
}

void IDFAAuthorizationOverlay::OnAuthorizationStatusChanged(IDFAAuthorizationStatus) {
  // The new status itself does not matter: any change ends the wait. The check skips an overlay
  // that is already inactive.
  if (GetGameObject().ActiveSelf()) CloseOverlay();
}

void IDFAAuthorizationOverlay::Close() {
  // Disconnected first, so a status change while the base class closes cannot ask for another
  // close.
  _statusChanged.Disconnect();
  OverlayView::Close();
  // Needed here as well as in AllowClicked, because LaterClicked leaves the pulse running.
  StopGlow();
}

void IDFAAuthorizationOverlay::ToggleDecisionButtonSet(bool isEnabled) {
  if (_laterButton) _laterButton->SetEnabled(isEnabled);
  if (_allowButton) _allowButton->SetEnabled(isEnabled);
}

void IDFAAuthorizationOverlay::ReportDecision(const std::string& decision) {
  const bool atStart = _params && _params->OpenedAtStart;
  const bool isInitial = _params && _params->IsInitial;
  // The count is the one of this opening, read now rather than when the handshake is done.
  const int count = totalShowCount();
  // Everything is captured by value and this is not captured, so the callback may run after the
  // overlay has closed or opened again with other parameters.
  ZelTq::DoAfterInitialized(std::function<void()>([decision, atStart, isInitial, count] {
    const ZelTqConfig* config = ZelTq::Config();
    // Without a configuration both test numbers are reported as 0.
    const int abTestId = config ? config->AbTestId() : 0;
    const int abTestGroup = config ? config->AbTestGroup() : 0;
    const std::string values = "\nAbTestId: " + std::to_string(abTestId) +
                               "\nAbTestGroup: " + std::to_string(abTestGroup) +
                               "\nResult: " + decision + "\nAtStart: " + BoolText(atStart) +
                               "\nIsInitial: " + BoolText(isInitial) +
                               "\nShowCount: " + std::to_string(count);
    Log.Debug("ATTCustomOverlay event Reported!" + values);
    Json parameters = Json::object();
    // Here the numbers stay numeric, whereas the AppsFlyer values below are all strings; the flags
    // go out as "True" or "False" in both.
    parameters["AbTestId"] = abTestId;
    parameters["AbTestGroup"] = abTestGroup;
    parameters["Result"] = decision;
    parameters["AtStart"] = BoolText(atStart);
    parameters["IsInitial"] = BoolText(isInitial);
    parameters["Count"] = count;
    ZelAnalyticsController::Report("ATTCustomOverlay", std::nullopt, &parameters);
    Log.Debug("AppsFlyer - ATTCustomOverlay event Reported!" + values);
    ZelTQAppsFlyerController::Report(
        "ATTCustomOverlay", AppsFlyerEventValues{{"AbTestId", std::to_string(abTestId)},
                                                 {"AbTestGroup", std::to_string(abTestGroup)},
                                                 {"Result", decision},
                                                 {"AtStart", BoolText(atStart)},
                                                 {"IsInitial", BoolText(isInitial)},
                                                 {"Count", std::to_string(count)}});
  }));
}

}  // namespace makiru
