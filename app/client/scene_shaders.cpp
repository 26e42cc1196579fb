/*
 * Builds the GLSL text for drawing the scene: a lit vertex and fragment pair per surface material,
 * and fixed sources for two depth-only passes. The lit bodies are written once; ForSurface puts a
 * version line and the material macros in front, and the preprocessor then keeps that material's
 * branches. Both halves of a lit program must be built for the same Surface, since some varyings
 * exist for one material only. The passes are tied by their maths: the camera's depth pass repeats
 * the lit pass's position expression, and the sun's pass uses the projection through which the lit
 * pass looks up shadows.
 */
#include "app/client/scene_shaders.h"

#include <iterator>

namespace app::client {

namespace {

// Each material's lit pass is a program of its own: a software rasteriser runs both sides of every
// branch, so one shader for all materials would work out every material's noise for every pixel.
// The sources below are compiled once per material with SURFACE set to its number.
const char* const kSceneVertexBody = R"(
// The stream is in world space already (scene_batch.h).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;  // rgb, glow
layout(location = 3) in vec4 aRim;     // outline rgb, strength
layout(location = 4) in vec3 aGrain;
layout(location = 5) in float aAboveBase;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform mat4 uSunViewProjection;
out vec3 vNormal;
// What is the same across an item is passed flat: nothing to interpolate per pixel.
flat out vec3 vColour;
flat out float vGlow;
out vec3 vWorld;
out float vDistance;
out vec4 vSun;
#if SURFACE == WOOD
out vec3 vGrain;
#endif
out float vAboveBase;
flat out vec4 vRim;
// The depth pass works the position out the same way, so both passes agree on every depth.
invariant gl_Position;
void main() {
  vec4 world = vec4(aPosition, 1.0);
  vRim = aRim;
  vNormal = aNormal;
  vColour = aColour.rgb;
  vGlow = aColour.a;
  vWorld = aPosition;
  vDistance = length((uView * world).xyz);
  vSun = uSunViewProjection * world;
#if SURFACE == WOOD
  vGrain = aGrain;
#endif
  vAboveBase = aAboveBase;
  gl_Position = uViewProjection * world;
}
)";

// main() takes colour and shine from Surface(), adds up ambient, sun and flash light, then applies
// glow, fog and outline in that order, so the outline is never fogged and a fully glowing pixel
// takes half the fog. Fbm keeps its brightness as octaves drop out: four octaves have amplitudes
// 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375; with two, used is 0.75 and half of the missing 0.1875 is
// added, so no brightness step shows at 18 or 40. FineNoise returns 0.5, the middle of the noise
// range, for the same reason.
const char* const kSceneFragmentBody = R"(
in vec3 vNormal;
flat in vec3 vColour;
flat in float vGlow;
in vec3 vWorld;
in float vDistance;
in vec4 vSun;
#if SURFACE == WOOD
in vec3 vGrain;
#endif
in float vAboveBase;
flat in vec4 vRim;
uniform vec3 uTowardsLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uSky;
uniform vec3 uFog;
uniform vec2 uFogRange;
uniform vec3 uPointPosition;
uniform vec3 uPointColour;
uniform vec3 uCamera;
uniform sampler2DShadow uStillSunDepth;   // the arena's walls, floors and decorations
uniform sampler2DShadow uMovingSunDepth;  // what moves: enemies, crates, doors
uniform float uShadowStrength;  // 0 no shadows (the gun's own pass)
uniform float uShadowBias;      // depth units
out vec4 fragColour;


// Value noise over world space: continuous everywhere, so no face or block shows a seam.
float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
             f.z);
}
// Four octaves near; farther away the finest ones shrink below a pixel and only cost time, so they
// are left out and their average (half their amplitude) stands in for them.
float Fbm(vec3 p) {
  int octaves = vDistance < 18.0 ? 4 : (vDistance < 40.0 ? 3 : 2);
  float sum = 0.0, amplitude = 0.5, used = 0.0;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += amplitude * Noise(p);
    used += amplitude;
    p = p * 2.03 + vec3(1.7, 9.2, 3.1);
    amplitude *= 0.5;
  }
  return (sum + 0.5 * (0.9375 - used)) / 0.9375;
}
// Fine detail that has faded out (`fine` 0) is not worked out at all.
float FineNoise(vec3 p, float fine) { return fine > 0.0 ? Noise(p) : 0.5; }

