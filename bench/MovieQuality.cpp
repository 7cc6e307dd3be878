// SPDX-License-Identifier: GPL-3.0-or-later
#include "MovieQuality.h"

#include "pictures/TjHandle.h"
#include "video/FFmpegHandles.h"
#include "video/ParallelJobs.h"
#include "video/ScalerContext.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace {

using namespace vfw;

// avformat_close_input wants the address of the pointer and sets it to null; here that is the
// deleter's own parameter.
struct InputDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using InputUPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

// Top row first, 3 bytes a pixel in B, G, R order.
struct Bgr {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The stride can be dropped: without the bitmap layout it is width * 3, which is what Bgr
// promises.
bool DecodePicture(const QString& path, Bgr& picture) {
    int stride = 0;
    return DecodeJpegFile(path, false, picture.width, picture.height, stride, picture.pixels);
}

// Sums over the frames compared so far.
struct Totals {
    double difference[3] = {0, 0, 0}; // B, G, R
    // Taken over all three channels together, so the mean divides by samples * 3, while each
    // difference divides by samples alone.
    double squares = 0;
    double ssim = 0;
    double samples = 0; // pixels times frames
    int frames = 0;
};

// One channel's sums over each 4 x 4 block: sum a, sum b, sum a² + b², sum ab.
struct BlockSums {
    double a = 0, b = 0, aabb = 0, ab = 0;
};

// SSIM of one window from its sums over 64 pixels. aabb holds both squares, so `variances` is the
// two variances added, as the formula needs them. Flat 100 against flat 110 has no variance or
// covariance, which leaves (22000 + C1) / (22100 + C1), about 0.995. C1 and C2 keep the division
// defined for black or flat windows.
double WindowSsim(const BlockSums& s) {
    constexpr double N = 64;
    constexpr double C1 = 0.01 * 255 * 0.01 * 255;
    constexpr double C2 = 0.03 * 255 * 0.03 * 255;
    const double meanA = s.a / N, meanB = s.b / N;
    const double variances = s.aabb / N - meanA * meanA - meanB * meanB;
    const double covariance = s.ab / N - meanA * meanB;
    return (2 * meanA * meanB + C1) * (2 * covariance + C2) /
           ((meanA * meanA + meanB * meanB + C1) * (variances + C2));
}

// The mean SSIM of one channel over 8 x 8 windows four pixels apart, the rows of blocks shared out.
double ChannelSsim(const Bgr& decoded, const Bgr& picture, int channel, ParallelJobs& jobs) {
    const int blocksX = decoded.width / 4, blocksY = decoded.height / 4;
    if (blocksX < 2 || blocksY < 2) return 1;
    std::vector<BlockSums> blocks(static_cast<size_t>(blocksX) * blocksY);
    jobs.Run(static_cast<size_t>(blocksY), [&](size_t by) {
        for (int bx = 0; bx < blocksX; ++bx) {
            BlockSums s;
            for (int y = 0; y < 4; ++y) {
                const size_t row = (by * 4 + static_cast<size_t>(y)) * static_cast<size_t>(decoded.width);
                for (int x = 0; x < 4; ++x) {
                    const size_t at = (row + static_cast<size_t>(bx * 4 + x)) * 3 + static_cast<size_t>(channel);
                    const double a = picture.pixels[at], b = decoded.pixels[at];
                    s.a += a;
                    s.b += b;
                    s.aabb += a * a + b * b;
                    s.ab += a * b;
                }
            }
            // Each job writes only its own row of blocks, so no lock is needed. The second pass
            // reads two rows of blocks and relies on the first having finished.
            blocks[by * static_cast<size_t>(blocksX) + static_cast<size_t>(bx)] = s;
        }
    });
    std::vector<double> rows(static_cast<size_t>(blocksY - 1), 0);
    jobs.Run(rows.size(), [&](size_t by) {
        for (int bx = 0; bx + 1 < blocksX; ++bx) {
            BlockSums window;
            for (size_t dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const BlockSums& s = blocks[(by + dy) * static_cast<size_t>(blocksX) + static_cast<size_t>(bx + dx)];
                    window.a += s.a;
                    window.b += s.b;
                    window.aabb += s.aabb;
                    window.ab += s.ab;
                }
            rows[by] += WindowSsim(window);
        }
    });
    double total = 0;
    for (double r : rows)
        total += r;
    return total / (static_cast<double>(blocksX - 1) * (blocksY - 1));
}

// Adds one frame to the totals. Both pictures must have the same size, since one index serves
// both; MeasureMovieQuality crops a larger frame first.
void Compare(const Bgr& decoded, const Bgr& picture, Totals& totals, ParallelJobs& jobs) {
    const size_t rowsAtOnce = 16;
    // Rounded up, so a shorter last band is kept: 1080 rows give 68 bands, the last with 8 rows.
    // The end of each band is limited to the buffer for its sake.
    const size_t bands = (static_cast<size_t>(decoded.height) + rowsAtOnce - 1) / rowsAtOnce;
    std::vector<Totals> parts(bands);
    jobs.Run(bands, [&](size_t band) {
        Totals& part = parts[band];
        const size_t first = band * rowsAtOnce * static_cast<size_t>(decoded.width) * 3;
        const size_t end = std::min(decoded.pixels.size(), first + rowsAtOnce * decoded.width * 3);
        for (size_t i = first; i < end; ++i) {
            const double d = static_cast<double>(decoded.pixels[i]) - picture.pixels[i];
            // Each band starts at a multiple of 3, so i % 3 is the channel: 0 blue, 1 green, 2
            // red. The sign stays, so errors up and down cancel here but not in the squares.
            part.difference[i % 3] += d;
            part.squares += d * d;
        }
    });
    for (const Totals& part : parts) {
        for (int c = 0; c < 3; ++c)
            totals.difference[c] += part.difference[c];
        totals.squares += part.squares;
    }
    double ssim = 0;
    for (int c = 0; c < 3; ++c)
        ssim += ChannelSsim(decoded, picture, c, jobs);
    totals.ssim += ssim / 3;
    totals.samples += static_cast<double>(decoded.width) * decoded.height;
    ++totals.frames;
}

// Open must have returned an empty string before Next is called. Next then alternates between
// taking frames and feeding packets until the decoder is drained.
class MovieDecoder {
public:
    QString Open(const QString& path) {
        AVFormatContext* raw = nullptr;
        if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
            return QStringLiteral("cannot open ") + path;
        input_.reset(raw);
        if (avformat_find_stream_info(raw, nullptr) < 0) return QStringLiteral("no stream info");
        stream_ = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream_ < 0) return QStringLiteral("no video stream");
        const AVCodecParameters* parameters = raw->streams[stream_]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (codec == nullptr) return QStringLiteral("no decoder");
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_ || avcodec_parameters_to_context(codec_.get(), parameters) < 0)
            return QStringLiteral("no decoder context");
        // 0 lets libavcodec choose the number of threads; it has to be set before the codec is
        // opened.
        codec_->thread_count = 0;
        if (avcodec_open2(codec_.get(), codec, nullptr) < 0) return QStringLiteral("decoder refused");
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        return {};
    }

    // The next frame in RGB; false at the end.
    bool Next(Bgr& out, double& bytes) {
        for (;;) {
            if (avcodec_receive_frame(codec_.get(), frame_.get()) == 0) return ToBgr(out);
            if (ended_) return false;
            if (av_read_frame(input_.get(), packet_.get()) < 0) {
                ended_ = true;
                avcodec_send_packet(codec_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) {
                bytes += packet_->size;
                // An empty packet would tell the decoder that the input has ended, so it is not
                // sent.
                if (packet_->size > 0) avcodec_send_packet(codec_.get(), packet_.get());
            }
            av_packet_unref(packet_.get());
        }
    }

private:
    // `out` carries the size from one call to the next: pass the same Bgr each time, with its
    // pixels left in place, and the scaler and buffer are made once and reused until the size
    // changes.
    bool ToBgr(Bgr& out) {
        const AVFrame& f = *frame_;
        if (!scaler_ || f.width != out.width || f.height != out.height) {
            // Every movie is brought to RGB the same way, whoever made it.
            scaler_ = MakeScaler({f.width, f.height, static_cast<AVPixelFormat>(f.format)},
                                 {f.width, f.height, AV_PIX_FMT_BGR24},
                                 SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, 0);
            if (!scaler_) return false;
            out.width = f.width;
            out.height = f.height;
            out.pixels.resize(static_cast<size_t>(f.width) * f.height * 3);
        }
        uint8_t* planes[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {out.width * 3, 0, 0, 0};
        const bool ok = sws_scale(scaler_.get(), f.data, f.linesize, 0, f.height, planes, strides) == f.height;
        av_frame_unref(frame_.get());
        return ok;
    }

    InputUPtr input_;
    AVCodecContextUPtr codec_;
    AVPacketUPtr packet_;
    AVFrameUPtr frame_;
    SwsContextUPtr scaler_;
    int stream_ = -1;
    bool ended_ = false;
};

} // namespace

