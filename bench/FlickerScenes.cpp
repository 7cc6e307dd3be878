// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlickerScenes.h"

#include "MovieFrames.h"

#include "pictures/TjHandle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr const char* Photographs = "/usr/share/backgrounds/mate/nature/";
// Converts a factor of light into a factor of pixel values: twice the light is 2^(1/2.2), about
// 1.37 times the value.
constexpr double Gamma = 2.2;
constexpr double NoiseLevels = 1.5; // standard deviation, in values
constexpr int Quality = 92;

int FrameCount() {
    // An unset or unreadable variable reads as 0, so it falls back to 60 like any count below 20.
    const int chosen = qEnvironmentVariableIntValue("FB_FLICKER_FRAMES");
    return chosen >= 20 ? chosen : 60;
}

// Exposure flicker of 10 to 20 % of the light either way, the same every run.
std::vector<double> Flicker(int count, uint32_t seed) {
    // The C++ standard fixes what mt19937 yields for a seed, and the plain remainders below keep
    // that repeatable across standard libraries.
    std::mt19937 random(seed);
    std::vector<double> stops;
    for (int i = 0; i < count; ++i) {
        const double size = 0.10 + 0.10 * static_cast<double>(random() % 1001) / 1000.0;
        const bool brighter = random() % 2 == 0;
        // Stored in stops, so that 2^stops in Frame gives the factor back: 15 % brighter is about
        // +0.20, 15 % darker about -0.23.
        stops.push_back(std::log2(brighter ? 1 + size : 1 - size));
    }
    return stops;
}

// `a` is a copy that is changed and returned; `b` must be at least as long.
std::vector<double> Plus(std::vector<double> a, const std::vector<double>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

QString Photograph(const char* name) {
    return QString::fromLatin1(Photographs) + QString::fromLatin1(name);
}

// `rgb` must be Format_RGB888, as TJPF_RGB reads three bytes a pixel. With a null pointer and no
// flags, tjCompress2 allocates the output itself. `owned` takes that buffer before the result is
// checked, so the early return releases it too. A short write counts as failure.
bool WriteJpeg(const QImage& rgb, const QString& path) {
    const TjHandleUPtr handle(tjInitCompress());
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    const int failed =
        tjCompress2(handle.get(), rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()),
                    rgb.height(), TJPF_RGB, &bytes, &size, TJSAMP_420, Quality, 0);
    const TjBufferUPtr owned(bytes);
    if (failed != 0) return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(size)) ==
               static_cast<qint64>(size);
}

// One frame of the pan: the crop at `frame` of `count`, its light scaled by 2^stops, noise, clipping.
QImage Frame(const QImage& scene, int width, int height, int frame, int count, double headroom, double stops,
             uint32_t seed) {
    // Runs from 0 at the first frame to 1 at the last; a single frame stays at 0 instead of
    // dividing by zero.
    const double along = count > 1 ? static_cast<double>(frame) / (count - 1) : 0;
    const int left = static_cast<int>(std::lround((scene.width() - width) * along));
    // The height starts in the middle of the spare rows, sinks to 0.9 of them about halfway and
    // comes back to about 0.56, so the crop never leaves the scene.
    const int top =
        static_cast<int>(std::lround((scene.height() - height) * (0.5 + 0.4 * std::sin(3.0 * along))));
    // A headroom of 2 at 0 stops gives about 1.37, which takes a value of 200 to 274 and so to the
    // clipped 255.
    const double gain = std::pow(headroom * std::exp2(stops), 1 / Gamma);
    // The noise depends on the seed and the frame number alone. MakeFolder passes the same seed
    // for both folders, so a truth frame and its picture carry the same noise and differ by
    // exposure.
    std::mt19937 random(seed * 7919u + static_cast<uint32_t>(frame));
    std::normal_distribution<double> noise(0.0, NoiseLevels);
    QImage out(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = scene.constScanLine(top + y) + 3 * left;
        uint8_t* row = out.scanLine(y);
        // Noise is added after the gain, so its size doesn't follow the exposure. The clamp must
        // come before the cast, or 256 would wrap to 0.
        for (int x = 0; x < 3 * width; ++x)
            row[x] = static_cast<uint8_t>(std::clamp(std::lround(in[x] * gain + noise(random)), 0L, 255L));
    }
    return out;
}

// A name for what the folder holds, so a changed scene never reuses another's pictures.
QString Fingerprint(const FlickerScene& scene, int width, int height, bool truth) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(scene.photograph.toUtf8());
    hash.addData(QByteArray::number(scene.headroom, 'g', 17));
    // Only the stops tell the two folders apart. Where they are equal, as in the ramp and the
    // clean footage, both names match and the second MakeFolder finds the work done.
    for (double s : truth ? scene.truthStops : scene.pictureStops)
        hash.addData(QByteArray::number(s, 'g', 17));
    hash.addData(QByteArray::number(width) + 'x' + QByteArray::number(height) + '/' +
                 QByteArray::number(NoiseLevels) + '/' + QByteArray::number(Quality));
    return QString::fromLatin1(hash.result().toHex().left(12));
}

