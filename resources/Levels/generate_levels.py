#!/usr/bin/env python3
"""Writes the level templates Level_<name>.json next to this script, and the sushi roll
templates of their pools (../Pools/Sushi<n>.json).

The slot rings are laid out the way SlotSpawnUtility lays them out: the first slot of a row
at 90 degrees (ring position 0) and each further slot turned about z by 360 // count more,
wrapping above 360. Edit the LEVELS table and run `python3 generate_levels.py`.

Layout of a level (paths are below the level root):
  BladeProgress                 the FloatVariable shared by the blades and every slot
  Board                         the cutting board; its local z is the world's up
    Blades                      BladesController; Blade_1.. smallest first (one per row)
    Row_1 .. Row_n              SlotRowController; Mesh and Slots (hidden until opened)
  Cameras/Cut_<count level>     the cutting cameras (VirtualCamera), by count level
  Cameras/Eat                   the camera on the plate
  EatingEndGame                 the place of the eating controller
    Plate                       the plate; Place_01 .. Place_20 lie on it
  CollectableIngredients        the place of the collectable ingredients
    SpawnVolume                 where ingredients appear (a box collider goes here)
    Target                      where a collected ingredient flies to
"""

import json
import math
import os

# name: (sky, sushi pool key, [(slot count, ring radius) per row], cutting camera count levels)
LEVELS = {
    "1": ("Sky_1", "sushi1", [(6, 1.0), (8, 1.6)], [1, 7]),
    "2": ("Sky_2", "sushi2", [(8, 1.0), (10, 1.6), (12, 2.2)], [1, 9, 19]),
    "3": ("Sky_3", "sushi3", [(5, 0.9), (7, 1.5), (9, 2.1), (11, 2.7)], [1, 6, 13, 22]),
}

# The collectable ingredients' colliders (resources/Ingredients) lie on this layer alone.
INGREDIENT_LAYER = 8
INGREDIENT_TYPES = ["Asparagus", "Avocado", "BroiledEel", "ChiliSauce", "Crab", "CreamCheese",
                    "Cucumber", "Mayo", "Salmon", "SesameSeeds", "Shrimp", "Tuna"]
BLADE_HEIGHT = 0.3  # the blades turn this far above the board, through the tops of the rolls
PLATE_POSITION = [6.0, 0.0, 0.0]
CAMERA_PITCH = 60.0


BOARD_COLORS = [[0.76, 0.6, 0.42, 1], [0.68, 0.52, 0.36, 1], [0.6, 0.45, 0.3, 1],
                [0.52, 0.38, 0.25, 1]]


def shape(kind, size, color, center=(0, 0, 0), segments=24):
    return {"type": "ShapeRenderer", "shape": kind, "size": round3(size), "center": list(center),
            "color": color, "segments": segments}


def round3(v):
    return [round(x, 3) for x in v]


def slot_angles(count, start=90):
    step = 360 // count
    angles, angle = [start], start
    for _ in range(count - 1):
        angle += step
        if angle > 360:
            angle -= 360
        angles.append(angle)
    return angles


def slot(index, angle, radius):
    return {
        "name": "Slot_%d" % (index + 1),
        "euler": [0, 0, angle],
        "components": [
            {"type": "Collider", "shape": "box", "center": [radius, 0, BLADE_HEIGHT],
             "size": [0.3, 0.3, 0.2], "isTrigger": True},
            {"type": "SushiSlotBehaviour", "bladeProgress": "BladeProgress",
             "sushiPosition": "SushiPosition", "blocker": "Blocker", "rotation": [0, 0, 0]},
        ],
        "children": [
            {"name": "SushiPosition", "position": [radius, 0, 0]},
            {"name": "Blocker", "position": [radius, 0, 0.05], "euler": [90, 0, 0],
             "components": [shape("Cylinder", [0.32, 0.06, 0.32], [0.35, 0.22, 0.12, 1])]},
        ],
    }


def row(index, count, radius):
    return {
        "name": "Row_%d" % (index + 1),
        "components": [{"type": "SlotRowController", "mesh": "Mesh", "slotsParent": "Slots"}],
        "children": [
            {"name": "Mesh", "active": False, "euler": [90, 0, 0],
             "components": [shape("Disc", [radius * 2 + 0.5, 0, radius * 2 + 0.5],
                                  BOARD_COLORS[index % len(BOARD_COLORS)], segments=48)]},
            {"name": "Slots", "active": False,
             "children": [slot(i, a, radius) for i, a in enumerate(slot_angles(count))]},
        ],
    }


