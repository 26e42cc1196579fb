#include "app/client/client_audio.h"

#include "engine/audio/output.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "framework/camera.h"

namespace app::client {

ClientAudio::ClientAudio() : output_(engine::OpenAudioOutput(mixer_, engine::AudioOutput::Device)) {}

ClientAudio::~ClientAudio() {
  if (output_) output_->Close();
}

void ClientAudio::Update(double realSeconds) {
  if (const framework::Camera* camera = framework::Camera::Main()) {
    const engine::Transform& t = camera->object().transform();
    mixer_.SetListener(t.position(), t.rotation());
  }
  output_->Advance(realSeconds);
}

}  // namespace app::client
