#pragma once
// Cutting convex polygons (Sutherland–Hodgman): what the radial fills of images and the
// masks of shapes that are not rectangles need.

#include <vector>

#include "platform/Math.h"

namespace makiru {

// The part of convex `subject` inside convex `clip`; either winding. Empty when they do not
// overlap.
std::vector<Vector2> ClipConvex(const std::vector<Vector2>& subject,
                                const std::vector<Vector2>& clip);

// Convex slices (none wider than a quarter turn) of the pie that a radial fill shows: from
// angle `start` (radians, 0 along +x, counted towards +y) over `sweep` radians, either sign,
// around `center`, reaching at least `radius`.
std::vector<std::vector<Vector2>> PieSlices(Vector2 center, float radius, float start, float sweep);

}  // namespace makiru
