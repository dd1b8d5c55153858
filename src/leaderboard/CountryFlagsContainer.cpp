/*
 * Builds a lookup from country code to sprite name out of a JSON description and answers queries
 * from it. Loading throws at the first mismatch in shape, so a container is returned only once
 * both arrays were read and paired.
 */
#include "leaderboard/CountryFlagsContainer.h"

#include <algorithm>
#include <cctype>

#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru {

namespace {

std::string ToLower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so each byte goes through
  // unsigned char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::vector<std::string> ReadTexts(const Json& dictionary, const char* member) {
  if (!dictionary.contains(member) || !dictionary[member].is_array())
    throw CountryFlagsError(std::string("the flag dictionary needs a \"") + member + "\" array");
  std::vector<std::string> texts;
  for (const Json& text : dictionary[member]) {
    if (!text.is_string())
      throw CountryFlagsError(std::string("the flag dictionary's \"") + member +
                              "\" must hold texts only");
    texts.push_back(text.get<std::string>());
  }
  return texts;
}

}  // namespace

CountryFlagsContainer CountryFlagsContainer::FromJson(const Json& description) {
  if (!description.is_object() || !description.contains("flags") ||
      !description["flags"].is_object())
    throw CountryFlagsError("the country flags need a \"flags\" dictionary");
  CountryFlagsContainer container;
  // Optional: without it the default stays empty, and GetFlag returns "" for unknown codes.
  if (description.contains("defaultFlag")) {
    if (!description["defaultFlag"].is_string())
      throw CountryFlagsError("\"defaultFlag\" must be a sprite name");
    container._defaultFlag = description["defaultFlag"].get<std::string>();
  }
  container._flags.m_keys = ReadTexts(description["flags"], "m_keys");
  container._flags.m_values = ReadTexts(description["flags"], "m_values");
  // Checked here because OnAfterDeserialize returns silently on unequal lengths and would leave
  // the dictionary empty.
  if (container._flags.m_keys->size() != container._flags.m_values->size())
    throw CountryFlagsError("the flag dictionary has " +
                            std::to_string(container._flags.m_keys->size()) + " codes but " +
                            std::to_string(container._flags.m_values->size()) + " sprites");
  // A repeated code keeps its first place but takes the last sprite: codes a, b, a with sprites x,
  // y, z give a=z, b=y.
  container._flags.OnAfterDeserialize();
  return container;
}

std::string CountryFlagsContainer::GetFlag(const std::string& countryCode) const {
  std::string code = countryCode;
  if (code.empty()) {
    Console::Error("Country Code is NULL or EMPTY!!!");
    code = "NaN";
  }
  std::string flag;
  // Only the query is lowered, so a stored code must be lower case to be found; "NaN" is looked up
  // as "nan".
  if (_flags.TryGetValue(ToLower(code), flag)) return flag;
  return _defaultFlag;
}

std::string CountryFlagsContainer::GetRandomCountryCode() const {
  const std::vector<std::string> codes = _flags.Keys();
  // With no codes there is no valid index to draw, so this comes before the draw.
  if (codes.empty()) return "";
  const int index = Engine::Current().Random().Range(0, static_cast<int>(codes.size()));
  return codes[static_cast<std::size_t>(index)];
}

}  // namespace makiru