def blade(index, length):
    return {
        "name": "Blade_%d" % (index + 1),
        "active": index == 0,
        "components": [
            {"type": "Collider", "shape": "box", "center": [0, length / 2, BLADE_HEIGHT],
             "size": [0.08, length, 0.05], "isTrigger": True},
            {"type": "BladeBehaviour", "trail": "Trail", "comboTrail": "ComboTrail",
             "comboParticle": "ComboParticle"},
        ],
        "children": [
            {"name": "Mesh", "components": [
                shape("Box", [0.08, length, 0.02], [0.8, 0.82, 0.86, 1], [0, length / 2, BLADE_HEIGHT])]},
            {"name": "Trail", "position": [0, length, BLADE_HEIGHT],
             "components": [{"type": "Trail", "emitting": False, "time": 0.25,
                             "startWidth": 0.12, "endWidth": 0, "color": [1, 1, 1, 0.8]}]},
            {"name": "ComboTrail", "position": [0, length, BLADE_HEIGHT],
             "components": [{"type": "Trail", "emitting": False, "time": 0.4,
                             "startWidth": 0.2, "endWidth": 0, "color": [1, 0.55, 0.1, 0.9]}]},
            {"name": "ComboParticle", "position": [0, length, BLADE_HEIGHT],
             "components": [{"type": "ParticleEffect", "loop": True, "playOnAwake": False,
                             "duration": 0.2, "burstCount": 6, "startLifetime": 0.4,
                             "startColor": [1, 0.7, 0.2, 1]}]},
        ],
    }


def camera(name, target, distance, enabled):
    pitch = math.radians(CAMERA_PITCH)
    position = [target[0], target[1] + distance * math.sin(pitch),
                target[2] - distance * math.cos(pitch)]
    return {
        "name": name,
        "position": round3(position),
        "euler": [CAMERA_PITCH, 0, 0],
        "components": [{"type": "VirtualCamera", "enabled": enabled, "priority": 10,
                        "fieldOfView": 60}],
    }


def cut_cameras(rows, count_levels):
    # The camera of a count level frames the outermost row open at that level.
    cameras = []
    for count_level in count_levels:
        opened, outer = 0, rows[0][1]
        for count, radius in rows:
            if opened >= count_level:
                break
            outer = radius
            opened += count
        cameras.append(camera("Cut_%d" % count_level, [0, 0, 0], 2.6 * outer + 2.0, False))
    return cameras


def plate_places():
    # Three layers, so pieces pile up: the lowest layer fills (and is eaten) first.
    layers = [(8, 0.55, 0.1), (7, 0.4, 0.3), (5, 0.22, 0.5)]
    places, number = [], 1
    for count, radius, height in layers:
        for i in range(count):
            a = 2 * math.pi * i / count
            places.append({"name": "Place_%02d" % number,
                           "position": round3([radius * math.cos(a), height,
                                               radius * math.sin(a)]),
                           "components": [{"type": "EatableSushiBehaviour",
                                           "particle": "Crumbs"}],
                           "children": [{"name": "Crumbs", "components": [
                               {"type": "ParticleEffect", "playOnAwake": False,
                                "duration": 0.3, "burstCount": 8, "startLifetime": 0.5,
                                "startColor": [0.95, 0.95, 0.9, 1]}]}]})
            number += 1
    return places


