// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

// Synthetic JPEG fixtures: a sky-like gradient with a bright disc whose position and colour depend on
// `seed`, so pictures of different seeds differ visibly and the same seed always gives the same bytes.

// Pixels of the fixture picture (Format_RGB888).
QImage MakeTestImage(int width, int height, uint32_t seed = 0);
// Encodes an RGB888 image; `grayscale` writes a one-component JPEG.
QByteArray EncodeTestJpeg(const QImage& image, int quality = 85, bool grayscale = false);
// The fixture picture as JPEG bytes.
QByteArray MakeTestJpeg(int width, int height, uint32_t seed = 0, int quality = 85);
// Writes the fixture picture to `path`; fails the test when the file cannot be written.
void WriteTestJpeg(const QString& path, int width, int height, uint32_t seed = 0, int quality = 85);
// A JPEG whose header is intact but whose compressed data stops halfway.
void WriteTruncatedJpeg(const QString& path, int width, int height);
// A text file with a .jpg name.
void WriteTextAsJpg(const QString& path);
// Writes any bytes to `path`; fails the test when the file cannot be written.
void WriteBytes(const QString& path, const QByteArray& bytes);

// The segments before the scan, walked by marker: [start, end) of each segment of `marker` (0xDB for
// the quantisation tables, 0xC4 for the Huffman tables), the marker's two bytes included.
std::vector<std::pair<qsizetype, qsizetype>> JpegSegments(const QByteArray& jpeg, int marker);
// The same JPEG without its quantisation tables: its frame still names them, nothing defines them.
QByteArray WithoutQuantisationTables(const QByteArray& jpeg);
// Another picture of exactly the same length: every value of the first quantisation table one
// higher, so every pixel block decodes differently.
QByteArray SameSizeOtherPicture(const QByteArray& jpeg);
// Writes `bytes` over the file in place and sets its access and modification times back to what they
// were, as cp -p or rsync -t leave a file.
void RewriteKeepingTimes(const QString& path, const QByteArray& bytes);
// The EXIF times a test picture carries; the empty ones are left out. `modified` is DateTime, in
// the first directory; the others, and the sub-seconds and offset of `modified`, are in the Exif
// directory.
struct ExifTimes {
    QByteArray original, subSecOriginal, offsetOriginal;
    QByteArray digitized, subSecDigitized, offsetDigitized;
    QByteArray modified, subSecModified, offsetModified;
    bool bigEndian = false;
};
// DateTimeOriginal alone, with its sub-seconds and offset when given.
ExifTimes TakenAt(const char* original, const char* subSec = "", const char* offset = "");
// The APP1 segment holding the times, marker and length included.
QByteArray ExifSegment(const ExifTimes& times);
// `jpeg` with `segment` right after its start-of-image marker.
QByteArray WithSegment(const QByteArray& jpeg, const QByteArray& segment);
// Writes the fixture picture carrying the EXIF times.
void WriteTestJpegWithExif(const QString& path, const ExifTimes& times, uint32_t seed = 0, int width = 32,
                           int height = 24);
