/*
 * Turns the scripted flag into the output choice with which the world's audio system is created.
 */
#include "app/client/client_audio.h"

#include "engine/audio/audio_system.h"

namespace app::client {

void OpenClientAudio(engine::World& world, bool scripted) {
  engine::AudioSystemDef def;
  def.output = scripted ? engine::AudioOutput::Silent : engine::AudioOutput::Device;
  engine::AudioSystem::Create(world, def);
}

}  // namespace app::client
