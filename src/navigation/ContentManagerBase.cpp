/*
 * Keeps the tables of views and follows the one active view from opening to closing. Initialize
 * looks up the view, makes it active and connects to its events; ContentOpened and ContentClosed
 * turn those into manager events. The actual opening and hiding of the view is left to derived
 * managers. CloseAndDo builds on the same Closed event to run an action once the view is gone.
 */
#include "navigation/ContentManagerBase.h"

#include "kit/CoroutineController.h"
#include "navigation/ContentDefinitionsLoader.h"
#include "platform/Console.h"
#include "platform/GameObject.h"
#include "platform/WeakBind.h"

namespace makiru {

// Gives Definitions and AddDefinition a default set to work with when no resource is named.
ContentManagerBase::ContentManagerBase() {
  _variations[DefaultVariation] = ContentDefinitionDictionary();
}

void ContentManagerBase::Configure(const Json& fields) {
  if (const auto it = fields.find("definitions"); it != fields.end() && it->is_string())
    _definitionsPath = it->get<std::string>();
}

void ContentManagerBase::Awake() {
  if (_definitionsPath.empty()) return;
  // A successful load replaces the whole table, including the set made by the constructor and
  // views added earlier; a failed one leaves the table as it was. If the file has no "Default"
  // variation, Definitions falls back to the empty set.
  if (auto loaded = ContentDefinitionsLoader::Load(_definitionsPath, GetGameObject()))
    _variations = std::move(*loaded);
}

const ContentDefinitionDictionary& ContentManagerBase::Definitions() const {
  const std::string variation = DefaultVariation;
  if (!_variations.ContainsKey(variation)) {
    Log.Error("Variation " + variation + " definitions does not exist. Fallback to Default.");
    return _noDefinitions;
  }
  return _variations.At(variation);
}

void ContentManagerBase::Start() {
  for (const auto& [contentType, view] : Definitions()) {
    ContentBase* live = view.Get();
    if (!live) continue;
    // The key is the view's dynamic class, and emplace keeps the first entry. If two content types
    // both use PanelView, the one iterated first is found and the second is logged. GetDefinition
    // looks for the exact class, so asking for a base class finds nothing.
    const auto [it, added] = _typeDictionary.emplace(std::type_index(typeid(*live)), contentType);
    if (!added)
      Log.Error(contentType + " shares its view class with " + it->second +
                "; GetDefinition finds only " + it->second);
  }
}

void ContentManagerBase::AddDefinition(const std::string& contentType, ContentBase& content,
                                       const std::string& variation) {
  if (!_variations.ContainsKey(variation)) {
    Log.Warning("Variation " + variation + " does not exist. Adding new.");
    _variations[variation] = ContentDefinitionDictionary();
  }
  ContentDefinitionDictionary& definitions = _variations.At(variation);
  if (definitions.ContainsKey(contentType)) {
    Log.Error(contentType + " alreadys EXISTS in definitions!");
    return;
  }
  definitions.Add(contentType, Ref<ContentBase>(content));
}

ContentBase* ContentManagerBase::Initialize(std::shared_ptr<ContentParams> contentParams) {
  if (!contentParams) {
    Log.Error("Content Params could NOT be found!");
    return nullptr;
  }
  const std::string contentType = contentParams->ContentType();
  Ref<ContentBase> definition;
  // An entry can exist while its view is gone, so the reference is tested as well as the lookup.
  if (!Definitions().TryGetValue(contentType, definition) || !definition) {
    Log.Error("Content Definition could NOT be found!");
    return nullptr;
  }
  // Raised before the switch, so its listeners still see the previous view and parameters;
  // listeners of ActiveViewChanged see the new ones. The handlers are attached before the caller
  // opens the view, so an Opened raised during that call is not missed.
  Opening.Raise(contentType);
  _activeParams = std::move(contentParams);
  _activeView = definition;
  ActiveViewChanged.Raise(contentType);
  AttachViewHandlers(*definition);
  return definition.Get();
}

void ContentManagerBase::AttachViewHandlers(ContentBase& view) {
  // Panels never report Opened, so a handler from an earlier opening may still be attached;
  // replacing the connections keeps one handler per view and one manager event per view event.
  _viewOpened = view.Opened.Add(EventHandler<>::Bind<&ContentManagerBase::ContentOpened>(this));
  _viewClosed = view.Closed.Add(EventHandler<bool>::Bind<&ContentManagerBase::ContentClosed>(this));
}

void ContentManagerBase::ContentOpened() {
  ContentBase* view = ActiveView();
  if (!view) {
    Log.Error("ActiveView is NULL!");
    return;
  }
  // Disconnected first, so one opening is reported once even if the view raises Opened again.
  _viewOpened.Disconnect();
  const std::string contentType = _activeParams ? _activeParams->ContentType() : std::string();
  Opened.Raise(contentType);
  Log.Info("Content Opened: " + contentType);
}

void ContentManagerBase::ContentClosed(bool /*isSuccess*/) {
  ContentBase* view = ActiveView();
  if (!view) {
    Log.Error("ActiveView is NULL!");
    return;
  }
  // The type is copied before the parameters are released. All state is cleared before Closed is
  // raised, so a listener may open new content at once without its view and connections being
  // wiped afterwards.
  const std::string contentType = _activeParams ? _activeParams->ContentType() : std::string();
  _viewClosed.Disconnect();
  _activeView = nullptr;
  _activeParams.reset();
  Closed.Raise(contentType);
}

// Only announces the closing and leaves the view untouched; an override calls this first and then
// closes the view.
void ContentManagerBase::Close() {
  if (ContentBase* view = ActiveView(); view && Closing.Count() > 0)
    Closing.Raise(view->ContentType());
}

void ContentManagerBase::UpdateContent(const std::string& contentType) {
  UpdateContent(std::make_shared<ContentParams>(contentType));
}

void ContentManagerBase::UpdateContent(std::shared_ptr<ContentParams> contentToBeUpdated) {
  ContentBase* view = ActiveView();
  if (!view || !contentToBeUpdated || view->ContentType() != contentToBeUpdated->ContentType())
    return;
  // Goes through Initialize again, so Opening and ActiveViewChanged are raised for an update too,
  // although the view is not activated again.
  if (ContentBase* updated = Initialize(contentToBeUpdated))
    updated->UpdateContent(std::move(contentToBeUpdated));
}

void ContentManagerBase::CloseAndDo(std::function<void()> onClosed) {
  if (!ActiveView()) {
    if (onClosed) onClosed();
    return;
  }
  // A new action replaces one still waiting, while an empty one leaves it in place. The
  // subscription comes before Close because the view may report Closed within that call.
  if (onClosed) _doAfterCloseAction = std::move(onClosed);
  _previousClosed = Closed.Add(
      EventHandler<std::string>::Bind<&ContentManagerBase::OnPreviousContentClosed>(this));
  Close();
}

void ContentManagerBase::OnPreviousContentClosed(std::string /*closedContentType*/) {
  _previousClosed.Disconnect();
  CoroutineController::DoAfterFixedUpdate(BindWeak(this, [](ContentManagerBase& self) {
    // Taken out of the member before it runs, so the action may itself call CloseAndDo without its
    // new request being erased.
    const auto action = std::move(self._doAfterCloseAction);
    self._doAfterCloseAction = nullptr;
    if (action) action();
  }));
}

bool ContentManagerBase::CompareActiveContentType(const std::string& contentType) const {
  const ContentBase* view = ActiveView();
  return view && view->ContentType() == contentType;
}

}  // namespace makiru
