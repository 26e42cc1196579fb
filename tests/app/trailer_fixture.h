#pragma once
// Small trailers made in the test: MPEG-4 pictures of one flat colour per frame and an AAC tone,
// written to an MP4 file with FFmpeg's encoders, so no media file is kept in the repository.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace app::client::video::test {

struct TrailerDef {
  int frames = 10;
  int framesPerSecond = 10;
  int width = 64, height = 48;
  bool sound = true;
  int soundRateHz = 22050;  // unlike the mixer's, so the sound is resampled
  float toneHz = 440.f;
  bool headerFirst = false;  // the index before the media ("faststart"), so a cut file still opens
  // Frame i is the colour (Y, U, V) = (lumaStart + i * lumaStep, u, v).
  int lumaStart = 40, lumaStep = 15, u = 128, v = 128;
};

namespace detail {

// Sends `frame` (null: flush) and writes every packet that comes out. False on an encoder error.
inline bool Encode(AVFormatContext& out, AVCodecContext& encoder, AVStream& stream, AVFrame* frame) {
  if (avcodec_send_frame(&encoder, frame) < 0) return false;
  AVPacket* packet = av_packet_alloc();
  bool ok = packet != nullptr;
  while (ok) {
    const int code = avcodec_receive_packet(&encoder, packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) break;
    if (code < 0) {
      ok = false;
      break;
    }
    // A picture lasts one frame; without a duration the muxer gives the last one none.
    if (encoder.codec_type == AVMEDIA_TYPE_VIDEO && packet->duration == 0) packet->duration = 1;
    av_packet_rescale_ts(packet, encoder.time_base, stream.time_base);
    packet->stream_index = stream.index;
    ok = av_interleaved_write_frame(&out, packet) >= 0;
  }
  av_packet_free(&packet);
  return ok;
}

inline AVCodecContext* OpenEncoder(AVFormatContext& out, AVCodecID id, AVStream*& stream) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return nullptr;
  stream = avformat_new_stream(&out, nullptr);
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  if (!stream || !encoder) return encoder;
  if (out.oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  return encoder;
}

}  // namespace detail

// Writes the trailer; false when an encoder is missing or a step fails.
inline bool WriteTrailer(const std::filesystem::path& file, const TrailerDef& def = {}) {
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "mp4", file.c_str()) < 0) return false;
  bool ok = true;
  AVStream* videoStream = nullptr;
  AVStream* soundStream = nullptr;
  AVCodecContext* video = detail::OpenEncoder(*out, AV_CODEC_ID_MPEG4, videoStream);
  AVCodecContext* sound = def.sound ? detail::OpenEncoder(*out, AV_CODEC_ID_AAC, soundStream) : nullptr;
  ok = video && videoStream && (!def.sound || (sound && soundStream));
  if (ok) {
    video->width = def.width;
    video->height = def.height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = {1, def.framesPerSecond};
    video->framerate = {def.framesPerSecond, 1};
    video->gop_size = 4;
    video->bit_rate = 400000;
    ok = avcodec_open2(video, video->codec, nullptr) >= 0 &&
         avcodec_parameters_from_context(videoStream->codecpar, video) >= 0;
    videoStream->time_base = video->time_base;
  }
  if (ok && sound) {
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = def.soundRateHz;
    av_channel_layout_default(&sound->ch_layout, 1);
    sound->bit_rate = 64000;
    sound->time_base = {1, def.soundRateHz};
    ok = avcodec_open2(sound, sound->codec, nullptr) >= 0 &&
         avcodec_parameters_from_context(soundStream->codecpar, sound) >= 0;
    soundStream->time_base = sound->time_base;
  }
  AVDictionary* options = nullptr;
  if (def.headerFirst) av_dict_set(&options, "movflags", "+faststart", 0);
  ok = ok && avio_open(&out->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0 &&
       avformat_write_header(out, &options) >= 0;
  av_dict_free(&options);

  AVFrame* frame = av_frame_alloc();
  for (int i = 0; ok && i < def.frames; ++i) {
    av_frame_unref(frame);
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = def.width;
    frame->height = def.height;
    ok = av_frame_get_buffer(frame, 0) >= 0;
    if (!ok) break;
    const int planes[3] = {def.lumaStart + i * def.lumaStep, def.u, def.v};
    for (int p = 0; p < 3; ++p) {
      const int rows = p == 0 ? def.height : def.height / 2;
      const int columns = p == 0 ? def.width : def.width / 2;
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
          frame->data[p][y * frame->linesize[p] + x] = std::uint8_t(std::clamp(planes[p], 0, 255));
    }
    frame->pts = i;
    ok = detail::Encode(*out, *video, *videoStream, frame);
  }
  ok = ok && detail::Encode(*out, *video, *videoStream, nullptr);
  if (ok && sound) {
    const int total = def.soundRateHz * def.frames / def.framesPerSecond;
    for (int at = 0; ok && at < total; at += sound->frame_size) {
      av_frame_unref(frame);
      frame->format = sound->sample_fmt;
      frame->nb_samples = std::min(sound->frame_size, total - at);
      frame->sample_rate = sound->sample_rate;
      ok = av_channel_layout_copy(&frame->ch_layout, &sound->ch_layout) >= 0 &&
           av_frame_get_buffer(frame, 0) >= 0;
      if (!ok) break;
      auto* samples = reinterpret_cast<float*>(frame->data[0]);
      for (int n = 0; n < frame->nb_samples; ++n)
        samples[n] = 0.5f * std::sin(2.f * float(M_PI) * def.toneHz * float(at + n) / float(def.soundRateHz));
      frame->pts = at;
      ok = detail::Encode(*out, *sound, *soundStream, frame);
    }
    ok = ok && detail::Encode(*out, *sound, *soundStream, nullptr);
  }
  av_frame_free(&frame);
  if (out->pb) {
    ok = av_write_trailer(out) >= 0 && ok;
    avio_closep(&out->pb);
  }
  avcodec_free_context(&video);
  avcodec_free_context(&sound);
  avformat_free_context(out);
  return ok;
}

}  // namespace app::client::video::test