def level(name, sky, sushi, rows, count_levels):
    blade_lengths = [radius + 0.3 for _, radius in rows]
    return {
        "name": "Level_" + name,
        "components": [
            {"type": "LevelBehaviour", "skybox": sky, "sushiName": sushi},
            {"type": "LevelController", "eatCam": "Cameras/Eat",
             "countCamDatas": [{"countUpgrade": c, "cam": "Cameras/Cut_%d" % c}
                               for c in count_levels]},
            {"type": "CutterController", "bladesController": "Board/Blades",
             "speedDecreaseDuration": 2, "speedDecreaseDelay": 0.5,
             "comboTapWaitDuration": 3, "comboTapCount": 5},
        ],
        "children": [
            {"name": "BladeProgress", "components": [{"type": "FloatVariable", "value": 0}]},
            {"name": "Board", "euler": [-90, 0, 0], "children": [
                {"name": "Blades", "components": [
                    {"type": "BladesController", "bladeProgress": "BladeProgress",
                     "blades": ["Blade_%d" % (i + 1) for i in range(len(rows))]}],
                 "children": [blade(i, length) for i, length in enumerate(blade_lengths)]},
            ] + [row(i, count, radius) for i, (count, radius) in enumerate(rows)]},
            {"name": "Cameras", "children": cut_cameras(rows, count_levels) +
             [camera("Eat", PLATE_POSITION, 3.0, False)]},
            {"name": "EatingEndGame", "position": PLATE_POSITION,
             "components": [{"type": "EatingEndGameController", "plate": "Plate",
                             "tapsNeededToEatAll": 5}],
             "children": [
                {"name": "Plate", "components": [
                    shape("Disc", [1.7, 0, 1.7], [0.95, 0.95, 0.92, 1], segments=48)],
                 "children": plate_places()}]},
            {"name": "CollectableIngredients",
             "components": [{"type": "CollectableIngredientController",
                             "ingredientLayer": 1 << INGREDIENT_LAYER,
                             "ingredients": ["Ingredients/" + t for t in INGREDIENT_TYPES],
                             "spawnCol": "SpawnVolume", "target": "Target"}],
             "children": [
                {"name": "SpawnVolume", "position": [0, 2.5, 0.5], "scale": [2, 0.5, 1],
                 "components": [{"type": "Collider", "shape": "box", "size": [1, 1, 1],
                                 "isTrigger": True}]},
                {"name": "Target", "position": [1.8, 3.5, -1.0]}]},
        ],
    }


# roll template name: (rice colour, [(ingredient, colour)]); the pool keys are "sushi<n>"
ROLLS = {
    "Sushi1": ([0.12, 0.2, 0.12, 1], [("Salmon", [0.98, 0.5, 0.35, 1]),
                                      ("Avocado", [0.55, 0.75, 0.3, 1]),
                                      ("Cucumber", [0.3, 0.6, 0.25, 1])]),
    "Sushi2": ([0.12, 0.2, 0.12, 1], [("Tuna", [0.8, 0.15, 0.2, 1]),
                                      ("SesameSeeds", [0.95, 0.9, 0.75, 1]),
                                      ("Mayo", [1, 0.95, 0.8, 1])]),
    "Sushi3": ([0.95, 0.45, 0.2, 1], [("Shrimp", [1, 0.6, 0.5, 1]),
                                      ("CreamCheese", [1, 1, 0.95, 1]),
                                      ("ChiliSauce", [0.85, 0.1, 0.05, 1]),
                                      ("BroiledEel", [0.4, 0.22, 0.1, 1])]),
}


def roll(name, wrap, ingredients):
    # The roll stands along its local z (the board's up); ingredients sit on its top.
    shown = []
    for i, (ingredient, color) in enumerate(ingredients):
        a = 2 * math.pi * i / len(ingredients)
        shown.append({"name": ingredient, "active": False,
                      "position": round3([0.06 * math.cos(a), 0.06 * math.sin(a), 0.2]),
                      "components": [shape("Sphere", [0.08, 0.08, 0.05], color, segments=12)]})
    return {
        "name": name,
        "components": [{"type": "SushiBehaviour",
                        "ings": [{"type": i, "object": "Ingredients/" + i} for i, _ in ingredients]}],
        "children": [
            {"name": "Roll", "euler": [90, 0, 0], "components": [
                shape("Cylinder", [0.26, 0.2, 0.26], wrap, [0, 0.1, 0]),
                shape("Cylinder", [0.2, 0.202, 0.2], [0.97, 0.97, 0.94, 1], [0, 0.1, 0])]},
            {"name": "Ingredients", "children": shown},
        ],
    }


def write(path, template):
    with open(path, "w") as out:
        json.dump(template, out, indent=1)
        out.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, (wrap, ingredients) in ROLLS.items():
        write(os.path.join(here, "..", "Pools", name + ".json"), roll(name, wrap, ingredients))
    for name, (sky, sushi, rows, count_levels) in LEVELS.items():
        write(os.path.join(here, "Level_%s.json" % name), level(name, sky, sushi, rows, count_levels))


if __name__ == "__main__":
    main()
