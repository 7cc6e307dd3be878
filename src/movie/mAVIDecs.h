// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The declarations of the video file library as the movie command uses them: the calls, the
// records and the constants, under the names the command knows them by. No code of its own.

#include "video/AviFile.h"

#include <cstddef>
#include <cstdint>

using vfw::AVI_SAVE_OPTIONS;
using vfw::CLSID;
using vfw::CLSID_AVIFile;
using vfw::CLSID_MP4File;
using vfw::AVI_STREAM_INFO;
using vfw::MovieFileEnd;
using vfw::PAVIFILE;
using vfw::PAVISTREAM;
using vfw::RECT;

using vfw::AVIFileCreateStreamA;
using vfw::AVIFileEnded;
using vfw::AVIFileEndAtOnce;
using vfw::AVIFileExit;
using vfw::AVIFileInit;
using vfw::AVIFileOpen;
using vfw::AVIFileRelease;
using vfw::AVIMakeCompressedStream;
using vfw::AVISaveOptions;
using vfw::AVISaveOptionsFree;
using vfw::SaveOptionsFromChoice;
using vfw::AVIStreamCompressorBytes;
using vfw::AVIStreamRelease;
using vfw::AVIStreamSetFormat;
using vfw::AVIStreamWrite;
using vfw::mmioStringToFOURCCA;
using vfw::SetRect;

using vfw::AVIIF_KEYFRAME;
using vfw::ICMF_CHOOSE_DATARATE;
using vfw::ICMF_CHOOSE_KEYFRAME;
using vfw::OF_CREATE;
using vfw::OF_NOREPLACE;
using vfw::OF_WRITE;

inline constexpr char streamtypeVIDEO[] = "vids";

// The values and layouts the movie command builds on.
static_assert((OF_WRITE | OF_CREATE) == 0x1001);
static_assert(AVIIF_KEYFRAME == 0x10);
static_assert((ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE) == 3);
static_assert(vfw::MakeFourCC(streamtypeVIDEO) == vfw::StreamTypeVideo);
static_assert(sizeof(PAVIFILE) == 4 && sizeof(PAVISTREAM) == 4);
static_assert(sizeof(AVI_STREAM_INFO) == 140);
static_assert(offsetof(AVI_STREAM_INFO, fccType) == 0);
static_assert(offsetof(AVI_STREAM_INFO, fccHandler) == 4);
static_assert(offsetof(AVI_STREAM_INFO, dwScale) == 20);
static_assert(offsetof(AVI_STREAM_INFO, dwRate) == 24);
static_assert(offsetof(AVI_STREAM_INFO, dwSuggestedBufferSize) == 40);
static_assert(offsetof(AVI_STREAM_INFO, rcFrame) == 52);
static_assert(offsetof(AVI_STREAM_INFO, szName) == 76);
static_assert(sizeof(AVI_SAVE_OPTIONS) == 44);