struct Material {
  vec3 albedo;
  float shine;      // specular strength
  float sharpness;  // specular exponent: rough stone low, metal and water high
  float wrap;       // light reaching round the terminator (leaves let it through)
};

Material Surface(vec3 base, vec3 p, vec3 n) {
  Material m = Material(base, 0.04, 8.0, 0.0);
  // Far away the fine detail only flickers; it fades out by 60 m.
  float fine = 1.0 - smoothstep(20.0, 60.0, vDistance);
#if SURFACE == STONE
  float blotch = Fbm(p * 0.45);
  float grain = FineNoise(p * 9.0, fine);
  // Cracks on walls only: on a floor seen at a glancing angle they crowd into blotches.
  float onWall = fine * (1.0 - abs(n.y));
  float crack = onWall > 0.0 ? smoothstep(0.02, 0.0, abs(Noise(p * 2.6) - 0.5)) * onWall : 0.0;
  m.albedo = base * (0.8 + 0.36 * blotch) * (0.94 + 0.12 * grain * fine) * (1.0 - 0.14 * crack);
  m.shine = 0.06;
  m.sharpness = 12.0;
#elif SURFACE == SAND
  // One field both shades the sand and bends its ripples: the floors are most of the screen.
  float drift = Fbm(p * 0.4);
  float ripple = 0.5 + 0.5 * sin(p.x * 2.6 + p.z * 0.9 + drift * 6.0);
  float speck = FineNoise(p * 9.0, fine);
  m.albedo = base * (0.88 + 0.18 * drift) * (0.97 + 0.06 * speck * fine) * (1.0 - 0.05 * ripple * n.y * fine);
#elif SURFACE == GRASS
  float patches = Fbm(p * 0.22);
  float blades = FineNoise(p * vec3(30.0, 6.0, 30.0), fine);
  vec3 dry = base * vec3(1.3, 1.15, 0.7);
  m.albedo = mix(base, dry, smoothstep(0.45, 0.8, patches)) * (0.8 + 0.3 * Fbm(p * 1.3)) *
             (0.9 + 0.2 * blades * fine);
  m.wrap = 0.2;
#elif SURFACE == WOOD
  float rings = fract(vGrain.x * 4.0 + vGrain.y * 2.0 + 3.0 * Noise(vGrain * vec3(1.5, 1.5, 0.25)));
  float streak = Noise(vGrain * vec3(14.0, 14.0, 0.6));
  float plank = smoothstep(0.46, 0.5, abs(fract(vGrain.y / 0.28) - 0.5)) * fine;
  m.albedo = base * (0.85 + 0.14 * rings) * (0.92 + 0.16 * streak) * (1.0 - 0.3 * plank);
  m.shine = 0.08;
  m.sharpness = 16.0;
#elif SURFACE == METAL
  m.albedo = base * (0.85 + 0.25 * Fbm(p * 1.2));
  m.shine = 0.6;
  m.sharpness = 48.0;
#elif SURFACE == BONE
  float pores = smoothstep(0.72, 0.8, FineNoise(p * 22.0, fine)) * fine;
  m.albedo = base * (0.92 + 0.1 * Fbm(p * 3.0)) * (1.0 - 0.2 * pores);
  m.shine = 0.18;
  m.sharpness = 20.0;
#elif SURFACE == FOLIAGE
  float clumps = Fbm(p * 1.6);
  m.albedo = base * (0.55 + 0.75 * clumps);
  m.wrap = 0.55;
#elif SURFACE == WATER
  m.albedo = base * (0.85 + 0.25 * Fbm(p * vec3(0.6, 0.0, 1.8)));
  m.shine = 0.9;
  m.sharpness = 80.0;
#else
  m.albedo = base * (0.95 + 0.07 * Fbm(p * 2.0));
#endif
  return m;
}

