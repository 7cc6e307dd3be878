#include "platform/QtFileDialogs.h"
#include "platform/Volumes.h"
#include "platform/vfw/QtCompressionDialog.h"
#include "window/QtServices.h"
#include "window/fMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Flickbrook"));
    QApplication::setStyle(QStringLiteral("Fusion"));

    QtMessageBox messageBox;
    QtInputBox inputBox;
    QtFileDialogs fileDialogs;
    QtCompressionChooser compressionDialog;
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
