/*
 * Feeds popup requests through one waiting list and a coroutine that opens its front entry.
 * Register and Restore add an entry and start the routine; OpenFromQueue asks ShouldOpen each
 * frame, then OpenNext pops the entry and OpenEntry shows it. A popup that closes comes back
 * through ContentClosed, which starts the routine again, so the list drains one close at a time.
 * Panel events restart the routine after a blacklist refusal or an unfinished panel animation.
 * Open bypasses the list altogether.
 */
#include "navigation/PopupManager.h"

#include <algorithm>

#include "kit/CoroutineController.h"
#include "navigation/IPanelAnimationsHandler.h"
#include "navigation/Nav.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/WeakBind.h"
#include "platform/ui/Canvas.h"

namespace makiru {
namespace {

// Anything but an array gives an empty list, and entries that are not strings are skipped.
std::vector<std::string> ReadNames(const Json& list) {
  std::vector<std::string> names;
  if (list.is_array())
    for (const Json& name : list)
      if (name.is_string()) names.push_back(name.get<std::string>());
  return names;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// An absent field leaves its current value alone. "noDuplicate" and "transparentBackground"
// replace their whole list, while "panelBlackList" replaces only the panels it names and keeps the
// others.
void PopupManager::Configure(const Json& fields) {
  ContentManagerBase::Configure(fields);
  if (const auto it = fields.find("transparentBackground"); it != fields.end())
    _popupsWithTransparentBackground = ReadNames(*it);
  if (const auto it = fields.find("noDuplicate"); it != fields.end())
    _noDuplicateList = ReadNames(*it);
  if (const auto it = fields.find("panelBlackList"); it != fields.end() && it->is_object())
    for (const auto& [panel, popups] : it->items()) _panelBlackList[panel] = ReadNames(popups);
}

void PopupManager::Start() {
  ContentManagerBase::Start();
  // Without a Canvas the parent order stays 0, so popups open at order 5.
  if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>())
    _parentOrder = canvas->SortingOrder();
}

void PopupManager::Register(const std::string& contentType, NavigationType navigationType) {
  Register(std::make_shared<PopupParams>(contentType, navigationType, false));
}

void PopupManager::Register(std::shared_ptr<PopupParams> popupToBeOpened) {
  if (!popupToBeOpened) {
    Log.Error("Content Params could NOT be found!");
    return;
  }
  Log.Debug("REGISTER POPUP: " + popupToBeOpened->ToString());
  const std::string& contentType = popupToBeOpened->ContentType();
  // The active popup has already left the list, so both places must be checked. A refusal here
  // comes before IncomingPopupScreen, so listeners hear nothing of a discarded request.
  if (Contains(_noDuplicateList, contentType) &&
      (CompareActiveContentType(contentType) || ExistsInQueue(contentType))) {
    Log.Error("Same content with type " + contentType + " exists in queue. Discarding...");
    return;
  }
  IncomingPopupScreen.Raise();
  // IsBlacklisted looks at the new request, ShouldOpen at the entry already in front. Becoming
  // `Stack` also puts a blacklisted `ForceShow` request in front, the one place where ShouldOpen
  // honours that flag.
  if (IsBlacklisted(popupToBeOpened.get()) || !ShouldOpen(false))
    popupToBeOpened->SetNavigationType(NavigationType::Stack);
  // Read before the move below, which leaves popupToBeOpened empty.
  const NavigationType navigationType = popupToBeOpened->NavigationType();
  ViewInfo info = ViewInfo::CreateOpenInfo(std::move(popupToBeOpened));
  if (navigationType == NavigationType::Stack)
    _waitStackQueue.Push(std::move(info));
  else
    _waitStackQueue.Enqueue(std::move(info));
  StartQueueRoutine(false);
}

bool PopupManager::Restore(const std::string& contentType, std::any restoreArgs) {
  const PopupView* view = GetPopupView(contentType);
  // An unknown type, a definition that is not a popup and a popup without earlier PopupParams all
  // end as null here, which makes the entry test false below.
  auto lastParams = view ? std::dynamic_pointer_cast<PopupParams>(view->Params()) : nullptr;
  ViewInfo info = ViewInfo::CreateRestoreInfo(std::move(lastParams), std::move(restoreArgs));
  if (!info) {
    Log.Error("ATTEMPTED TO RESTORE A POPUP NEVER OPENED BEFORE! THIS IS NOT ALLOWED!");
    return false;
  }
  Log.Debug("REGISTER POPUP FOR RESTORE: " + info.Params->ToString());
  IncomingPopupScreen.Raise();
  _waitStackQueue.Push(std::move(info));
  StartQueueRoutine(false);
  return true;
}

ContentBase* PopupManager::Open(const std::string& contentType, NavigationType navigationType) {
  auto params = std::make_shared<PopupParams>(contentType, navigationType);
  ContentBase* content = Initialize(params);
  if (!content) return nullptr;
  params->SetSortingOrder(CurrentOrder());
  if (auto* popup = dynamic_cast<PopupView*>(content)) popup->OpenPopup(std::move(params));
  return content;
}

// False whenever there is nothing to compare: no request, no panel manager, no active panel, or a
// panel without an entry.
bool PopupManager::IsBlacklisted(const PopupParams* popupParams) const {
  if (!popupParams) return false;
  const PanelManager* panels = Nav::Panel();
  const ContentBase* panel = panels ? panels->ActiveView() : nullptr;
  if (!panel) return false;
  const auto entry = _panelBlackList.find(panel->ContentType());
  return entry != _panelBlackList.end() && Contains(entry->second, popupParams->ContentType());
}

// The order of the checks matters: `ForceShow` is tested before both blacklist checks, or it could
// not override them. Only blacklist refusals subscribe to the panel manager; when _shouldOpenPopup
// alone is false, the routine keeps asking every frame. An empty list is no refusal, so that
// OpenNext can report that all popups are closed.
bool PopupManager::ShouldOpen(bool shouldRegisterForPanelOpen) {
  const ViewInfo front = _waitStackQueue.PeekStack();
  if (_shouldOpenPopup && front && front.Params->ForceShow) return true;
  const PopupView* active = ActivePopupView();
  const auto refuse = [&] {
    if (shouldRegisterForPanelOpen) RegisterForPanelOpen();
    return false;
  };
  if (active && IsBlacklisted(std::dynamic_pointer_cast<PopupParams>(active->Params()).get()))
    return refuse();
  if (!front) return _shouldOpenPopup;
  if (IsBlacklisted(front.Params.get())) return refuse();
  return _shouldOpenPopup;
}

void PopupManager::RegisterForPanelOpen() {
  if (PanelManager* panels = Nav::Panel())
    _panelOpening =
        panels->Opening.Add(EventHandler<std::string>::Bind<&PopupManager::PanelOnOpened>(this));
  if (_queueRoutineKey) CoroutineController::StopCoroutine(*_queueRoutineKey);
}

void PopupManager::PanelOnOpened(std::string /*contentType*/) {
  // One panel opening resumes the list once; if the new panel refuses too, ShouldOpen subscribes
  // again.
  _panelOpening.Disconnect();
  StartQueueRoutine(false);
}

void PopupManager::OnAllPanelAnimationsFinished(bool /*isSkipped*/) {
  _panelAnimations.Disconnect();
  // Passing true keeps OpenNext from waiting for the animations a second time; the blacklist is
  // still checked again.
  StartQueueRoutine(true);
}

void PopupManager::StartQueueRoutine(bool skipAnimations) {
  Routine routine = OpenFromQueue(Ref<PopupManager>(*this), skipAnimations);
  // The key is taken while the routine is still here, since the next line moves it away.
  _queueRoutineKey = CoroutineController::GenerateKey(routine);
  CoroutineController::StartCoroutine(std::move(routine), std::nullopt, true);
}

// Static, with the manager held in a Ref, because the manager may be destroyed while the routine
// is suspended; the Ref is tested again after every wait.
Routine PopupManager::OpenFromQueue(Ref<PopupManager> self, bool skipAnimations) {
  while (true) {
    if (!self) co_return;
    const bool mayOpen = self->ShouldOpen(true);
    if (!mayOpen) self->OnHeldBack();
    // Comes before the break, so even an immediate yes waits a frame. Registering A and then B as
    // `Stack` in one frame gives the list B, A, and B opens first.
    co_yield Wait::NextFrame();
    if (mayOpen) break;
  }
  if (self) self->OpenNext(skipAnimations);
}

void PopupManager::OpenNext(bool skipAnimations) {
  // The entry stays in the list; ContentClosed starts the routine again when the open popup has
  // gone.
  if (ActiveView()) return;
  if (!skipAnimations) {
    const PanelManager* panels = Nav::Panel();
    auto* handler = panels ? dynamic_cast<IPanelAnimationsHandler*>(panels->ActiveView()) : nullptr;
    if (handler && !handler->IsAnimationsFinished()) {
      // Nothing has been popped yet, so the request keeps its place while the panel animates.
      _panelAnimations = handler->AllAnimationsFinished().Add(
          EventHandler<bool>::Bind<&PopupManager::OnAllPanelAnimationsFinished>(this));
      return;
    }
  }
  if (_waitStackQueue.Count() == 0) {
    // Cleared before raising, so a handler that calls back into the manager finds this close
    // already reported.
    _closedSinceAllPopupsClosed = false;
    AllPopupsClosed.Raise();
    return;
  }
  OpenEntry(_waitStackQueue.Pop());
}

// May run every frame while the front is refused; the flag limits it to one event per close.
void PopupManager::OnHeldBack() {
  // Nothing is shown and what waits may not open yet: the screen is free of popups, so those
  // who keep something up for popups (the dimming, which blocks input) must hear it now, not
  // when the waiting ones have been shown.
  if (ActiveView() || !_closedSinceAllPopupsClosed) return;
  _closedSinceAllPopupsClosed = false;
  AllPopupsClosed.Raise();
}

void PopupManager::OpenEntry(const ViewInfo& info) {
  ContentBase* content = Initialize(info.Params);
  if (!content) return;
  // Must precede opening, so the popup can read its order. A restored entry shares the parameters
  // object taken from the view, so the order is set there too.
  info.Params->SetSortingOrder(CurrentOrder());
  auto* popup = dynamic_cast<PopupView*>(content);
  if (!popup) {
    content->Open(info.Params);
    return;
  }
  if (info.Restore)
    popup->RestorePopup(info.RestoreArgs);
  else
    popup->OpenPopup(info.Params);
}

void PopupManager::ContentClosed(bool isSuccess) {
  _closedSinceAllPopupsClosed = true;
  ContentManagerBase::ContentClosed(isSuccess);
  // Bound weakly, so a manager destroyed before the fixed step is not called.
  CoroutineController::DoAfterFixedUpdate(
      BindWeak(this, [](PopupManager& self) { self.StartQueueRoutine(false); }));
}

void PopupManager::Close(const std::string& contentType) {
  if (!ActiveView() || CompareActiveContentType(contentType)) {
    Close();
    return;
  }
  Log.Warning("Popup is NOT active: " + contentType);
}

void PopupManager::Close() {
  Log.Debug("Closing...");
  ContentManagerBase::Close();
  // Looked up after the base call; if no popup is active then, there is no animation to play.
  if (PopupView* popup = ActivePopupView()) {
    Log.Warning("Closing active view...", "Close");
    popup->ClosePopup();
  }
}

void PopupManager::CloseNow(const std::string& contentType) {
  if (!ActiveView() || CompareActiveContentType(contentType)) {
    CloseNow();
    return;
  }
  Log.Warning("Popup is NOT active: " + contentType);
}

void PopupManager::CloseNow() {
  Log.Debug("Closing Now!");
  ContentManagerBase::Close();
  if (PopupView* popup = ActivePopupView()) {
    Log.Warning("Closing active view Now!", "Close");
    popup->ClosePopupNow();
  }
}

void PopupManager::CloseButtonClicked() {
  PopupView* popup = ActivePopupView();
  if (!popup) {
    Log.Error("ActivePopupView is NULL!");
    return;
  }
  popup->CloseButtonClicked();
}

PopupView* PopupManager::GetPopupView(const std::string& contentType) const {
  Ref<ContentBase> definition;
  if (!Definitions().TryGetValue(contentType, definition)) return nullptr;
  return dynamic_cast<PopupView*>(definition.Get());
}

// Compares content types only, so two requests with different parameters count as the same.
bool PopupManager::ExistsInQueue(const std::string& contentType) const {
  return std::any_of(_waitStackQueue.begin(), _waitStackQueue.end(), [&](const ViewInfo& info) {
    return info.Params && info.Params->ContentType() == contentType;
  });
}

}  // namespace makiru
