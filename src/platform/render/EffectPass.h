#pragma once
// Turns the scene's trails and particle effects into triangles of the depth-sorted world.
//
// Trails are ribbons through their recorded points, StartWidth wide at the newest point and
// EndWidth at the oldest, fading out towards the old end. Particle effects hold only the
// state of their burst (count, age, lifetime, colour); the renderer gives each particle of a
// burst its own direction, speed, spin and size from a hash of the effect and the particle's
// number, so a burst looks the same in every frame and run. Particles fly out, fall and
// shrink away over their lifetime. A white start colour draws them in a festive palette
// (confetti); any other colour in shades of that colour.

#include <vector>

#include "platform/render/DepthSortedTriangles.h"
#include "platform/render/SceneView.h"

namespace makiru {

class ParticleEffect;
class Trail;

void AddTrails(const std::vector<Trail*>& trails, const ViewProjector& view,
               DepthSortedTriangles& world);
void AddParticles(const std::vector<ParticleEffect*>& effects, const ViewProjector& view,
                  DepthSortedTriangles& world);

}  // namespace makiru
