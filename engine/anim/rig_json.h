#pragma once
// Rigged models in content files: one file holds an animated body's controller, its rig and a clip
// per controller state, read into a RigModel that every copy of a template shares. Errors name the
// field and, when the place can be found in the text, its line and column; unknown fields are errors.
//
// The format ("?" marks optional keys, with their default; angles are degrees, lengths metres):
//
//   {
//     "controller": { ... },                 the animator controller (controller_json.h)
//     "rig": {
//       "scale"?: 1,                         multiplies every position, size, offset and move
//       "materials": [{"name": "bone", "colour": [0.86, 0.82, 0.7], "glow"?: 0}],   colour 0 … 1
//       "bones": [                           1 … 256, any order; parents are put first
//         {"name": "Spine", "parent"?: "Hips",        none: a root
//          "position": [0, 0.3, 0], "rotation"?: [0, 0, 0],   rest pose relative to the parent
//          "shape"?: {"type": "capsule",     box, sphere, capsule, cylinder, cone or none
//                     "size": [0.2, 0.5, 0.15], "offset"?: [0, 0.25, 0], "rotation"?: [0, 0, 0],
//                     "material": "bone"},
//          "group"?: "leg"}                  lets a look restyle a set of bones together
//       ],
//       "attachments"?: [{"name": "Dagger", "bone": "HandR", "shape": {...}}],
//       "looks"?: [{"name": "Look0",
//                   "materials"?: [{"from": "carapace", "to": "rust"}],
//                   "groups"?: [{"group": "leg", "shape"?: "box", "thickness"?: 1}]}]
//     },
//     "clips": [                             exactly one per controller state
//       {"state": "Attack",
//        "tracks": [{"bone": "ArmR",         at most one track per bone and clip
//                    "keys": [{"time": 0, "rotate"?: [0, 0, 0], "move"?: [0, 0, 0]}]}]}
//     ]                                      key times increasing, 0 … the state's clip length
//   }
//
// A clip takes its length and loop flag from its controller state, so the events the controller
// fires and the motion stay in step.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/controller.h"
#include "engine/anim/rig.h"

namespace engine::anim {

struct RigModel {
  std::shared_ptr<const AnimatorController> controller;
  Rig rig;
  RigClips clips;
};

struct RigResult {
  std::shared_ptr<const RigModel> model;  // null when the text was refused
  std::string error;                      // "line 12, column 20: rig.bones[3].parent: ..."
  explicit operator bool() const { return model != nullptr; }
};

// The model described by `text`, or the first error.
RigResult ReadRigJson(std::string_view text);

// Reads a content file (at most 1 MiB). A failure is logged with the file's name and returned.
RigResult LoadRigFile(const std::filesystem::path& file);

}  // namespace engine::anim
