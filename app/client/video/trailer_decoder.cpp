/*
 * Decodes a video file on a worker thread into timed RGBA pictures and mono sound. Open() prepares
 * the demuxer and codecs, and Start() launches Run(), which reads packets in file order and hands
 * each to its decoder. Pictures wait in a bounded queue for TakeFrame(), sound in a ring for the
 * mixer; when either is full the worker pauses, and with it the reading of both streams. The mutex
 * guards the queue, the picture count and the stop, end and failure states; the codecs are used
 * without it, by the worker once it runs.
 */
#include "app/client/video/trailer_decoder.h"

#include <algorithm>
#include <chrono>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace app::client::video {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// A decoder for `stream`, or null (with `error`) when FFmpeg has none or it does not open.
AVCodecContext* OpenCodec(AVFormatContext& format, int stream, std::string& error) {
  const AVCodecParameters* parameters = format.streams[stream]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (!codec) {
    error = std::string("no decoder for its ") + avcodec_get_name(parameters->codec_id) + " stream";
    return nullptr;
  }
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) {
    error = "out of memory";
    return nullptr;
  }
  int code = avcodec_parameters_to_context(context, parameters);
  if (code >= 0) code = avcodec_open2(context, codec, nullptr);
  if (code < 0) {
    error = std::string("its ") + codec->name + " stream does not open (" + AvError(code) + ")";
    // Freeing also nulls the pointer, so the return below yields null with the error set.
    avcodec_free_context(&context);
  }
  return context;
}

// How often the worker looks at a full sound ring again.
constexpr auto kRingPoll = std::chrono::milliseconds(2);

}  // namespace

// The FFmpeg state of one file. Pointers not yet filled stay null and the destructor's calls
// accept null, so a file that failed halfway through Open() is released the same way.
struct TrailerDecoder::Codecs {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoStream = -1;
  int audioStream = -1;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* scale = nullptr;
  SwrContext* resample = nullptr;
  int audioRateHz = 0;
  std::vector<float> sound;  // the resampler's output, reused

  Codecs() = default;
  Codecs(const Codecs&) = delete;
  Codecs& operator=(const Codecs&) = delete;
  ~Codecs() {
    swr_free(&resample);
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    avformat_close_input(&format);
  }

  // Seconds from the start of the video stream to the frame's presentation time.
  double Seconds(const AVFrame& decoded, int stream) const {
    const AVStream& s = *format->streams[stream];
    std::int64_t at = decoded.best_effort_timestamp;
    if (at == AV_NOPTS_VALUE) at = decoded.pts;
    if (at == AV_NOPTS_VALUE) return 0;
    // Streams may start at a nonzero timestamp: with a time base of 1/90000 and a start of 9000, a
    // stamp of 99000 gives 1.0 second. Stamps before the start are clamped to 0.
    if (s.start_time != AV_NOPTS_VALUE) at -= s.start_time;
    return std::max(0.0, double(at) * av_q2d(s.time_base));
  }
};

TrailerDecoder::TrailerDecoder(const TrailerDecoderDef& def)
    : def_(def), codecs_(std::make_unique<Codecs>()) {}