// Width and height are already set when the header was readable, even if the pixels then fail to
// decode, so a caller must go by the result.
bool DecodeJpegFile(const QString& path, bool asBitmap, int& width, int& height, int& rowStride,
                    std::vector<uint8_t>& pixels) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    TjHandleUPtr decoder(tjInitDecompress());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    int subsampling = 0;
    int colourspace = 0;
    if (!decoder || tjDecompressHeader3(decoder.get(), data, static_cast<unsigned long>(bytes.size()), &width,
                                        &height, &subsampling, &colourspace) != 0)
        return false;
    // A bitmap's rows are rounded up to 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    rowStride = asBitmap ? (width * 3 + 3) & ~3 : width * 3;
    // Room after the last row: libswscale reads a little past it.
    pixels.assign(static_cast<size_t>(rowStride) * height + 64, 0);
    return tjDecompress2(decoder.get(), data, static_cast<unsigned long>(bytes.size()), pixels.data(), width,
                         rowStride, height, TJPF_BGR, asBitmap ? TJFLAG_BOTTOMUP : 0) == 0;
}

// The largest shift whatever its direction: biases of 0.2, -0.7 and 0.1 give 0.7.
double MovieQuality::WorstBias() const {
    return std::max({std::abs(bias[0]), std::abs(bias[1]), std::abs(bias[2])});
}

