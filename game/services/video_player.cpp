/*
 * Plays a trailer through a replaceable source and tells listeners how it finished. Play drops the
 * previous source, opens a new one and starts the clock; each update then advances the clock, lets
 * the source draw, and checks for damage before checking for the end. The headless source only
 * inspects the file, so the clock alone decides when its video is over. Failures on opening and
 * during playback both pass through ReportError.
 */
#include "game/services/video_player.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

namespace game {
namespace {

// A function-local static is constructed on first use, so a factory can be set at any point of
// start-up.
VideoPlayer::SourceFactory& Factory() {
  static VideoPlayer::SourceFactory factory;
  return factory;
}

std::unique_ptr<VideoSource> NewSource() {
  if (Factory()) return Factory()();
  return std::make_unique<HeadlessVideoSource>();
}

// Closes what avformat_open_input opened.
struct FormatContext {
  AVFormatContext* context = nullptr;
  FormatContext() = default;
  // A copy would close the same context twice.
  FormatContext(const FormatContext&) = delete;
  FormatContext& operator=(const FormatContext&) = delete;
  ~FormatContext() { avformat_close_input(&context); }
};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The end of the last packet of `stream`, in seconds; 0 when no packet carries a time.
double LengthFromPackets(AVFormatContext& context, int stream) {
  const AVRational base = context.streams[stream]->time_base;
  std::int64_t end = std::numeric_limits<std::int64_t>::min();
  AVPacket* packet = av_packet_alloc();
  if (!packet) return 0;
  while (av_read_frame(&context, packet) >= 0) {
    // Packets arrive in decoding order, so the last one read need not end latest; hence the
    // running maximum.
    if (packet->stream_index == stream && packet->pts != AV_NOPTS_VALUE)
      end = std::max(end, packet->pts + std::max<std::int64_t>(packet->duration, 0));
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  const std::int64_t start = context.streams[stream]->start_time;
  if (end == std::numeric_limits<std::int64_t>::min()) return 0;
  // With a time base of 1/1000, a start of 500 and a last packet at 10460 lasting 40, the end is
  // 10500 and the length 10 seconds.
  return double(end - (start == AV_NOPTS_VALUE ? 0 : start)) * av_q2d(base);
}

// Where the container's index says the last packet of any stream ends, in bytes from the start of
// the file; 0 without an index.
std::int64_t IndexedEnd(AVFormatContext& context) {
  std::int64_t end = 0;
  for (unsigned s = 0; s < context.nb_streams; ++s) {
    AVStream* stream = context.streams[s];
    const int entries = avformat_index_get_entries_count(stream);
    for (int i = 0; i < entries; ++i)
      if (const AVIndexEntry* entry = avformat_index_get_entry(stream, i))
        end = std::max(end, entry->pos + entry->size);
  }
  return end;
}

}  // namespace

bool HeadlessVideoSource::Open(const std::filesystem::path& file, std::string& error) {
  // FFmpeg's own messages about damaged files would reach standard error; the player logs its own.
  av_log_set_level(AV_LOG_QUIET);
  FormatContext format;
  if (const int code = avformat_open_input(&format.context, file.c_str(), nullptr, nullptr); code < 0) {
    format.context = nullptr;
    error = "not a video file (" + AvError(code) + ")";
    return false;
  }
  if (const int code = avformat_find_stream_info(format.context, nullptr); code < 0) {
    error = "its streams cannot be read (" + AvError(code) + ")";
    return false;
  }
  const int stream = av_find_best_stream(format.context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0) {
    error = "it holds no video stream";
    return false;
  }
  // A download cut short still opens when the index comes first; the index tells it is incomplete.
  if (const std::int64_t size = avio_size(format.context->pb), end = IndexedEnd(*format.context);
      size > 0 && end > size) {
    // A file of 1000 bytes whose index reaches byte 4000 is refused here; an unknown size is not
    // positive and skips the test.
    error = "it is cut short (" + std::to_string(size) + " of " + std::to_string(end) + " bytes)";
    return false;
  }
  // The container's duration counts in microseconds: 12500000 gives 12.5 seconds. Reading packets
  // runs through the whole file, so it is only the fallback.
  duration_ = format.context->duration > 0 ? double(format.context->duration) / AV_TIME_BASE
                                           : LengthFromPackets(*format.context, stream);
  // A zero length would count as ended on the first update; the negated test also catches NaN.
  if (!(duration_ > 0)) {
    error = "its length cannot be told";
    return false;
  }
  return true;
}

// Draws nothing, so the still that Play assigned stays on the image.
void HeadlessVideoSource::Present(double, engine::ui::Image&) {}

void VideoPlayer::SetSourceFactory(SourceFactory factory) {
  Factory() = std::move(factory);
}

bool VideoPlayer::Play() {
  Stop();
  auto source = NewSource();
  std::string error;
  if (url.empty()) error = "no file set";
  if (error.empty() && !source->Open(url, error)) source.reset();
  if (!error.empty()) {
    ReportError(error);
    return false;
  }
  source_ = std::move(source);
  lastError_.clear();
  elapsed_ = 0;
  playing_ = true;
  if (engine::ui::Image* image = targetImage.get()) {
    // The still goes in before the first picture, so it remains visible if the source draws none.
    image->sprite = stillSprite;
    source_->Present(0, *image);
  }
  return true;
}

// Stops and stores the error before raising the event, so a listener finds the player idle, can
// read lastError, and may call Play again.
void VideoPlayer::ReportError(const std::string& error) {
  Stop();
  lastError_ = error;
  engine::Log::Warningf("video player {}: trailer {} cannot be played: {}; nothing is shown", object().name(),
                        engine::LogValue(url), error);
  errorReceived.Raise();
}

void VideoPlayer::Stop() {
  playing_ = false;
  elapsed_ = 0;
  source_.reset();
}

void VideoPlayer::OnEnable() {
  // An empty url stays quiet here, whereas calling Play directly would report an error.
  if (playOnEnable && !url.empty()) Play();
}

void VideoPlayer::OnDisable() {
  // Position is not kept: switching the player on again starts from the beginning.
  Stop();
}

void VideoPlayer::OnUpdate() {
  if (!playing_) return;
  // Unscaled time keeps the trailer running while game time is slowed or paused.
  elapsed_ += engine::Time::unscaledDeltaTime();
  if (engine::ui::Image* image = targetImage.get()) source_->Present(elapsed_, *image);
  // A file that breaks off part way is as unplayable as one that never opened.
  if (std::string error; source_->Failed(error)) {
    ReportError(error);
    // ReportError has released the source, so going on to the end check would use a null pointer.
    return;
  }
  if (!source_->Ended(elapsed_)) return;
  // Cleared before the event so that a listener's Play is not undone; the source stays, and
  // length() still answers until Stop.
  playing_ = false;
  loopPointReached.Raise();
}

}  // namespace game
