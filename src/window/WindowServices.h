// SPDX-License-Identifier: GPL-3.0-or-later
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
    QString startFolder;              // the folder named on the command line, empty when none
    bool installed = false;           // run from an installed tree, whose settings are each user's own

    static ProgramEnvironment FromProcess();
    // An installed program finds its desktop entry in the data folder beside its own folder.
    static bool IsInstalledProgramFolder(const QString& programFolder);
};
