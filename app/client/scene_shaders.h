#pragma once
// The GLSL 3.3 sources of the scene renderer: the lit pass (procedural surface materials, sun with a
// shadow map, hemisphere ambient, contact darkening, fog, a flash light) and the sun's depth pass.
namespace app::client {

extern const char* const kSceneVertexShader;
extern const char* const kSceneFragmentShader;
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;

}  // namespace app::client
