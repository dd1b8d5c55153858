#pragma once
// What the panel, popup and overlay managers share: the table of definitions (content type →
// view), the one active view with its parameters, the manager's events, and the deferred
// "close, then do" step.
//
//   _opening = manager.Opening.Add([](std::string type) { ... });
//   manager.CloseAndDo([] { ... });   // runs one fixed step after the active view has closed
//
// Event order for one piece of content: manager Opening → manager ActiveViewChanged → view
// Opening (the view is active) → view Opened, whose listener raises manager Opened → the
// view's OpenCallback; later manager Closing → the view closes → view Closed, whose listener
// clears the active view and raises manager Closed → the view's CloseCallback. Listeners of
// Closed therefore see the manager without an active view.
//
// The views exist in the scene before anything opens: the template field "definitions" names
// a definitions resource (see ContentDefinitionsLoader), whose view templates the manager
// builds, hidden, under its own object when it is created. Tests and code may add views with
// AddDefinition before the manager's first frame.
//
// A manager has at most one active view. Derived managers decide whether opening is allowed
// before they call Initialize. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "kit/ZelLog.h"
#include "navigation/ContentDefinitions.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace makiru {

class ContentManagerBase : public Component {
 public:
  static constexpr const char* DefaultVariation = "Default";

  ContentManagerBase();

  void Configure(const Json& fields) override;

  // Named definition sets; "Default" is the one in use.
  UiVariationsDictionary& Variations() { return _variations; }
  const UiVariationsDictionary& Variations() const { return _variations; }
  // The definitions of the selected variation (an empty set, logged, when it is missing).
  const ContentDefinitionDictionary& Definitions() const;

  // The view defined with view class T, or nullptr; known from the manager's first frame on.
  template <typename T>
  T* GetDefinition() const;

  void AddDefinition(const std::string& contentType, ContentBase& content,
                     const std::string& variation = DefaultVariation);

  const std::shared_ptr<ContentParams>& ActiveParams() const { return _activeParams; }
  void SetActiveParams(std::shared_ptr<ContentParams> params) { _activeParams = std::move(params); }
  ContentBase* ActiveView() const { return _activeView.Get(); }
  void SetActiveView(ContentBase* view) { _activeView = view; }

  virtual void Close();
  // Re-initialises the active view with new parameters when it shows that content type.
  virtual void UpdateContent(const std::string& contentType);
  virtual void UpdateContent(std::shared_ptr<ContentParams> contentToBeUpdated);

  // Closes the active content, then runs onClosed one fixed step (real time) after the view
  // has reported Closed; with nothing active, runs it at once.
  void CloseAndDo(std::function<void()> onClosed);
  // False when nothing is open, whatever the argument.
  bool CompareActiveContentType(const std::string& contentType) const;

  Event<std::string> Opening;
  Event<std::string> Opened;
  Event<std::string> Closing;
  Event<std::string> Closed;
  Event<std::string> ActiveViewChanged;

  ZelLog Log{"ContentManagerBase", DebugLevels::Info};

 protected:
  void Awake() override;
  // Records view class → content type for GetDefinition.
  void Start() override;

  // Makes the content active and listens to its view; the view, or nullptr (logged) when the
  // parameters are missing or the content type is not defined.
  virtual ContentBase* Initialize(std::shared_ptr<ContentParams> contentParams);
  virtual void ContentOpened();
  virtual void ContentClosed(bool isSuccess);

 private:
  void OnPreviousContentClosed(std::string closedContentType);
  void AttachViewHandlers(ContentBase& view);

  UiVariationsDictionary _variations;
  ContentDefinitionDictionary _noDefinitions;
  std::string _definitionsPath;
  std::map<std::type_index, std::string> _typeDictionary;
  std::shared_ptr<ContentParams> _activeParams;
  Ref<ContentBase> _activeView;
  std::function<void()> _doAfterCloseAction;
  ScopedConnection _viewOpened;
  ScopedConnection _viewClosed;
  ScopedConnection _previousClosed;
};

template <typename T>
T* ContentManagerBase::GetDefinition() const {
  const auto type = _typeDictionary.find(std::type_index(typeid(T)));
  if (type == _typeDictionary.end()) return nullptr;
  Ref<ContentBase> view;
  if (!Definitions().TryGetValue(type->second, view)) return nullptr;
  return dynamic_cast<T*>(view.Get());
}

}  // namespace makiru
