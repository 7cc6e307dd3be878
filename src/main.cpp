#include "platform/FileDialogService.h"
#include "platform/Volumes.h"
#include "platform/vfw/CompressionDialog.h"
#include "window/QtServices.h"
#include "window/fMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {
// Stand-ins until the real file and compression dialogs are wired in.
struct PendingFileDialogs : IFileDialogs {
    bool Run(const FileDialogRequest&, FileDialogAnswer&) override { return false; }
};
struct PendingCompressionDialog : ICompressionDialog {
    bool Choose(const std::vector<CompressorOffer>&, uint32_t, CompressionChoice&) override { return false; }
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Flickbrook"));
    QApplication::setStyle(QStringLiteral("Fusion"));

    QtMessageBox messageBox;
    QtInputBox inputBox;
    PendingFileDialogs fileDialogs;
    PendingCompressionDialog compressionDialog;
    DesktopShell shell;
    ImmediateProgramEnd programEnd;
    SystemVolumes volumes;
    fMain window({messageBox, inputBox, fileDialogs, compressionDialog, shell, programEnd, volumes},
                 ProgramEnvironment::FromProcess());
    messageBox.SetOwner(&window);
    inputBox.SetOwner(&window);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.Load();
    return app.exec();
}
