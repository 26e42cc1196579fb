#pragma once
// The GLSL 3.3 sources of the scene renderer: the lit pass (procedural surface materials, sun with a
// shadow map, hemisphere ambient, contact darkening, fog, a flash light), the camera's depth pass that
// goes before it, and the sun's depth pass.
namespace app::client {

extern const char* const kSceneVertexShader;
extern const char* const kSceneFragmentShader;
extern const char* const kDepthVertexShader;  // with the shadow fragment shader
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;

}  // namespace app::client
