// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OwnerWindows.h"
#include "platform/DesktopServices.h"
#include "window/ErrorRules.h"
#include "window/PressedKeys.h"
#include "window/WindowPlace.h"
#include "window/WindowServices.h"

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CheckList;
class DriveList;
class FolderList;
class OutlineShape;
class PictureSurface;
class PreviewImage;
class PreviewPictures;
class PreviewScrollBar;
class RunTempFolder;
struct MovieRun;
struct PlaybackRun;
class QTimer;
enum class MovieEnd;

// The program's one window: its controls, the window state all handlers share, and the handlers
// themselves. Each subsystem's handlers are defined in that subsystem's folder.
class fMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int PictureSlots = 50001;

    fMain(WindowServices services, ProgramEnvironment environment, QWidget* parent = nullptr);
    ~fMain() override;

    // Runs start-up; the window becomes visible during it.
    void Load();
    // True once an error rule ended the program (tests observe this; the real program is gone).
    bool Ended() const { return ended_; }
    HWND hWnd() const { return hwnd_; }

    // ---- controls, by their names ----
    QPushButton* cmdFileOpen = nullptr;
    QLabel* lblStatus = nullptr;
    CheckList* lstDIBList = nullptr;
    QPushButton* cmdWriteAVI = nullptr;
    QLabel* lblfps = nullptr;
    QLineEdit* txtFPS = nullptr;
    PictureSurface* pibjpg2bmp = nullptr;
    FolderList* Dirlist = nullptr;
    DriveList* Drvlist = nullptr;
    QPushButton* cmdMarkAll = nullptr;
    QPushButton* cmdUnMarkAll = nullptr;
    QPushButton* cmdMarkEveryNth = nullptr;
    QComboBox* cmbEveryNth = nullptr;
    QLabel* lblReverse = nullptr;
    QCheckBox* chkReverse = nullptr;
    QLabel* lblPreview = nullptr;
    QLabel* lblFouteHB = nullptr;
    PreviewScrollBar* HScroll1 = nullptr;
    QLabel* lblErrrorCheck = nullptr;
    QCheckBox* chkErrorChecking = nullptr;
    QPushButton* cmdMarkRange = nullptr;
    PreviewImage* imgPreview = nullptr;
    OutlineShape* Shape1 = nullptr;
    OutlineShape* Shape2 = nullptr;
    // Beside chkReverse: the list in the order the pictures were taken.
    QLabel* lblCaptureOrder = nullptr;
    QCheckBox* chkCaptureOrder = nullptr;

    // ---- window state ----
    int32_t PictureCount = 0;
    QString DirEntry;
    QString LoadFolder;
    QString ScanEntry;
    bool FoundPicture = false;
    int32_t FrameIndex = 0;
    int16_t EveryNth = 0;
    bool CancelRequested = false;
    QString IniFilePath;
    int16_t IniFileNumber = 0;
    QString IniLine;
    QString TempBitmapPath;
    QString CurrentFolder;
    bool PreviewShown = false;
    bool FormLoading = false;
    QString CaptionBase;
    int32_t AviFile = 0;
    std::vector<QString> PictureFiles = std::vector<QString>(PictureSlots);
    int32_t PictureTotal = 0;
    bool ErrorFlag = false;
    bool Busy = false;
    bool ListLoaded = false;
    QString RangeText;
    QStringList RangeParts;
    // Bumped by every census and list load, so that a load running in a yield notices when a
    // newer folder change or load has taken the list over.
    uint32_t ListGeneration = 0;
    // The ListGeneration of the innermost list load still running, 0 when none: a load may take
    // over from a running load, never from a census or a movie that is under way.
    uint32_t LoadingGeneration = 0;
    // How deep the scroller's change handling runs nested in itself, and whether a change was
    // passed over for being too deep (see HScroll1_Change).
    int ScrollNesting = 0;
    bool ScrollChangeMissed = false;
    // Counts the movies begun: a scroller change that a movie ran inside of (in its yield) has
    // been outlived by it, and what it would still show is the movie's to say.
    uint32_t MoviesBegun = 0;
    // Esc was pressed while the list loaded.
    bool LoadStopRequested = false;

    // ---- handlers ----
    void Form_Load();
    void Form_KeyUp(int keyCode, int shift);
    void Form_QueryUnload();
    void Form_Unload();
    void Drvlist_Change();
    void Drvlist_DropDown();
    void Dirlist_Change();
    void cmdFileOpen_Click();
    void lstDIBList_KeyUp(int keyCode, int shift);
    void lstDIBList_MouseUp(int button, int shift, int x, int y);
    void cmdMarkAll_Click();
    void cmdUnMarkAll_Click();
    void cmdMarkRange_Click();
    void cmdMarkEveryNth_Click();
    void HScroll1_Change();
    void HScroll1_Scroll();
    void HScroll1_KeyUp(int keyCode, int shift);
    void cmdWriteAVI_Click();
    // A file or folder dropped on the window: its folder is shown as if opened in Dirlist.
    void Form_DragDrop(const QString& path);

    // ---- shared routines ----
    void ApplyColours();
    void ShutDown();
    void SaveInifile();

    // Runs one step under an error rule; true when the step succeeded. See ErrorRules.h.
    template <class Step> bool Guard(ErrorRule rule, Step&& step) {
        try {
            step();
            return true;
        } catch (const RuntimeError& e) {
            OnStepFailed(rule, e.Number());
        } catch (const std::bad_alloc&) {
            OnStepFailed(rule, ErrNo::OutOfMemory);
        }
        return false;
    }

    // A modal message box with the program's title.
    MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
    // Processes all pending events once.
    void DoEvents();
    // A picture decoded for the preview's size, in device pixels.
    QImage LoadPreviewPicture(const QString& path);
    // The preview's recent pictures and those read ahead for it on worker threads.
    PreviewPictures& Previews() const { return *previews_; }

    const WindowServices& Services() const { return services_; }
    const ProgramEnvironment& Environment() const { return environment_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void SetTabOrder();
    void TakeCensus(bool startUp);
    void ShowDriveOfFolder();
    void FollowScroller();
    void StopListLoad();
    void ReadInifile();
    // The folder rule of the settings file: the folder's drive, then the folder, each under start-up's rule.
    void ShowSettingsFolder(const QString& folder);
    void EndProgramAfterShutDown();
    // Opens the window where the settings left it, else at the classic size in the screen's centre.
    void PlaceWindow();
    WindowPlace CurrentPlace() const;
    // The settings line for the window's size and place; empty while they are the default ones.
    QString WindowPlaceLine() const;
    // Makes the temporary bitmap's folder when there is none yet and sets TempBitmapPath in it;
    // false, and why, when none can be had.
    bool HaveTempBitmapFolder(QString& problem);
    // No folder change while a list loads or a movie is made: it would take the list from under them.
    bool TakesDrops() const;
    void OnStepFailed(ErrorRule rule, int number);
    // Runs a handler from an event: nothing escapes into Qt, and nothing runs once the program ended.
    template <class F> void RunHandler(F&& handler);

    // Keys pressed while a control of this window had the focus, not yet released.
    PressedKeys keysPressedHere_;
    // The picture LoadPreviewPicture gave last, for the view it was decoded for: a picture still
    // shown when the window has grown is decoded again, sharp at the new size.
    struct PreviewSource {
        QString path;
        QSize view;
        qint64 key = 0;
    };
    PreviewSource previewSource_;
    // The window's place as the settings name it, and the centre it opens in without one.
    std::optional<WindowPlace> savedPlace_;
    QPoint centredPosition_;
    QTimer sharpenPreview_;
    void SharpenPreview();
    WindowServices services_;
    ProgramEnvironment environment_;
    std::unique_ptr<PreviewPictures> previews_;
    // The window's own folder for the temporary bitmap; made at start-up, or by the next movie
    // when it could not be made then.
    std::unique_ptr<RunTempFolder> tempFolder_;
    HWND hwnd_ = 0;
    bool ended_ = false;

    // ---- movie command ----
public:
    // A movie is being made (the Esc handler has something to cancel).
    bool MovieRunning = false;
    // The window was closed while the movie ran: it ended as an Esc ends it, and the close's
    // shutdown completed the file, so the loop stops at once.
    bool ClosedDuringMovie = false;
    void SetCommandsEnabled(bool enabled);
    void RestoreWindow();
    // What Esc does to a running movie.
    void CancelMovie();

    // ---- playback in the preview ----
public:
    bool Playing() const;
    void imgPreview_DblClick();
    // Plays the marked pictures from the one on show, or stops at the picture shown.
    void TogglePlayback();
    void StartPlayback();
    // Stops at the picture shown; nothing while nothing plays. Every command that takes the preview
    // or the list over (a load, a folder change, a movie, the close) stops a playback first.
    void StopPlayback();
    // The preview's tooltip: how to play, and when the picture on show was taken.
    QString PreviewToolTip() const;
    // The scroller moves for the playback, not for the user.
    bool PlaybackMoving = false;

private:
    // The user's stop (Enter, a double-click, Esc, the last picture played): browsing goes on from
    // the picture shown. A command that takes over stops with StopPlayback and starts no reading
    // ahead that it would only throw away (and wait for) again.
    void EndPlayback();
    void PlaybackTick();
    void ExpectPlayback(PlaybackRun& run);
    std::unique_ptr<PlaybackRun> playback_;
    QTimer* playbackTimer_ = nullptr;

private:
    MovieEnd MakeMovie(MovieRun& run);
    MovieEnd LeaveCancelled();
    void MovieCommonEnd(MovieRun& run);
};