// 0 in the map's shadow … 1 lit. Each lookup compares and blends 2×2 texels; four of them half a
// texel apart cover 3×3 texels, which softens the edge.
float LitIn(sampler2DShadow map, vec3 coord) {
  vec2 texel = 1.0 / vec2(textureSize(map, 0));
  return (texture(map, vec3(coord.xy + vec2(-0.5, -0.5) * texel, coord.z)) +
          texture(map, vec3(coord.xy + vec2(0.5, -0.5) * texel, coord.z)) +
          texture(map, vec3(coord.xy + vec2(-0.5, 0.5) * texel, coord.z)) +
          texture(map, vec3(coord.xy + vec2(0.5, 0.5) * texel, coord.z))) / 4.0;
}

// 0 in the sun's shadow … 1 lit: the darker of the still arena's shadow and the moving things'. What
// moves takes one lookup, its own 2×2 blend: four did not show on things that move.
float SunLight(vec3 n) {
  if (uShadowStrength <= 0.0) return 1.0;
  vec3 coord = vSun.xyz / vSun.w * 0.5 + 0.5;
  if (any(lessThan(coord, vec3(0.0))) || any(greaterThan(coord, vec3(1.0)))) return 1.0;
  float slope = 1.0 - max(dot(n, uTowardsLight), 0.0);
  coord.z -= uShadowBias * (1.0 + 3.0 * slope);
  float lit = min(LitIn(uStillSunDepth, coord), texture(uMovingSunDepth, coord));
  return mix(1.0, lit, uShadowStrength);
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 toCamera = normalize(uCamera - vWorld);
  // Both faces are drawn; a face seen from behind is lit as its front.
  if (dot(n, toCamera) < 0.0 && SURFACE != FOLIAGE) n = -n;
  Material m = Surface(vColour, vWorld, n);
  float facing = dot(n, uTowardsLight);
  float diffuse = max((facing + m.wrap) / (1.0 + m.wrap), 0.0);
  float sun = SunLight(n);
  // Leaves let some of the sun through to their shaded side.
  if (SURFACE == FOLIAGE) diffuse = max(diffuse, 0.3);
  // Faces turned from the sun still get its light back from the arena's walls and floor.
  vec3 awayFromLight = normalize(vec3(-uTowardsLight.x, 0.0, -uTowardsLight.z) + vec3(0.0, 0.001, 0.0));
  float bounce = 0.3 * max(dot(n, awayFromLight), 0.0);
  // Hemisphere ambient: the sky above, a darker bounce from the ground below. Leaves scatter it all
  // round, so a canopy seen from below is never black.
  float up = SURFACE == FOLIAGE ? 0.5 + 0.3 * n.y : 0.5 + 0.5 * n.y;
  vec3 ambient = mix(uAmbient * 0.6, uAmbient * 1.05 + uSky * 0.2, up);
  // Contact darkening: the foot of a wall or a stone is shaded by the ground it stands in.
  float vertical = 1.0 - abs(n.y);
  float contact = mix(1.0, mix(0.55, 1.0, smoothstep(0.0, 0.8, vAboveBase)), vertical);
  if (SURFACE == FOLIAGE) contact = 1.0;
  vec3 halfway = normalize(uTowardsLight + toCamera);
  float specular = m.shine * pow(max(dot(n, halfway), 0.0), m.sharpness) * step(0.0, facing) * sun;
  // A flash lights what faces it, falling off with the square of the distance within a few metres.
  vec3 point = vec3(0.0);
  if (uPointColour != vec3(0.0)) {
    vec3 toPoint = uPointPosition - vWorld;
    float pointDistance = length(toPoint);
    float pointFacing = max(dot(n, toPoint / max(pointDistance, 0.001)), 0.0);
    point = uPointColour * pointFacing / (1.0 + 0.6 * pointDistance * pointDistance);
  }
  vec3 light = (ambient + uLightColour * bounce) * contact + uLightColour * diffuse * sun * mix(0.7, 1.0, contact) + point;
  vec3 lit = m.albedo * light + uLightColour * specular;
#if SURFACE == WATER
  float fresnel = pow(1.0 - max(dot(n, toCamera), 0.0), 4.0);
  lit = mix(lit, uSky, 0.6 * fresnel);
#endif
  lit = mix(lit, vColour, vGlow);
  // Fog dims what shines too, only less.
  // The fog thickens smoothly: the near middle distance stays clear, the far end closes in.
  float fog = smoothstep(uFogRange.x, max(uFogRange.y, uFogRange.x + 0.001), vDistance) * (1.0 - 0.5 * vGlow);
  // Arena colours are authored as they should look on screen, so they are written out as they are.
  vec3 shown = mix(lit, uFog, fog);
  // An outlined item takes its outline colour where its surface turns away from the camera, after the
  // fog, so an outlined enemy stands out at any distance.
  if (vRim.a > 0.0) {
    float edge = smoothstep(0.3, 0.7, 1.0 - max(dot(n, toCamera), 0.0));
    shown = mix(shown, vRim.rgb, vRim.a * edge);
  }
  fragColour = vec4(clamp(shown, 0.0, 1.0), 1.0);
}
)";

