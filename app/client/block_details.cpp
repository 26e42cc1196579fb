#include "app/client/block_details.h"

#include <algorithm>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

namespace app::client {
namespace {

constexpr glm::vec3 kIronBand{0.17f, 0.17f, 0.19f};
constexpr glm::vec3 kAmmoPaint{0.86f, 0.72f, 0.2f};

bool Has(std::string_view name, std::string_view word) {
  return name.find(word) != std::string_view::npos;
}

// One primitive at `centre` (the piece's frame, metres), `size` in its own frame after `turn`.
void Part(std::vector<DrawItem>& out, const glm::mat4& pose, Primitive primitive, glm::vec3 centre,
          glm::vec3 size, glm::vec3 colour, Surface surface, const glm::mat4& turn = glm::mat4(1.f)) {
  out.push_back({primitive, glm::scale(glm::translate(pose, centre) * turn, size), colour, 0.f, surface});
}

// The same name always gets the same variant, so a headstone keeps its shape from frame to frame.
std::uint32_t NameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ std::uint8_t(c)) * 16777619u;
  return h;
}

// Turns a primitive's up axis (+Y) onto +X or +Z.
glm::mat4 UpOnto(int axis) {
  return axis == 0 ? glm::rotate(glm::mat4(1.f), glm::radians(-90.f), {0, 0, 1})
                   : glm::rotate(glm::mat4(1.f), glm::radians(90.f), {1, 0, 0});
}

void Headstone(std::string_view name, const glm::mat4& pose, glm::vec3 size, glm::vec3 colour,
               std::vector<DrawItem>& out) {
  const int thin = size.x <= size.z ? 0 : 2;
  const float thickness = size[thin], width = size[2 - thin], top = size.y * 0.5f;
  glm::vec3 plinth(width * 1.12f);
  plinth[thin] = thickness * 1.7f;
  plinth.y = 0.14f;
  Part(out, pose, Primitive::Box, {0.f, -top + 0.07f, 0.f}, plinth, colour * 0.85f, Surface::Stone);
  if (NameHash(name) % 3 == 0) {
    // A small cross stands on the stone.
    glm::vec3 upright(0.1f), arm(0.36f);
    upright[thin] = arm[thin] = thickness * 0.8f;
    upright.y = 0.46f;
    arm.y = 0.1f;
    Part(out, pose, Primitive::Box, {0.f, top + 0.23f, 0.f}, upright, colour, Surface::Stone);
    Part(out, pose, Primitive::Box, {0.f, top + 0.32f, 0.f}, arm, colour, Surface::Stone);
    return;
  }
  // A rounded head, its axis through the stone's thickness.
  Part(out, pose, Primitive::Cylinder, {0.f, top - 0.32f * width, 0.f}, {width, thickness, width}, colour,
       Surface::Stone, UpOnto(thin));
}

void Hedge(const glm::mat4& pose, glm::vec3 size, glm::vec3 colour, std::vector<DrawItem>& out) {
  const int along = size.x >= size.z ? 0 : 2;
  const float length = size[along], thickness = size[2 - along];
  const int tufts = std::max(2, int(length / 0.7f + 0.5f));
  const float spacing = length / float(tufts);
  for (int k = 0; k < tufts; ++k) {
    glm::vec3 centre(0.f, size.y * 0.5f - 0.04f, 0.f);
    centre[along] = -length * 0.5f + spacing * (float(k) + 0.5f);
    glm::vec3 tuft(thickness * 1.12f);
    tuft[along] = spacing * 1.35f;
    tuft.y = thickness * 0.75f;
    const float shade = k % 2 ? 0.92f : 1.06f;
    Part(out, pose, Primitive::Sphere, centre, tuft, colour * shade, Surface::Foliage);
  }
}

// A crown as three cones, each narrower and higher, so it reads as a tree from below and afar.
void LayeredCrown(const glm::mat4& pose, glm::vec3 size, glm::vec3 colour, std::vector<DrawItem>& out) {
  struct Layer {
    float radius, height, bottom, shade;  // fractions of the crown's radius and height
  };
  // The lowest layer is narrower than the crown's full width: seen from beneath, close by, its
  // underside would otherwise fill the view as one flat disc.
  constexpr Layer kLayers[] = {
      {0.85f, 0.46f, 0.f, 0.88f}, {0.72f, 0.46f, 0.3f, 1.f}, {0.48f, 0.42f, 0.58f, 1.1f}};
  for (const Layer& layer : kLayers) {
    const float height = layer.height * size.y;
    const float bottom = -size.y * 0.5f + layer.bottom * size.y;
    // The lowest layer is rounded underneath, so from below it shades like leaves, not like a lid.
    const Primitive primitive = &layer == kLayers ? Primitive::Sphere : Primitive::Cone;
    Part(out, pose, primitive, {0.f, bottom + height * 0.5f, 0.f},
         {size.x * layer.radius, height, size.z * layer.radius}, colour * layer.shade, Surface::Foliage);
  }
}

