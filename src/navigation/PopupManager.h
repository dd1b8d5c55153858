#pragma once
// Shows dialogs over the open panel, one at a time. Requests wait in a double-ended list and a
// routine, the queue routine, opens them one after another: `Queue` requests wait behind the
// others, `Stack` requests go in front of them.
//
//   Nav::Popup()->Register("SettingsPopup");                        // Stack by default
//   Nav::Popup()->Register(std::make_shared<PopupParams>("RatePopup", NavigationType::Queue));
//   Nav::Popup()->Restore("ShopPopup", std::any(tab));               // shown again, in front
//
// Rules, checked by the queue routine once per frame until the front of the list may open:
// - a panel may blacklist popups (template field "panelBlackList": panel -> popup types); a
//   blacklisted request becomes a `Stack` entry and waits, and the list is looked at again
//   whenever a panel starts to open;
// - ShouldOpenPopup false holds every request back (they wait as `Stack` entries);
// - a `ForceShow` request at the front opens over a blacklisting panel while ShouldOpenPopup;
// - a panel that implements IPanelAnimationsHandler is waited for until its animations end;
// - content types in "noDuplicate" are refused while one of them is shown or waiting.
// The next request opens one fixed step (real time) and at least one frame after the previous
// popup has closed. When nothing is open and nothing waits, AllPopupsClosed is raised; it is
// raised too, once after each close, when the last popup has closed and what waits is held
// back (blacklisted by the panel, or ShouldOpenPopup false), since no popup is shown. Opening
// sets the request's SortingOrder to the canvas order of the manager's object plus 5.
//
// Template fields: those of ContentManagerBase, "panelBlackList", "noDuplicate" and
// "transparentBackground" (popups behind which the dimming layer stays clear). Reached through
// Nav::Popup(). Main thread only.

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ZelLog.h"
#include "navigation/ContentManagerBase.h"
#include "navigation/PopupParams.h"
#include "navigation/PopupView.h"
#include "navigation/StackQueue.h"
#include "navigation/ViewInfo.h"
#include "platform/Routine.h"

namespace makiru {

class PopupManager : public ContentManagerBase {
 public:
  void Configure(const Json& fields) override;

  void Register(const std::string& contentType,
                NavigationType navigationType = NavigationType::Stack);
  void Register(std::shared_ptr<PopupParams> popupToBeOpened);
  // Shows a popup that was opened before again, in front of every waiting request, with
  // `restoreArgs` for its Restore; false (logged) when it was never opened.
  bool Restore(const std::string& contentType, std::any restoreArgs = {});
  // Opens at once, past the waiting list and every rule; the popup or nullptr.
  ContentBase* Open(const std::string& contentType,
                    NavigationType navigationType = NavigationType::Stack);

  // Whether the front of the waiting list may open now; with `shouldRegisterForPanelOpen`, a
  // refusal because of a blacklisting panel also stops the queue routine and resumes the list
  // when the next panel starts to open.
  bool ShouldOpen(bool shouldRegisterForPanelOpen = false);

  // Closes the active popup when it has this content type (or nothing is open).
  void Close(const std::string& contentType);
  void Close() override;
  void CloseNow(const std::string& contentType);
  void CloseNow();
  void CloseButtonClicked();

  // The definition as a popup, or nullptr.
  PopupView* GetPopupView(const std::string& contentType) const;
  void EmptyQueue() { _waitStackQueue.Clear(); }
  bool ExistsInQueue(const std::string& contentType) const;

  bool ShouldOpenPopup() const { return _shouldOpenPopup; }
  void SetShouldOpenPopup(bool shouldOpen) { _shouldOpenPopup = shouldOpen; }
  PopupView* ActivePopupView() const { return dynamic_cast<PopupView*>(ActiveView()); }
  int CurrentOrder() const { return _parentOrder + 5; }
  bool IsQueueStackEmpty() const { return _waitStackQueue.Count() == 0; }
  const StackQueue<ViewInfo>& WaitingList() const { return _waitStackQueue; }

  const std::vector<std::string>& PopupsWithTransparentBackground() const {
    return _popupsWithTransparentBackground;
  }
  void SetPopupsWithTransparentBackground(std::vector<std::string> types) {
    _popupsWithTransparentBackground = std::move(types);
  }
  void SetPanelBlackList(const std::string& panelType, std::vector<std::string> popupTypes) {
    _panelBlackList[panelType] = std::move(popupTypes);
  }
  void SetNoDuplicateList(std::vector<std::string> popupTypes) {
    _noDuplicateList = std::move(popupTypes);
  }

  Event<> IncomingPopupScreen;
  Event<> AllPopupsClosed;

  ZelLog Log{"PopupManager", DebugLevels::Info};

 protected:
  // Builds the type map and reads the canvas sorting order.
  void Start() override;
  void ContentClosed(bool isSuccess) override;

 private:
  static Routine OpenFromQueue(Ref<PopupManager> self, bool skipAnimations);
  void StartQueueRoutine(bool skipAnimations);
  void OpenNext(bool skipAnimations);
  // The queue routine's check refused the front of the list (or found the list empty while
  // ShouldOpenPopup is false).
  void OnHeldBack();
  void OpenEntry(const ViewInfo& info);
  bool IsBlacklisted(const PopupParams* popupParams) const;
  void RegisterForPanelOpen();
  void PanelOnOpened(std::string contentType);
  void OnAllPanelAnimationsFinished(bool isSkipped);

  std::vector<std::string> _popupsWithTransparentBackground;
  std::map<std::string, std::vector<std::string>> _panelBlackList;
  std::vector<std::string> _noDuplicateList;
  StackQueue<ViewInfo> _waitStackQueue;
  std::optional<std::string> _queueRoutineKey;
  int _parentOrder = 0;
  bool _shouldOpenPopup = true;
  // A popup has closed and AllPopupsClosed has not been raised since.
  bool _closedSinceAllPopupsClosed = false;
  ScopedConnection _panelOpening;
  ScopedConnection _panelAnimations;
};

}  // namespace makiru
