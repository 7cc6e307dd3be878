// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

// Time-lapse sequences made from real photographs for judging flicker smoothing, each with the
// flicker-free truth beside it: a pan over the photograph (light taken as its values to the power
// 2.2, so a stop doubles the light), an exposure per frame, sensor-like noise, JPEG at quality 92.
// The truth is the same pan at the exposure the sequence means to have; the pictures add the
// flicker (or the flash) to it.
struct FlickerScene {
    QString name;        // for the table
    QString photograph;  // the photograph panned over
    double headroom = 1; // the photograph's light is scaled by this before the exposures
    // Stops of light per frame, the truth's and the pictures'.
    std::vector<double> truthStops;
    std::vector<double> pictureStops;
    int flashFrame = -1; // the one odd frame, when the sequence has one
    // Where the truth leaves its plateaus, when it ramps: frames [rampStart, rampEnd].
    int rampStart = -1;
    int rampEnd = -1;
};

struct FlickerSequence {
    FlickerScene scene;
    QString truthFolder;   // IMG_0001.jpg...
    QString pictureFolder; // the same names
    bool ok = false;
};

// The sequences of the flicker table: a bright, partly clipped sky, a scene without bright areas, a
// two-stop ramp, one flash, clean footage and strong colours. FB_FLICKER_FRAMES sets the frames of
// each (default 60).
std::vector<FlickerScene> FlickerScenes();

// Makes the sequence's folders in the benchmark cache once (their names carry the frame size and
// what the scene is made of); `ok` false when the photograph is missing.
FlickerSequence MakeFlickerSequence(const FlickerScene& scene, int width, int height);