// The material numbers by the names the sources use, in the order of Surface.
constexpr const char* kSurfaceMacros[] = {"PLAIN", "STONE", "SAND",    "GRASS", "WOOD",
                                          "METAL", "BONE",  "FOLIAGE", "WATER"};
// Surface values index this table, so a material added without a name stops the build here. Only
// the count is checked: names in the wrong order still compile, and give a material another one's
// branch.
static_assert(std::size(kSurfaceMacros) == kSurfaceCount);

// Returns a complete source for one material. The body must carry no #version of its own, and it
// can test SURFACE against the material names both in #if and in ordinary GLSL expressions, as the
// fragment's main() does with FOLIAGE.
std::string ForSurface(const char* body, Surface surface) {
  // GLSL accepts only white space and comments before #version, so this line has to come ahead of
  // the macros.
  std::string source = "#version 330 core\n";
  // Every name is defined, not just the chosen one: desktop GLSL does not read an unknown name in
  // #if as 0 but reports an error. The loop gives PLAIN 0, STONE 1 and so on up to WATER 8.
  for (int s = 0; s < kSurfaceCount; ++s)
    source += "#define " + std::string(kSurfaceMacros[s]) + " " + std::to_string(s) + "\n";
  // For WOOD this writes "#define SURFACE 4", which makes SURFACE == WOOD hold and the other
  // comparisons fail. PLAIN has no branch of its own in Surface() and takes the #else.
  source += "#define SURFACE " + std::to_string(int(surface)) + "\n";
  return source + body;
}

}  // namespace

// The attribute locations 0 to 5 are fixed in the source, and the vertex layout must match them.
// Positions and normals are passed on without a model matrix. vGrain is written for WOOD alone, so
// a fragment shader of another material does not link with the WOOD vertex shader's interface as
// intended; pair it with SceneFragmentShader of the same surface.
std::string SceneVertexShader(Surface surface) {
  return ForSurface(kSceneVertexBody, surface);
}

// The program expects uTowardsLight at unit length, as its dot products use it unnormalised, and
// uCamera and uPointPosition in world space. Both shadow maps are read at one coordinate, so they
// must be drawn with the same sun projection, and with depth comparison on. The bias grows from
// one uShadowBias on a face square to the sun to four on a face edge-on to it. Pixels outside the
// map count as lit, and a uShadowStrength of 0 returns before either map is read.
std::string SceneFragmentShader(Surface surface) {
  return ForSurface(kSceneFragmentBody, surface);
}

// GLSL promises equal results for an invariant output only when both shaders compute it by the
// same expressions from the same inputs. Keep these two lines in step with the lit vertex shader,
// and feed both the same uViewProjection, or depths may differ in the last bits and surfaces fail
// the depth test in patches.
const char* const kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
invariant gl_Position;
void main() {
  vec4 world = vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
}
)";

// Draws the scene as the sun sees it. The matrix must be the one the lit pass uses for vSun, or
// shadows land away from what casts them. Nothing is declared invariant here, as the lookup
// compares with a bias and needs no exact match.
const char* const kShadowVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uSunViewProjection;
void main() { gl_Position = uSunViewProjection * vec4(aPosition, 1.0); }
)";

// The body can be empty because the fixed pipeline writes the depth by itself. With no colour
// output declared, it suits targets that hold depth alone.
const char* const kShadowFragmentShader = R"(#version 330 core
void main() {}
)";

}  // namespace app::client
