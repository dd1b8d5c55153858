#pragma once
// The tables that tell a manager which view shows which content: a definition set maps
// content types to views, and a manager keeps named sets ("variations"), of which "Default"
// is the one in use.

#include <string>

#include "kit/SerializableDictionary.h"
#include "navigation/ContentBase.h"
#include "platform/Ref.h"

namespace makiru {

class ContentDefinitionDictionary : public SerializableDictionary<std::string, Ref<ContentBase>> {};

class UiVariationsDictionary
    : public SerializableDictionary<std::string, ContentDefinitionDictionary> {};

}  // namespace makiru