TrailerDecoder::~TrailerDecoder() {
  {
    // Set under the lock so the worker cannot check the condition in QueueFrame(), miss the change
    // and then sleep through the notification. The join must finish before the members the worker
    // uses are destroyed.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  room_.notify_all();
  if (worker_.joinable()) worker_.join();
}

bool TrailerDecoder::HasAudio() const {
  return codecs_->audio != nullptr;
}

bool TrailerDecoder::Open(const std::filesystem::path& file, std::string& error) {
  // FFmpeg's own messages about damaged files would reach standard error; the player logs its own.
  av_log_set_level(AV_LOG_QUIET);
  Codecs& c = *codecs_;
  if (!c.packet || !c.frame) {
    error = "out of memory";
    return false;
  }
  if (const int code = avformat_open_input(&c.format, file.c_str(), nullptr, nullptr); code < 0) {
    c.format = nullptr;
    error = "not a video file (" + AvError(code) + ")";
    return false;
  }
  if (const int code = avformat_find_stream_info(c.format, nullptr); code < 0) {
    error = "its streams cannot be read (" + AvError(code) + ")";
    return false;
  }
  c.videoStream = av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (c.videoStream < 0) {
    error = "it holds no video stream";
    return false;
  }
  c.video = OpenCodec(*c.format, c.videoStream, error);
  if (!c.video) return false;
  if (c.video->width <= 0 || c.video->height <= 0) {
    error = "its pictures have no size";
    return false;
  }
  c.audioStream = av_find_best_stream(c.format, AVMEDIA_TYPE_AUDIO, -1, c.videoStream, nullptr, 0);
  std::string ignored;  // a trailer whose sound cannot be decoded still plays its pictures
  if (c.audioStream >= 0) c.audio = OpenCodec(*c.format, c.audioStream, ignored);
  return true;
}

void TrailerDecoder::Start(int audioRateHz) {
  // The worker stays joinable until the destructor joins it, so a second call does nothing, even
  // after the file has ended.
  if (worker_.joinable() || !codecs_->video) return;
  if (codecs_->audio && audioRateHz > 0) {
    codecs_->audioRateHz = audioRateHz;
    // The ring exists before the thread does, so Run() can read audio_ without the lock. Half a
    // second at 48000 Hz would make 24000 samples.
    audio_ = std::make_shared<engine::SampleStream>(std::max(1, int(def_.audioBufferSeconds * audioRateHz)),
                                                    audioRateHz);
  }
  worker_ = std::thread([this] { Run(); });
}

std::optional<VideoFrame> TrailerDecoder::TakeFrame(double seconds) {
  std::optional<VideoFrame> due;
  {
    std::lock_guard lock(mutex_);
    // Late pictures are skipped and only the newest due one is returned: with 0.00, 0.04 and 0.08
    // queued, a call at 0.05 drops the first, returns the second and leaves the third. Nothing due
    // gives an empty result.
    while (!frames_.empty() && frames_.front().seconds <= seconds) {
      due = std::move(frames_.front());
      frames_.pop_front();
    }
  }
  if (due) room_.notify_all();
  return due;
}

bool TrailerDecoder::Ended() const {
  std::lock_guard lock(mutex_);
  // A failure never sets endOfFile_, so a broken trailer reports Failed() but not Ended().
  return endOfFile_ && frames_.empty();
}

bool TrailerDecoder::Failed(std::string& error) const {
  std::lock_guard lock(mutex_);
  if (failure_.empty()) return false;
  error = failure_;
  return true;
}

int TrailerDecoder::framesDecoded() const {
  std::lock_guard lock(mutex_);
  return decoded_;
}

bool TrailerDecoder::Stopping() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

void TrailerDecoder::Fail(std::string error) {
  if (audio_) audio_->Finish();  // the sound stops with the pictures
  // Fail() takes the lock itself, so callers must not hold it.
  std::lock_guard lock(mutex_);
  failure_ = std::move(error);
}

// The worker: packets in file order to their decoders until the end of the file, then whatever
// the decoders still hold.
void TrailerDecoder::Run() {
  Codecs& c = *codecs_;
  const bool sound = audio_ != nullptr;
  while (!Stopping()) {
    const int code = av_read_frame(c.format, c.packet);
    if (code == AVERROR_EOF) break;
    if (code < 0) return Fail("reading broke off (" + AvError(code) + ")");
    bool ok = true;
    if (c.packet->stream_index == c.videoStream) {
      // DecodeVideo() empties the decoder after each packet, so the next send finds room for its
      // input.
      const int sent = avcodec_send_packet(c.video, c.packet);
      ok = sent >= 0 ? DecodeVideo() : (Fail("a picture is damaged (" + AvError(sent) + ")"), false);
    } else if (sound && c.packet->stream_index == c.audioStream) {
      const int sent = avcodec_send_packet(c.audio, c.packet);
      ok = sent >= 0 ? DecodeAudio(false) : (Fail("its sound is damaged (" + AvError(sent) + ")"), false);
    }
    av_packet_unref(c.packet);
    if (!ok) return;
  }
  if (Stopping()) return;
  // A null packet starts draining: the decoder gives out the pictures it held back, then reports
  // end of file.
  avcodec_send_packet(c.video, nullptr);
  if (!DecodeVideo()) return;
  if (sound) {
    avcodec_send_packet(c.audio, nullptr);
    if (!DecodeAudio(true)) return;
    audio_->Finish();
  }
  std::lock_guard lock(mutex_);
  // A file that ends without one picture counts as failed, not ended.
  if (decoded_ == 0) {
    failure_ = "it holds no picture that can be decoded";
    return;
  }
  endOfFile_ = true;
}

// Every picture the video decoder has ready, scaled and queued. False when decoding must stop.
bool TrailerDecoder::DecodeVideo() {
  Codecs& c = *codecs_;
  for (;;) {
    const int code = avcodec_receive_frame(c.video, c.frame);
    // EAGAIN means the decoder wants another packet, EOF that draining is complete; both are
    // normal ends of this loop.
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) {
      Fail("a picture is damaged (" + AvError(code) + ")");
      return false;
    }
    const AVFrame& f = *c.frame;
    VideoFrame frame;
    frame.seconds = c.Seconds(f, c.videoStream);
    // Both sides are made even: a picture of 853 by 480 within maxWidth becomes 852 wide, and 480
    // * 852 / 853 rounds to 479, then drops to 478. A width of 1 becomes 0 and is refused below.
    frame.image.width = std::min(f.width, def_.maxWidth) & ~1;
    frame.image.height = std::max(2, int(std::lround(double(f.height) * frame.image.width / f.width)) & ~1);
    c.scale =
        sws_getCachedContext(c.scale, f.width, f.height, AVPixelFormat(f.format), frame.image.width,
                             frame.image.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!c.scale || frame.image.width <= 0) {
      av_frame_unref(c.frame);
      Fail("its pictures cannot be converted");
      return false;
    }
    frame.image.rgba.resize(std::size_t(frame.image.width) * std::size_t(frame.image.height) * 4);
    std::uint8_t* planes[1] = {frame.image.rgba.data()};
    const int strides[1] = {frame.image.width * 4};
    sws_scale(c.scale, f.data, f.linesize, 0, f.height, planes, strides);
    av_frame_unref(c.frame);
    if (!QueueFrame(std::move(frame))) return false;
  }
}

