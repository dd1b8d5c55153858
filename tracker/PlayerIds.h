#pragma once
// New players' ids, the same in every store: drawn at random, so that knowing one's own id tells
// nothing of another's; a drawn id already taken is drawn again.

#include <cstdint>

namespace makiru::tracker {

// A player id drawn from a cryptographic random source, from 1 to 2^53 - 1: unguessable, and
// read exactly by a JavaScript number.
std::int64_t RandomPlayerId();

// Draws of a taken id in a row before a store gives up: with ids from 2^53, even a billion
// players make a second draw a one-in-nine-million event.
constexpr int kPlayerIdDraws = 16;

}  // namespace makiru::tracker
