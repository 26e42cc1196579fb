#include "game/audio/borrowed_sound.h"

#include "engine/core/log.h"
#include "game/feedback/delay_to_invoke.h"

namespace game {
namespace {

// Clip and volume always; 3D sounds are fully spatial and fade out between the two distances, 2D
// sounds are not spatial. Pitch, looping and roll-off stay the template's.
void ConfigureBorrowedSource(engine::AudioSource& source, const BorrowRequest& request) {
  source.clip = request.sound;
  if (request.spatial) {
    source.spatialBlend = 1.0f;
    source.minDistance = k3DMinDistance;
    source.maxDistance = k3DMaxDistance;
  } else {
    source.spatialBlend = 0.0f;
  }
  source.volume = request.volume;
}

}  // namespace

void BorrowedSoundPlayer::Play(engine::Component& host, const BorrowRequest& request) {
  engine::Object* borrowed =
      pool_.spawn(request.prefab, request.position, glm::quat(1.f, 0.f, 0.f, 0.f), request.parent);
  if (!borrowed) return;
  auto* source = borrowed->GetComponent<engine::AudioSource>();
  if (!source) {
    engine::Log::Warningf("{}: template '{}' has no audio source; clip '{}' does not play", player_,
                          request.prefab->name, request.sound->name);
    pool_.parkNow(borrowed);
    return;
  }
  ConfigureBorrowedSource(*source, request);

  if (request.delay != 0.0f) {
    const std::uint32_t slot = delayedStarts_.Add(*source, *borrowed, request.sound);
    host.StartRoutine(DelayToInvoke::DelayToInvokeDo([this, slot] { StartDelayed(slot); }, request.delay));
    return;
  }
  source->Play();
  pool_.parkAfter(borrowed, request.sound->LengthSeconds());
}

void BorrowedSoundPlayer::StartDelayed(std::uint32_t slot) {
  DelayedSoundStarts::Start start = delayedStarts_.Take(slot);
  // Something else may have destroyed the borrowed object meanwhile (nothing here owns it).
  engine::AudioSource* source = start.source.get();
  if (!source || !start.object) return;
  source->Play();
  pool_.parkAfter(start.object.get(), start.clip->LengthSeconds());
}

}  // namespace game
