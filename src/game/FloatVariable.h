#pragma once
// A float that several components of a level share: the blade set writes its turn progress
// into one, and every slot of the level reads it.
//
//   { "name": "BladeProgress", "components": [ { "type": "FloatVariable", "value": 0 } ] }
//
// It lives on its own object of the level (by convention "BladeProgress" under the level
// root), so one level's slots never read another level's blades; readers find it with
// LevelReferences::FindInLevel and hold it through a Ref, since it goes with its level.

#include "platform/Component.h"

namespace makiru {

class FloatVariable : public Component {
 public:
  void Configure(const Json& fields) override;

  float Value() const { return _value; }
  void SetValue(float value) { _value = value; }

 private:
  float _value = 0;
};

}  // namespace makiru