// An error met partway keeps its text, and the figures still cover the frames compared before it.
// A movie with fewer frames than pictures is no error; `frames` tells how many were compared.
MovieQuality MeasureMovieQuality(const QString& movie, const QStringList& pictures) {
    // libswscale's notice about the JPEG range of Motion JPEG frames is no news here.
    av_log_set_level(AV_LOG_ERROR);
    MovieQuality quality;
    MovieDecoder decoder;
    quality.error = decoder.Open(movie);
    if (!quality.error.isEmpty()) return quality;
    ParallelJobs jobs(std::max(1, CoreCount() - 1));
    Totals totals;
    Bgr decoded;
    Bgr picture;
    // The next picture decodes while the movie's frame does.
    auto ahead = [&](int i) {
        return std::async(std::launch::async, [&pictures, i] {
            Bgr p;
            // A width of -1 marks a picture that did not decode. An index past the last picture
            // gives an empty Bgr of width 0, so the loop checks the index before the width.
            if (i < pictures.size() && !DecodePicture(pictures[i], p)) p.width = -1;
            return p;
        });
    };
    std::future<Bgr> next = ahead(0);
    for (int i = 0; decoder.Next(decoded, quality.bytes); ++i) {
        picture = next.get();
        next = ahead(i + 1);
        if (i >= pictures.size()) {
            quality.error = QStringLiteral("more frames than pictures");
            break;
        }
        if (picture.width < 0) {
            quality.error = QStringLiteral("cannot decode ") + pictures[i];
            break;
        }
        // A frame padded to even sides is compared over the picture's own size.
        if (decoded.width < picture.width || decoded.height < picture.height) {
            quality.error = QStringLiteral("frame smaller than its picture");
            break;
        }
        if (decoded.width != picture.width || decoded.height != picture.height) {
            Bgr cropped;
            cropped.width = picture.width;
            cropped.height = picture.height;
            // Sized like the picture's buffer, including the room after its last row. That room is
            // zero in both, so it adds nothing if the last band reaches into it.
            cropped.pixels.resize(picture.pixels.size());
            for (int y = 0; y < picture.height; ++y)
                std::memcpy(cropped.pixels.data() + static_cast<size_t>(y) * picture.width * 3,
                            decoded.pixels.data() + static_cast<size_t>(y) * decoded.width * 3,
                            static_cast<size_t>(picture.width) * 3);
            Compare(cropped, picture, totals, jobs);
        } else {
            Compare(decoded, picture, totals, jobs);
        }
    }
    // The task started last reads `pictures` by reference, so it must finish before the function
    // returns.
    next.wait();
    quality.frames = totals.frames;
    if (totals.frames == 0) {
        if (quality.error.isEmpty()) quality.error = QStringLiteral("no frames");
        return quality;
    }
    const double mse = totals.squares / (totals.samples * 3);
    // A mean square error of 1 gives about 48.1 dB. Identical frames would divide by zero and get
    // 99 instead.
    quality.psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
    quality.ssim = totals.ssim / totals.frames;
    for (int c = 0; c < 3; ++c)
        quality.bias[2 - c] = totals.difference[c] / totals.samples;
    return quality;
}
