#pragma once
// Placeholder until the video file library lands.
inline void AVIFileInit() {}
inline void AVIFileExit() {}
