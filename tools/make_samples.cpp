// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the sample folder: 36 frames of a synthetic time-lapse (a sun crossing a sky over hills,
// clouds drifting by) as IMG_0001.jpg ... IMG_0036.jpg. The same frames come out on every run.

#include "pictures/TjHandle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int FrameCount = 36;
constexpr int Quality = 82;
constexpr double Pi = 3.14159265358979323846;

// Channels run from 0 to 255 but stay fractional, so that several mixes in a row add no rounding
// steps. ToByte rounds once at the end.
struct Rgb {
    double r, g, b;
};

// Goes in a straight line from a at t = 0 to b at t = 1. t is not limited here, so callers keep it
// in that range.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Limits before converting, because a value such as 256 would wrap round to 0 in a byte.
uint8_t ToByte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Rises from 0 at edge0 to 1 at edge1 with a flat start and end; a quarter of the way gives 0.156.
// The edges must differ, or the division is by zero.
double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// y counts downwards. The three waves add up to at most 35, so the hills' edge stays between 325
// and 395, inside the picture.
double HorizonAt(double x) {
    return 360 + 18 * std::sin(x / 71.0) + 11 * std::sin(x / 23.0 + 1.3) + 6 * std::sin(x / 9.0);
}

// x is the starting place and size the unit for the blobs' offsets and radii. speed is in pixels
// over the whole sequence, because t runs from 0 to 1.
struct Cloud {
    double x, y, size, speed;
};

// How much cloud covers (x, y): a few overlapping soft blobs per cloud.
double CloudCover(const std::vector<Cloud>& clouds, double t, double x, double y) {
    double cover = 0;
    for (const Cloud& c : clouds) {
        // The path reaches two sizes beyond each side. The blobs extend less than that from the
        // centre, so a cloud jumps from right to left while out of sight.
        const double span = Width + 4 * c.size;
        const double cx = std::fmod(c.x + t * c.speed, span) - 2 * c.size;
        // Offset across, offset down and radius, in units of the cloud's size.
        const double blobs[4][3] = {{0, 0, 1.0}, {0.9, 0.15, 0.75}, {-0.85, 0.2, 0.7}, {0.3, -0.45, 0.65}};
        for (const auto& b : blobs) {
            const double dx = (x - (cx + b[0] * c.size)) / (b[2] * c.size * 1.4);
            const double dy = (y - (c.y + b[1] * c.size)) / (b[2] * c.size * 0.7);
            // Takes the strongest blob, not the sum, so overlaps show no seams and the cover stays
            // within 0 to 1.
            cover = std::max(cover, 1 - SmoothStep(0.6, 1.0, std::sqrt(dx * dx + dy * dy)));
        }
    }
    return cover;
}

std::vector<uint8_t> RenderFrame(int frame) {
    // Divides by 35, not 36, so that the last frame reaches exactly 1.
    const double t = static_cast<double>(frame) / (FrameCount - 1);
    const double day = std::sin(Pi * (0.08 + 0.84 * t)); // low at dawn and dusk, 1 at noon
    const Rgb skyTop = Mix({28, 36, 88}, {52, 110, 205}, day);
    const Rgb skyLow = Mix({238, 140, 76}, {172, 206, 238}, day);
    const Rgb sunColour = Mix({255, 170, 90}, {255, 248, 225}, day);
    const Rgb ground = Mix({22, 38, 22}, {58, 104, 46}, day);
    const double sunX = 30 + t * (Width - 60);
    // From about 297 in the first and last frames up to 72 at noon, so the sun stays above the
    // hills.
    const double sunY = 372 - day * 300;
    const std::vector<Cloud> clouds = {
        {60, 90, 38, 260}, {330, 150, 30, 190}, {520, 70, 44, 320}, {200, 220, 24, 150}};

    std::vector<uint8_t> pixels(static_cast<size_t>(Width) * Height * 3);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            Rgb c;
            const double horizon = HorizonAt(x);
            if (y < horizon) {
                // The limit matters where the horizon lies below row 380; there the mix would
                // otherwise run past skyLow.
                c = Mix(skyTop, skyLow, std::pow(std::min(1.0, y / 380.0), 1.6));
                const double d = std::hypot(x - sunX, y - sunY);
                c = Mix(c, sunColour, 0.55 * std::exp(-d / 60.0));  // glow
                c = Mix(c, sunColour, 1 - SmoothStep(17, 19.5, d)); // disc
                const Rgb cloud = Mix({150, 120, 120}, {250, 250, 252}, day);
                // Mixed in after the glow and the disc so that clouds pass in front of the sun. At
                // most 0.9 leaves it shining through faintly.
                c = Mix(c, cloud, 0.9 * CloudCover(clouds, t, x, y));
            } else {
                const double depth = (y - horizon) / (Height - horizon + 1);
                c = Mix(ground, {ground.r * 0.55, ground.g * 0.55, ground.b * 0.55}, depth);
                // The side facing the sun is a little lighter.
                c = Mix(c, sunColour, 0.12 * day * std::exp(-std::abs(x - sunX) / 200.0) * (1 - depth));
            }
            // Rows follow each other without padding, three bytes per pixel, as the encoder call
            // in main expects with its pitch of 0.
            uint8_t* p = pixels.data() + (static_cast<size_t>(y) * Width + x) * 3;
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
        }
    }
    return pixels;
}

bool WriteFile(const std::string& path, const unsigned char* data, unsigned long size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // because buffered data may fail only then.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    // The folder must already exist; opening a file for writing does not create it.
    const std::string folder = argc > 1 ? argv[1] : "samples/timelapse";
    TjHandleUPtr compressor(tjInitCompress());
    if (!compressor) {
        std::fprintf(stderr, "make_samples: cannot start the JPEG encoder\n");
        return 1;
    }
    for (int frame = 0; frame < FrameCount; ++frame) {
        const std::vector<uint8_t> pixels = RenderFrame(frame);
        // Starting from null lets the encoder allocate the buffer itself; owned takes it over
        // below.
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        if (tjCompress2(compressor.get(), pixels.data(), Width, 0, Height, TJPF_RGB, &jpeg, &size, TJSAMP_420,
                        Quality, 0) != 0) {
            std::fprintf(stderr, "make_samples: %s\n", tjGetErrorStr2(compressor.get()));
            return 1;
        }
        TjBufferUPtr owned(jpeg);
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%04d.jpg", frame + 1);
        if (!WriteFile(folder + name, owned.get(), size)) {
            std::fprintf(stderr, "make_samples: cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
