#pragma once
// The GLSL 3.3 sources of the scene renderer: the lit pass (procedural surface materials, sun with a
// shadow map, hemisphere ambient, contact darkening, fog, a flash light), the camera's depth pass that
// goes before it, and the sun's depth pass.
#include <string>

#include "app/client/surface_materials.h"

namespace app::client {

// The lit pass of one surface material: the program that draws every item of that material.
std::string SceneVertexShader(Surface surface);
std::string SceneFragmentShader(Surface surface);
extern const char* const kDepthVertexShader;  // with the shadow fragment shader
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;

}  // namespace app::client
