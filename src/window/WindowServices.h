#pragma once

#include <QString>
#include <optional>

class IMessageBox;
class IInputBox;
class IFileDialogs;
class ICompressionDialog;
class IShell;
class IProgramEnd;
class IVolumes;

// Everything modal or outward-facing that the window uses, handed to it at construction.
struct WindowServices {
    IMessageBox& messageBox;
    IInputBox& inputBox;
    IFileDialogs& fileDialogs;
    ICompressionDialog& compressionDialog;
    IShell& shell;
    IProgramEnd& programEnd;
    IVolumes& volumes;
};

// The program's paths, as the environment gives them. Tests pass their own.
struct ProgramEnvironment {
    QString programFolder;            // folder of the program file
    std::optional<QString> temp;      // the TEMP variable, when set
    QString systemTemp;               // TMPDIR, else /tmp
    QString userConfigFolder;         // per-user settings folder, for an unwritable program folder
    QString workingDirectory;         // the process's current folder

    static ProgramEnvironment FromProcess();
};
