// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopServices.h"
#include "platform/FileDialogService.h"
#include "platform/Volumes.h"
#include "video/CompressionDialog.h"
#include "window/fMain.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Services that answer nothing: the benchmarks never reach a dialog.
struct SilentMessageBox : IMessageBox {
    MsgAnswer Show(const QString&, MsgButtons, MsgIcon, const QString&) override { return MsgAnswer::Ok; }
};
struct SilentInputBox : IInputBox {
    QString Ask(const QString&, const QString&, const QString&) override { return {}; }
};
struct NoFileDialogs : IFileDialogs {
    bool Run(const FileDialogRequest&, FileDialogAnswer&) override { return false; }
};
struct NoCompressionDialog : ICompressionDialog {
    bool Choose(const std::vector<CompressorOffer>&, uint32_t, CompressionChoice&) override { return false; }
};
struct NoShell : IShell {
    void OpenDocument(const QString&) override {}
};
struct NoProgramEnd : IProgramEnd {
    void EndNow() override {}
};
struct FolderVolumes : IVolumes {
    QStringList paths;
    QStringList MountPaths() override { return paths; }
};

// A window of its own in a private folder tree, the working folder being `pictures`.
class BenchWindow {
public:
    BenchWindow();
    QString Pictures() const { return root_.path() + "/pictures"; }
    fMain& Window() { return *window_; }
    // Starts the window on the pictures folder (the census of start-up counts them).
    void Start();

private:
    QTemporaryDir root_;
    SilentMessageBox messages_;
    SilentInputBox inputs_;
    NoFileDialogs fileDialogs_;
    NoCompressionDialog compression_;
    NoShell shell_;
    NoProgramEnd end_;
    FolderVolumes volumes_;
    std::unique_ptr<fMain> window_;
};

// "IMG_00042.jpg" for picture 42.
QString BenchPictureName(int i);
// A camera-like picture: smooth gradients with some detail, so the decoder does real work.
QByteArray CameraJpeg(int width, int height, int seed);
// `count` pictures named BenchPictureName(0...) in `folder`: copies of make-frames.sh pictures when
// FB_BENCH_FRAMES names a folder holding them in subfolders named for their size
// ("4000x3000/IMG_0001.jpg" ...), else `distinct` generated ones repeated (empty files for width 0).
void WritePictures(const QString& folder, int count, int width, int height, int distinct);
