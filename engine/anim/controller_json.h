#pragma once
// Animator controllers in content files: the reader from JSON text to a ControllerDef, checked by
// BuildController (controller.h). Errors name the field ("states[1].clip.length: ..."); unknown
// fields are errors too, so a misspelt key never silently falls back to a default.
//
// The format (every key is listed; "?" marks the optional ones, with their default):
//
//   {
//     "name": "Skeleton",                          used in messages
//     "parameters"?: [                              default: none
//       {"name": "IsRun", "type": "bool", "default"?: false},
//       {"name": "Speed", "type": "float", "default"?: 0},
//       {"name": "Mode",  "type": "int",   "default"?: 0},   a whole number
//       {"name": "IsDead", "type": "trigger"}               no default: a trigger starts unset
//     ],
//     "defaultState"?: "Idle",                      default: the first state
//     "states": [
//       {"name": "Attack",
//        "clip": {"length": 0.8,                    seconds, above 0
//                 "loop"?: false, "speed"?: 1,      speed 0 or more
//                 "events"?: [{"time": 0.4, "call": "TryFire_b"},            seconds, 0 … length
//                             {"time": 0.6, "call": "Play", "float"?: 1}]},  at most one of
//                                                   "float", "int" or "string": the argument
//        "transitions"?: [
//          {"to": "Idle",
//           "when"?: [{"param": "IsAttack", "equals": false}],   every condition must hold
//           "exitTime"?: 0.9,                        normalised time of this state
//           "blend"?: 0.1}]}                         seconds, default 0
//     ],
//     "anyState"?: [{"to": "Die", "when": [{"param": "IsDead"}], "blend"?: 0.1}]
//   }
//
// A condition names its parameter and at most one test: "equals" (a bool, or a number for an int or
// a float), "greater" or "less" (a number, for an int or a float), or none, which tests that a
// trigger is set. An any-state transition needs a trigger condition and takes no exit time.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/anim/controller.h"

namespace engine::anim {

// The controller described by `text`, or the first error.
ControllerResult ReadControllerJson(std::string_view text);

// The controller described by `value`, one part of a larger document at `field` ("controller"), which
// prefixes the field paths of its errors; "" for a whole document.
ControllerResult ReadControllerValue(const nlohmann::json& value, std::string_view field);

// Reads a content file (at most 1 MiB). A failure is logged with the file's name and returned.
ControllerResult LoadControllerFile(const std::filesystem::path& file);

}  // namespace engine::anim
