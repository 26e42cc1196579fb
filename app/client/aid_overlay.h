#pragma once
// The aids drawn over the 3D view: the "spotted" mark over an enemy that has just noticed the player,
// the captions of enemy sounds at the bottom with the side they came from, and the damage arc round
// the crosshair pointing to where a strike came from (turning with the view). What shows is planned
// from the world's aid feed first (PlanAidOverlay, no window needed), then painted with Dear ImGui;
// each part only while its aid is on. Not here: outlines (aid_outline.h), the headshot marker
// (combat_overlay.h).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/aids/aid_feed.h"

namespace engine {
class World;
}

namespace app::client {

namespace text {
class FontSet;
class GlyphAtlas;
class TextLayoutCache;
}  // namespace text

// The camera the overlay is drawn for: its world pose, the view-projection the scene was drawn with,
// and the window's size in points.
struct AidCamera {
  glm::vec3 position{0.f};
  glm::vec3 forward{0.f, 0.f, 1.f};
  glm::mat4 viewProjection{1.f};
  glm::vec2 windowSize{1280.f, 720.f};
};

struct SpottedMark {
  glm::vec2 at{0.f};  // window point over the enemy's head
  float age = 0.f;    // seconds since it was spotted
  float alpha = 1.f;
};
struct CaptionLine {
  game::EnemyKind kind = game::EnemyKind::Skeleton;
  game::EnemySound sound = game::EnemySound::Strike;
  game::Side side = game::Side::Ahead;
  float alpha = 1.f;
};
struct DamageArc {
  float viewAngle = 0.f;  // degrees from the view to the strike's source now, positive to the right
  float alpha = 1.f;
};

struct AidOverlayPlan {
  std::vector<SpottedMark> marks;
  std::vector<CaptionLine> captions;  // newest first
  std::vector<DamageArc> arcs;
  bool empty() const { return marks.empty() && captions.empty() && arcs.empty(); }
};

inline constexpr double kCaptionSeconds = 3.0;  // a caption stays this long after its sound
inline constexpr double kArcSeconds = 1.2;      // a damage arc fades out over this
inline constexpr std::size_t kCaptionLines = 4;

// What the overlay shows at game time `now` (seconds): marks for enemies spotted within the last
// AidFeed::kSpottedSeconds that are still alive and in front of the camera, the newest captions
// (one line per enemy, sound and side), and an arc per recent strike. `out` is cleared first;
// once its vectors have grown, planning allocates nothing.
void PlanAidOverlay(const game::AidFeed& feed, const AidCamera& camera, double now, AidOverlayPlan& out);

class AidOverlay {
 public:
  AidOverlay();
  ~AidOverlay();
  AidOverlay(const AidOverlay&) = delete;
  AidOverlay& operator=(const AidOverlay&) = delete;

  // Opens the faces the captions are shaped with (after ImGui's context is made).
  void LoadFonts();
  // Between ImGui::NewFrame and ImGui::Render, before the interface is painted (under its panels).
  void Paint(const engine::World& world, const AidCamera& camera);
  const AidOverlayPlan& plan() const { return plan_; }

 private:
  const std::string& Caption(const CaptionLine& line);

  AidOverlayPlan plan_;
  std::unique_ptr<text::FontSet> fonts_;
  std::unique_ptr<text::TextLayoutCache> layouts_;  // on fonts_
  std::unique_ptr<text::GlyphAtlas> atlas_;         // on fonts_
  // The caption of every enemy, sound and side in the current language, made when first shown.
  std::array<std::string, 3 * 4 * 4> captions_;
  std::string captionsLanguage_;
};

}  // namespace app::client