bool MakeFolder(const FlickerScene& scene, const QImage& panned, int width, int height, bool truth,
                const QString& folder) {
    // The marker is written after the last picture, so a folder without it is incomplete and is
    // drawn again from nothing.
    const QString done = folder + QStringLiteral("/.complete");
    if (QFile::exists(done)) return true;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const std::vector<double>& stops = truth ? scene.truthStops : scene.pictureStops;
    const int count = static_cast<int>(stops.size());
    for (int i = 0; i < count; ++i) {
        const QImage frame =
            Frame(panned, width, height, i, count, scene.headroom, stops[static_cast<size_t>(i)], 17);
        // Numbers start at 1 and are padded to four digits, so sorting by name keeps the frame
        // order.
        if (!WriteJpeg(frame, folder + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0'))))
            return false;
    }
    QFile marker(done);
    return marker.open(QIODevice::WriteOnly);
}

} // namespace

std::vector<FlickerScene> FlickerScenes() {
    const int n = FrameCount();
    const std::vector<double> flat(static_cast<size_t>(n), 0.0);
    const std::vector<double> flicker = Flicker(n, 1);

    FlickerScene sky{"bright sky, partly clipped", Photograph("Storm.jpg"), 2.0, flat, Plus(flat, flicker)};
    // A headroom of 0.55 multiplies values by about 0.76, so even 255 comes out near 194 before
    // noise and flicker.
    FlickerScene dark{"no bright areas", Photograph("Blinds.jpg"), 0.55, flat, Plus(flat, Flicker(n, 2))};

    FlickerScene ramp{"two-stop ramp", Photograph("Storm.jpg"), 2.0, flat, {}};
    // With 60 frames the ramp runs from frame 10 to frame 49. The clamp below holds 0 stops before
    // it and -2 after it; frame 30 gets -2 * 20 / 39, about -1.03.
    ramp.rampStart = n / 6;
    ramp.rampEnd = n - 1 - n / 6;
    for (int i = 0; i < n; ++i)
        ramp.truthStops[static_cast<size_t>(i)] =
            -2.0 *
            std::clamp(static_cast<double>(i - ramp.rampStart) / (ramp.rampEnd - ramp.rampStart), 0.0, 1.0);
    // The pictures have no flicker here, so whatever the smoothing changes is its own doing.
    ramp.pictureStops = ramp.truthStops;

    FlickerScene flash{"one flash frame, +1.5 stops", Photograph("Blinds.jpg"), 0.55, flat, flat};
    flash.flashFrame = n / 2;
    // 0.55 * 2^1.5 is about 1.56 times the light, or 1.22 times the value, so values above about
    // 208 clip in this frame.
    flash.pictureStops[static_cast<size_t>(flash.flashFrame)] = 1.5;

    FlickerScene clean{"clean footage", Photograph("Storm.jpg"), 2.0, flat, flat};
    FlickerScene colour{"strong colours", Photograph("FreshFlower.jpg"), 1.3, flat,
                        Plus(flat, Flicker(n, 4))};
    return {sky, dark, ramp, flash, clean, colour};
}

// Loads and enlarges the photograph once, then has MakeFolder draw the truth and the pictures from
// that one image. A missing photograph leaves both folder names empty; a failed write leaves them
// set, with `ok` false.
FlickerSequence MakeFlickerSequence(const FlickerScene& scene, int width, int height) {
    FlickerSequence sequence{scene, {}, {}, false};
    QImage photograph(scene.photograph);
    if (photograph.isNull()) {
        std::printf("  %s is missing: scripts/install-deps.sh --bench installs mate-backgrounds\n",
                    qPrintable(scene.photograph));
        return sequence;
    }
    // 20 % larger than a frame each way, so the crop can pan.
    const QImage panned =
        photograph.convertToFormat(QImage::Format_RGB888)
            .scaled(width * 6 / 5, height * 6 / 5, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QString base = MovieBenchCache() + QStringLiteral("/flicker-");
    sequence.truthFolder = base + Fingerprint(scene, width, height, true);
    sequence.pictureFolder = base + Fingerprint(scene, width, height, false);
    sequence.ok = MakeFolder(scene, panned, width, height, true, sequence.truthFolder) &&
                  MakeFolder(scene, panned, width, height, false, sequence.pictureFolder);
    if (!sequence.ok) std::printf("  could not write the pictures of '%s'\n", qPrintable(scene.name));
    return sequence;
}
