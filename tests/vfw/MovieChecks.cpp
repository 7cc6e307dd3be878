/*
 * Turns a movie file into things a test can compare: its container layout, its probed streams, its
 * decoded pixels and their mean error against expected ones. The loaders report an error as a
 * non-fatal test failure and still return their object, so the calling test goes on with whatever
 * was filled in.
 */
#include "vfw/MovieChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>

double MeanFrameError(const QByteArray& decoded, size_t frameIndex, int decodedWidth, int decodedHeight,
                      const std::vector<uint8_t>& expected, int width, int height) {
    const size_t frameBytes = static_cast<size_t>(decodedWidth) * decodedHeight * 3;
    // Too few bytes for this frame give an error far above any real one, which cannot pass 255.
    if (decoded.size() < static_cast<qsizetype>((frameIndex + 1) * frameBytes)) return 1e9;
    const auto* frame = reinterpret_cast<const uint8_t*>(decoded.constData()) + frameIndex * frameBytes;
    double sum = 0;
    // Each picture steps by its own row length, so padding to the right and below is left out.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            sum += std::abs(frame[static_cast<size_t>(y) * decodedWidth * 3 + x] -
                            expected[static_cast<size_t>(y) * width * 3 + x]);
    return sum / (static_cast<double>(width) * height * 3);
}

AviLayout LayoutOf(const std::string& path) {
    AviLayout layout;
    std::string error;
    if (!ReadAviLayout(path, layout, error)) ADD_FAILURE() << path << ": " << error;
    return layout;
}

ProbedMovie ProbeOf(const std::string& path) {
    ProbedMovie movie;
    const QString error = ProbeMovie(QString::fromStdString(path), movie);
    if (!error.isEmpty()) ADD_FAILURE() << error.toStdString();
    return movie;
}

QByteArray DecodedOf(const std::string& path) {
    QByteArray pixels;
    const QString error = DecodeBgr24(QString::fromStdString(path), pixels);
    if (!error.isEmpty()) ADD_FAILURE() << error.toStdString();
    return pixels;
}
