#pragma once
// One place on the plate: it holds at most one sushi piece, taken from the level's sushi pool
// when a cut piece lands (Spawn), and eats it on a tap in the eating view (Eat): the place's
// effect plays, the piece goes back to its pool, and the piece pays its income once more with
// a floating "$" text over the place.
//
//   { "name": "Place_01", "position": [0.55, 0.1, 0],
//     "components": [ { "type": "EatableSushiBehaviour", "particle": "Crumbs" } ],
//     "children": [ { "name": "Crumbs", "components": [ { "type": "ParticleEffect" } ] } ] }
//
// Template field "particle": the path, below the place, of the object whose particle effects
// (its own and its children's) play when the piece is eaten; optional.
//
// Lifetime: part of the plate, destroyed with the level. The piece belongs to its pool; the
// place only holds a handle, which tests empty if the piece is gone.

#include <string>
#include <vector>

#include "platform/ClassWideReset.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace makiru {

class ParticleEffect;
class SushiBehaviour;

class EatableSushiBehaviour : public Component {
 public:
  // A piece eaten from the plate: raised after the money was added.
  static Event<> PieceEaten;

  void Configure(const Json& fields) override;

  bool HasSushi() const { return static_cast<bool>(_sushi); }
  // Puts a piece from the level's sushi pool on the place (nothing when there is no level or
  // no such pool; the pool reports the latter).
  void Spawn();
  // Eats the piece on the place, if there is one.
  void Eat();

 protected:
  void Awake() override;

 private:
  std::string _particlePath;
  Ref<GameObject> _particle;
  std::vector<ParticleEffect*> _effects;  // reused by every Eat
  Ref<SushiBehaviour> _sushi;
  static const ClassWideReset _reset;
};

}  // namespace makiru