// Every sound frame the audio decoder has ready, resampled and pushed. False when decoding must stop.
bool TrailerDecoder::DecodeAudio(bool flush) {
  Codecs& c = *codecs_;
  for (;;) {
    const int code = avcodec_receive_frame(c.audio, c.frame);
    // Sound that never gave a frame has no resampler, so there is nothing to flush and the next
    // check returns.
    if (code == AVERROR_EOF && flush && c.resample) {
      // What the resampler still holds from its filter's delay.
      const int count = swr_get_out_samples(c.resample, 0);
      if (count <= 0) return true;
      c.sound.resize(std::size_t(count));
      std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(c.sound.data())};
      const int made = swr_convert(c.resample, out, count, nullptr, 0);
      return made <= 0 || PushSound(c.sound.data(), made);
    }
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) {
      Fail("its sound is damaged (" + AvError(code) + ")");
      return false;
    }
    AVFrame& f = *c.frame;  // the resampler takes its layout unqualified
    // Built from the first decoded frame, which carries the layout, format and rate of the input.
    // The output is mono float, so a count of samples is also a count of vector elements.
    if (!c.resample) {
      AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
      if (swr_alloc_set_opts2(&c.resample, &mono, AV_SAMPLE_FMT_FLT, c.audioRateHz, &f.ch_layout,
                              AVSampleFormat(f.format), f.sample_rate, 0, nullptr) < 0 ||
          swr_init(c.resample) < 0) {
        av_frame_unref(c.frame);
        Fail("its sound cannot be converted");
        return false;
      }
    }
    // This is an upper bound, since the resampler may hold samples back; `made` is the true count.
    const int count = swr_get_out_samples(c.resample, f.nb_samples);
    c.sound.resize(std::size_t(std::max(count, 1)));
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(c.sound.data())};
    const int made =
        swr_convert(c.resample, out, count, const_cast<const std::uint8_t**>(f.extended_data), f.nb_samples);
    av_frame_unref(c.frame);
    if (made < 0) {
      Fail("its sound cannot be converted");
      return false;
    }
    if (!PushSound(c.sound.data(), made)) return false;
  }
}

bool TrailerDecoder::QueueFrame(VideoFrame frame) {
  std::unique_lock lock(mutex_);
  // The limit keeps decoded pictures from piling up in memory. The wait ends when TakeFrame()
  // makes room or the destructor sets stop_, and a stop drops this picture.
  room_.wait(lock, [&] { return stop_ || int(frames_.size()) < def_.queuedFrames; });
  if (stop_) return false;
  frames_.push_back(std::move(frame));
  ++decoded_;
  return true;
}

// The mixer drains the ring at its own pace and cannot wake this thread, so a full ring is polled.
bool TrailerDecoder::PushSound(const float* samples, int count) {
  while (count > 0) {
    // Push may take only part: with 1024 samples and room for 600, the other 424 are tried again
    // after a pause. The stop check lets the destructor end the wait when nothing drains the ring.
    const int pushed = audio_->Push(samples, count);
    samples += pushed;
    count -= pushed;
    if (count == 0) return true;
    if (Stopping()) return false;
    std::this_thread::sleep_for(kRingPoll);
  }
  return true;
}

}  // namespace app::client::video