// A bare trunk forks into three branches at its top.
void Branches(std::string_view name, const glm::mat4& pose, glm::vec3 size, glm::vec3 colour,
              std::vector<DrawItem>& out) {
  const float spin = float(NameHash(name) % 360u);
  const float length = std::max(1.f, size.y * 0.3f), thickness = size.x * 0.35f;
  for (int k = 0; k < 3; ++k) {
    const glm::mat4 turn = glm::rotate(glm::mat4(1.f), glm::radians(spin + 120.f * float(k)), {0, 1, 0}) *
                           glm::rotate(glm::mat4(1.f), glm::radians(38.f), {1, 0, 0});
    const glm::vec3 reach(turn * glm::vec4(0.f, length * 0.5f, 0.f, 0.f));
    Part(out, pose, Primitive::Cylinder, glm::vec3(0.f, size.y * 0.45f, 0.f) + reach,
         {thickness, length, thickness}, colour, Surface::Wood, turn);
  }
}

void PillarEnds(Primitive shape, const glm::mat4& pose, glm::vec3 size, glm::vec3 colour, bool cap,
                std::vector<DrawItem>& out) {
  const Primitive ring = shape == Primitive::Box ? Primitive::Box : Primitive::Cylinder;
  const float half = size.y * 0.5f;
  Part(out, pose, ring, {0.f, -half + 0.15f, 0.f}, {size.x * 1.25f, 0.3f, size.z * 1.25f}, colour * 0.9f,
       Surface::Stone);
  if (cap)
    Part(out, pose, ring, {0.f, half - 0.1f, 0.f}, {size.x * 1.2f, 0.2f, size.z * 1.2f}, colour * 0.9f,
         Surface::Stone);
}

void DoorBands(const glm::mat4& pose, glm::vec3 size, std::vector<DrawItem>& out) {
  const int thin = size.x <= size.z ? 0 : 2;
  for (float at : {-0.3f, 0.3f}) {
    glm::vec3 band(size * 1.01f);
    band[thin] = size[thin] * 1.2f;
    band.y = 0.16f;
    Part(out, pose, Primitive::Box, {0.f, at * size.y, 0.f}, band, kIronBand, Surface::Metal);
  }
}

}  // namespace

bool AppendBlockDetail(std::string_view name, Primitive shape, const glm::mat4& pose, glm::vec3 size,
                       glm::vec3 colour, std::vector<DrawItem>& out) {
  const bool crown = Has(name, "crown") || Has(name, "yew");
  if (crown && shape == Primitive::Cone) {
    LayeredCrown(pose, size, colour, out);
    return true;
  }
  if (shape == Primitive::Box && Has(name, "grave")) {
    Headstone(name, pose, size, colour, out);
  } else if (shape == Primitive::Box && Has(name, "hedge")) {
    Hedge(pose, size, colour, out);
  } else if (shape == Primitive::Cylinder && name.starts_with("tree-") && !crown) {
    Branches(name, pose, size, colour, out);
  } else if (Has(name, "pillar") && !Has(name, "cap")) {
    // Round pillars carry caps of their own in the layouts.
    PillarEnds(shape, pose, size, colour, shape == Primitive::Box, out);
  } else if (shape == Primitive::Box && name.starts_with("post")) {
    PillarEnds(shape, pose, size, colour, true, out);
  } else if (shape == Primitive::Box && name.starts_with("door")) {
    DoorBands(pose, size, out);
  }
  return false;
}

void AppendCrate(const glm::mat4& pose, glm::vec3 size, glm::vec3 colour, bool ammunition,
                 std::vector<DrawItem>& out) {
  Part(out, pose, Primitive::Box, {0.f, 0.f, 0.f}, size * 0.96f, colour, Surface::Wood);
  const glm::vec3 frame = colour * 0.6f, half = size * 0.5f;
  const float bar = std::min({size.x, size.y, size.z}) * 0.13f;
  // The rims round the top and the bottom, and the four upright corners.
  for (float y : {-1.f, 1.f})
    Part(out, pose, Primitive::Box, {0.f, y * (half.y - bar * 0.5f), 0.f}, {size.x, bar, size.z}, frame,
         Surface::Wood);
  for (float x : {-1.f, 1.f})
    for (float z : {-1.f, 1.f})
      Part(out, pose, Primitive::Box, {x * (half.x - bar * 0.5f), 0.f, z * (half.z - bar * 0.5f)},
           {bar, size.y, bar}, frame, Surface::Wood);
  if (ammunition)
    Part(out, pose, Primitive::Box, {0.f, 0.f, 0.f}, {size.x * 0.98f, bar * 1.2f, size.z * 0.98f}, kAmmoPaint,
         Surface::Metal);
}

}  // namespace app::client
