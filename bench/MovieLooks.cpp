// SPDX-License-Identifier: GPL-3.0-or-later
#include "MovieLooks.h"

#include "pictures/PictureCodec.h"
#include "video/FFmpegHandles.h"

#include <QDir>
#include <QFile>

using namespace vfw;

// Each step that fails before decoding returns the list still empty. The format context passes to
// its owning pointer only after the open has succeeded, as avformat_open_input frees it itself on
// failure.
std::vector<FrameLook> MovieLooks(const QString& movie) {
    std::vector<FrameLook> looks;
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, QFile::encodeName(movie).constData(), nullptr, nullptr) < 0)
        return looks;
    const AVFormatContextUPtr format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) return looks;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return looks;
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) return looks;
    const AVCodecContextUPtr decoder(avcodec_alloc_context3(codec));
    if (avcodec_parameters_to_context(decoder.get(), parameters) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return looks;
    const AVPacketUPtr packet(av_packet_alloc());
    const AVFrameUPtr frame(av_frame_alloc());
    SwsContextUPtr scaler;
    std::vector<uint8_t> rgb;
    // Takes out each frame the decoder has ready and stops when it wants more input or has ended.
    // One packet may yield no frame or several, hence the loop.
    auto take = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            const int w = frame->width, h = frame->height;
            // sws_getCachedContext reuses the context it is given or frees it and makes another,
            // so the owning pointer lets go first; with get() instead of release(), reset would
            // free a context already handled.
            scaler.reset(sws_getCachedContext(scaler.release(), w, h,
                                              static_cast<AVPixelFormat>(frame->format), w, h,
                                              AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr));
            rgb.resize(static_cast<size_t>(w) * h * 3);
            uint8_t* planes[1] = {rgb.data()};
            const int strides[1] = {w * 3};
            sws_scale(scaler.get(), frame->data, frame->linesize, 0, h, planes, strides);
            looks.push_back(LookOf(rgb.data(), w, h, w * 3, 3, 0, 1, 2));
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        take();
    }
    // A null packet marks the end of the input: frames the decoder still holds back come out only
    // after it.
    avcodec_send_packet(decoder.get(), nullptr);
    take();
    return looks;
}

// Name order equals number order because the numbers are padded with zeros: IMG_0002 comes before
// IMG_0010. The channel offsets run 2, 1, 0 here, the reverse of the movie's RGB24 rows.
std::vector<FrameLook> PictureLooks(const QString& folder) {
    std::vector<FrameLook> looks;
    BitmapPicture picture;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("IMG_*.jpg")}, QDir::Files, QDir::Name)) {
        LoadPictureForSaving(folder + '/' + name, picture);
        looks.push_back(
            LookOf(picture.Bits.data(), picture.Width, picture.Height, picture.RowStride(), 3, 2, 1, 0));
    }
    return looks;
}
