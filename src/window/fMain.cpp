// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "marking/PlaybackRun.h"
#include "platform/RunTempFolder.h"
#include "pictures/PictureCodec.h"
#include "pictures/PreviewPictures.h"
#include "window/AppIcon.h"
#include "window/CheckList.h"
#include "window/DriveList.h"
#include "window/FittingLabel.h"
#include "window/FolderChoice.h"
#include "window/FolderList.h"
#include "window/KeyCodes.h"
#include "window/OutlineShape.h"
#include "window/PictureSurface.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"
#include "window/WindowFonts.h"
#include "window/WindowLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

namespace {
// Builds the main window, connects its controls to their handlers and contains the handlers'
// errors. The constructor creates the controls first, because the drop settings, tab order and
// connections that follow all use them. Handlers for signals, key releases, drops and the close
// run through RunHandler, which catches their errors and runs nothing once ended_ is set. A
// handler that yields in DoEvents can have others run inside it, so flags such as Busy and
// LoadingGeneration tell what is under way. Resizing moves four controls at once and leaves
// decoding to a timer.
template <class W> W* Place(W* widget, const char* name, QRect geometry) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// The type parameter lets a caller have a QLabel subclass, as lblStatus does with FittingLabel.
// Plain text keeps a folder name that looks like markup from being rendered as such.
template <class L = QLabel>
L* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry, Qt::Alignment align,
             double pointSize = 9.75, bool bold = false) {
    auto* label = Place(new L(text, parent), name, geometry);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setFont(WindowFont(pointSize, bold));
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    return Place(new QPushButton(text, parent), name, geometry);
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, QRect geometry, bool checked) {
    auto* box = Place(new QCheckBox(parent), name, geometry);
    box->setChecked(checked);
    return box;
}
} // namespace

fMain::fMain(WindowServices services, ProgramEnvironment environment, QWidget* parent)
    : QWidget(parent), services_(services), environment_(std::move(environment)),
      previews_(std::make_unique<PreviewPictures>()) {
    setObjectName(QStringLiteral("fMain"));
    sharpenPreview_.setSingleShot(true);
    // A restart puts the timeout off, so resize events 20 ms apart lead to one decode, 150 ms
    // after the last of them.
    sharpenPreview_.setInterval(150);
    connect(&sharpenPreview_, &QTimer::timeout, this, [this] { RunHandler([this] { SharpenPreview(); }); });
    setWindowIcon(AppIcon());
    // The classic size is the smallest; beyond it the preview and the list grow (resizeEvent).
    setMinimumSize(DefaultWindowSize);
    resize(DefaultWindowSize);
    setAcceptDrops(true);
    setFont(WindowFont(8));
    CreateControls();
    playbackTimer_ = new QTimer(this);
    playbackTimer_->setTimerType(Qt::PreciseTimer);
    // Every drop is the window's: a text box would otherwise take a dropped folder as typed text.
    for (QWidget* child : findChildren<QWidget*>()) child->setAcceptDrops(false);
    SetTabOrder();
    ConnectHandlers();
    // Ctrl+Q closes the window as its close box does, with the same shutdown.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    hwnd_ = RegisterOwnerWindow({&services_.fileDialogs, &services_.compressionDialog});
    // Installed on the application, the filter sees events for objects outside this window too,
    // which is why eventFilter tests where each key event goes.
    qApp->installEventFilter(this);
}

fMain::~fMain() {
    // The filter goes first, while the members eventFilter reads are still alive; the child
    // widgets are deleted later, by the base class.
    qApp->removeEventFilter(this);
    UnregisterOwnerWindow(hwnd_);
}

// Makes every control as a child of the window, so Qt deletes them with it. Accessible names and
// font fitting come late because they read texts and sizes set before.
void fMain::CreateControls() {
    const auto right = Qt::AlignRight;
    const auto centre = Qt::AlignHCenter;
    // At the default size both extras are zero, so the four growing controls start at their
    // classic places; resizeEvent later asks the same function and cannot drift from this.
    const GrowingPlaces growing = GrowingPlacesFor(DefaultWindowSize);

    imgPreview = Place(new PreviewImage(this), "imgPreview", growing.preview);
    Shape1 = Place(new OutlineShape(this), "Shape1", FromTwips(120, 5520, 4935, 735));
    Shape2 = Place(new OutlineShape(this), "Shape2", FromTwips(120, 6285, 4935, 480));

    cmdFileOpen = MakeButton(this, "cmdFileOpen", QStringLiteral("Load files from current folder"),
                             FromTwips(120, 4440, 4935, 315));
    // Status texts name folders and counts of any length.
    lblStatus =
        MakeLabel<FittingLabel>(this, "lblStatus", QString(), FromTwips(120, 6420, 4935, 285), centre);
    lstDIBList = Place(new CheckList(this), "lstDIBList", growing.list);
    cmdWriteAVI = MakeButton(this, "cmdWriteAVI", QStringLiteral("Create Movie"), FromTwips(2400, 5160, 2655, 315));
    cmdWriteAVI->setEnabled(false);
    lblfps = MakeLabel(this, "lblfps", QStringLiteral("FPS (1-30)"), FromTwips(3690, 5580, 975, 315), right);
    lblfps->setToolTip(QStringLiteral("Frames per Second"));
    txtFPS = Place(new QLineEdit(QStringLiteral("15"), this), "txtFPS", FromTwips(4695, 5580, 300, 285));
    pibjpg2bmp = Place(new PictureSurface(this), "pibjpg2bmp", FromTwips(5280, 5520, 735, 615));
    pibjpg2bmp->hide();
    Dirlist = Place(new FolderList(this), "Dirlist", FromTwips(120, 480, 4935, 3915));
    Drvlist = Place(new DriveList(this), "Drvlist", FromTwips(120, 120, 4935, 315));
    cmdMarkAll = MakeButton(this, "cmdMarkAll", QStringLiteral("Mark all"), FromTwips(120, 4800, 1065, 315));
    cmdMarkAll->setToolTip(QStringLiteral("Mark every frame in the listbox to be included in the movie"));
    cmdUnMarkAll = MakeButton(this, "cmdUnMarkAll", QStringLiteral("Unmark all"), FromTwips(1260, 4800, 1065, 315));
    cmdUnMarkAll->setToolTip(QStringLiteral("Unmark every frame in the listbox to be included in the movie"));
    cmdMarkEveryNth = MakeButton(this, "cmdMarkEveryNth", QStringLiteral("Mark every Nth frame -->"),
                                 FromTwips(2400, 4800, 1995, 315));
    cmdMarkEveryNth->setToolTip(QStringLiteral("Mark every Nth frame in the listbox to be included in the movie, "
                                               "where Nth is chosen in the combobox on the right"));
    cmbEveryNth = Place(new QComboBox(this), "cmbEveryNth", FromTwips(4425, 4800, 615, 315));
    cmbEveryNth->setEditable(true);
    cmbEveryNth->setInsertPolicy(QComboBox::NoInsert);
    lblReverse = MakeLabel(this, "lblReverse", QStringLiteral("Reverse movie"), FromTwips(1440, 5940, 1380, 315), right);
    lblReverse->setToolTip(QStringLiteral("Create the movie backwards"));
    chkReverse = MakeCheckBox(this, "chkReverse", FromTwips(2925, 5940, 255, 255), false);
    lblPreview = MakeLabel(this, "lblPreview", QStringLiteral("Preview"), growing.previewLabel, centre, 12, true);
    lblPreview->hide();
    lblFouteHB = MakeLabel(this, "lblFouteHB", QStringLiteral("0"), FromTwips(9120, 9480, 255, 255), Qt::AlignLeft);
    lblFouteHB->hide();
    HScroll1 = Place(new PreviewScrollBar(this), "HScroll1", growing.scroller);
    HScroll1->hide();
    lblErrrorCheck = MakeLabel(this, "lblErrrorCheck", QStringLiteral("Check for errors when loading"),
                               FromTwips(180, 5580, 2655, 315), right);
    chkErrorChecking = MakeCheckBox(this, "chkErrorChecking", FromTwips(2925, 5580, 255, 255), true);
    const QString errorCheckTip = QStringLiteral(
        "When UNchecked, Flickbrook will not check the pictures for errors when loading them and can crash as "
        "a result of that, loading will be faster however when UNchecked");
    lblErrrorCheck->setToolTip(errorCheckTip);
    chkErrorChecking->setToolTip(errorCheckTip);
    cmdMarkRange = MakeButton(this, "cmdMarkRange", QStringLiteral("Mark - Unmark Range"),
                              FromTwips(120, 5160, 2205, 315));
    // In the options frame's free corner, beside chkReverse and under txtFPS, named as the other
    // boxes are by a label before it.
    lblCaptureOrder = MakeLabel(this, "lblCaptureOrder", QStringLiteral("&Order by capture time"),
                                FromTwips(3240, 5940, 1455, 315), right);
    chkCaptureOrder = MakeCheckBox(this, "chkCaptureOrder", FromTwips(4725, 5940, 255, 255), false);
    // Without a buddy the ampersand would be shown as a plain character; with one it marks the O,
    // and Alt+O acts on the check box.
    lblCaptureOrder->setBuddy(chkCaptureOrder);
    const QString captureOrderTip = QStringLiteral(
        "Load the pictures in the order they were taken (the capture time the camera wrote into each), "
        "not by name; pictures without a capture time follow in name order (Alt+O)");
    lblCaptureOrder->setToolTip(captureOrderTip);
    chkCaptureOrder->setToolTip(captureOrderTip);

    // The scroll bar lies over the bottom of the preview; the outlines lie over their rows.
    HScroll1->raise();
    Shape1->raise();
    Shape2->raise();

    // Accessible names let screen readers and tools tell the unlabeled check boxes apart.
    chkErrorChecking->setAccessibleName(lblErrrorCheck->text());
    chkReverse->setAccessibleName(lblReverse->text());
    // Spelled out because the label's own text carries the mnemonic ampersand, which does not
    // belong in a spoken name.
    chkCaptureOrder->setAccessibleName(QStringLiteral("Order by capture time"));
    txtFPS->setAccessibleName(lblfps->text());
    for (QLabel* label :
         {lblStatus, lblfps, lblReverse, lblPreview, lblFouteHB, lblErrrorCheck, lblCaptureOrder})
        label->setFocusPolicy(Qt::NoFocus);
    // Two pixels of slack: lblfps is 975 twips or 65 pixels wide, so its text must fit in 63.
    for (QLabel* label : {lblfps, lblReverse, lblErrrorCheck}) FitTextToWidth(label, label->text(), 2);
    FitTextToWidth(lblCaptureOrder, chkCaptureOrder->accessibleName(), 2);
    // The larger allowance leaves room for the button's frame: cmdMarkAll is 1065 twips or 71
    // pixels wide and its caption gets 63.
    for (QPushButton* button : {cmdFileOpen, cmdWriteAVI, cmdMarkAll, cmdUnMarkAll, cmdMarkEveryNth, cmdMarkRange})
        FitTextToWidth(button, button->text(), 8);
    // How to play, until the pointer first rests on the preview.
    imgPreview->setToolTip(PreviewToolTip());
}

void fMain::SetTabOrder() {
    QWidget* order[] = {cmdFileOpen, lstDIBList,      cmdWriteAVI,  txtFPS,           Dirlist,
                        Drvlist,     cmdMarkAll,      cmdUnMarkAll, cmdMarkEveryNth,  cmbEveryNth,
                        chkReverse,  chkCaptureOrder, HScroll1,     chkErrorChecking, cmdMarkRange};
    // setTabOrder puts its second widget right after its first, so the pairs must run from front
    // to back; 15 controls make 14 calls, and the bound stops before order[15] would be read.
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

// Handlers can nest, because one that yields lets events start another, so ended_ is tested at
// each entry. ProgramEnding is swallowed silently, as its work is done once it has unwound the
// handler. The std::exception branch also takes a bad_alloc raised outside Guard.
template <class F> void fMain::RunHandler(F&& handler) {
    if (ended_) return;
    try {
        handler();
    } catch (const ProgramEnding&) {
    } catch (const AbandonCommand& e) {
        qWarning("Flickbrook: a command was abandoned after error %d", e.number);
    } catch (const RuntimeError& e) {
        // A handler without an error rule of its own failed: say what happened.
        MsgBox(QStringLiteral("Error %1: %2").arg(e.Number()).arg(e.Description()), MsgButtons::Ok,
               MsgIcon::Exclamation);
    } catch (const std::exception& e) {
        qWarning("Flickbrook: %s", e.what());
    }
}

// The lambdas that call handlers go through RunHandler because a Qt slot must not let an exception
// out; OpenFailed just sets a text. Shift, button and position are passed as zero, so the handlers
// cannot rely on them.
void fMain::ConnectHandlers() {
    connect(Drvlist, &DriveList::Changed, this, [this] { RunHandler([this] { Drvlist_Change(); }); });
    connect(Drvlist, &DriveList::DroppingDown, this, [this] { RunHandler([this] { Drvlist_DropDown(); }); });
    connect(Dirlist, &FolderList::Changed, this, [this] { RunHandler([this] { Dirlist_Change(); }); });
    connect(Dirlist, &FolderList::OpenFailed, this, [this](const QString& folder, const QString& reason) {
        lblStatus->setText(QStringLiteral("Cannot open %1: %2").arg(folder, reason));
    });
    connect(cmdFileOpen, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdFileOpen_Click(); }); });
    connect(lstDIBList, &CheckList::KeyReleased, this,
            [this](int key) { RunHandler([this, key] { lstDIBList_KeyUp(key, 0); }); });
    connect(lstDIBList, &CheckList::MouseReleased, this,
            [this] { RunHandler([this] { lstDIBList_MouseUp(0, 0, 0, 0); }); });
    connect(cmdMarkAll, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdMarkAll_Click(); }); });
    connect(cmdUnMarkAll, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdUnMarkAll_Click(); }); });
    connect(cmdMarkRange, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdMarkRange_Click(); }); });
    connect(cmdMarkEveryNth, &QPushButton::clicked, this,
            [this] { RunHandler([this] { cmdMarkEveryNth_Click(); }); });
    connect(HScroll1, &PreviewScrollBar::Change, this, [this] { RunHandler([this] { HScroll1_Change(); }); });
    connect(HScroll1, &PreviewScrollBar::Scroll, this, [this] { RunHandler([this] { HScroll1_Scroll(); }); });
    connect(HScroll1, &PreviewScrollBar::KeyReleased, this,
            [this](int key) { RunHandler([this, key] { HScroll1_KeyUp(key, 0); }); });
    connect(cmdWriteAVI, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdWriteAVI_Click(); }); });
    connect(imgPreview, &PreviewImage::DoubleClicked, this,
            [this] { RunHandler([this] { imgPreview_DblClick(); }); });
    connect(imgPreview, &PreviewImage::ToolTipWanted, this,
            [this] { RunHandler([this] { imgPreview->setToolTip(PreviewToolTip()); }); });
    connect(playbackTimer_, &QTimer::timeout, this, [this] { RunHandler([this] { PlaybackTick(); }); });
}

// An error in start-up ends in a message or a log entry and the caller gets no sign of it; Ended()
// tells whether the program was ended.
void fMain::Load() {
    RunHandler([this] { Form_Load(); });
}

// Runs Form_KeyUp before the focused control gets the release and then passes the event on, so the
// control still handles it.
bool fMain::eventFilter(QObject* watched, QEvent* event) {
    // Key preview: the window sees every key release in it before the control with the focus.
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        // Qt offers a key event that a control ignores to its parents in turn, and the filter sees
        // each offer. Taking just the one to the focus widget keeps a release in txtFPS from
        // counting again when it reaches the window. With no focus widget the window itself is the
        // first receiver.
        bool firstDelivery = focus ? widget == focus : widget == this;
        // isAncestorOf is false for widgets in another window, so keys in a dialog that has this
        // window as parent are left out.
        if (firstDelivery && (widget == this || isAncestorOf(widget))) {
            // Only the release of a key pressed here counts: the Esc or Enter that closes a message
            // box is pressed in the box and released in the window, and must not stop a movie.
            if (type == QEvent::KeyPress) {
                keysPressedHere_.Press(*key);
            } else if (keysPressedHere_.Release(*key)) {
                int code = KeyCodeOf(key->key());
                RunHandler([this, code] { Form_KeyUp(code, 0); });
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void fMain::resizeEvent(QResizeEvent* event) {
    const GrowingPlaces places = GrowingPlacesFor(size());
    imgPreview->setGeometry(places.preview);
    HScroll1->setGeometry(places.scroller);
    lblPreview->setGeometry(places.previewLabel);
    lstDIBList->setGeometry(places.list);
    // Once the size settles, the shown picture is decoded again for the preview's new size.
    sharpenPreview_.start();
    QWidget::resizeEvent(event);
}

void fMain::closeEvent(QCloseEvent* event) {
    // The close is never refused, and a failing clean-up must not stop it.
    RunHandler([this] { StopPlayback(); });
    // Separate runs keep an exception in one step from skipping the next. Once ended_ is set, the
    // steps left do nothing, but the decodes are still dropped and the close accepted.
    RunHandler([this] { Form_QueryUnload(); });
    RunHandler([this] { Form_Unload(); });
    // No decode keeps running for a window that is gone.
    previews_->Drop();
    event->accept();
}

void fMain::dragEnterEvent(QDragEnterEvent* event) {
    const QString path = FirstLocalPath(event->mimeData()->urls());
    // A refusal here is what keeps a drop away: Qt sends none for a drag that was not accepted,
    // and dropEvent does not repeat these tests.
    if (TakesDrops() && !path.isEmpty() && !FolderNamedBy(path).folder.isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void fMain::dropEvent(QDropEvent* event) {
    const QString path = FirstLocalPath(event->mimeData()->urls());
    event->acceptProposedAction();
    RunHandler([this, &path] { Form_DragDrop(path); });
}

MsgAnswer fMain::MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon) {
    return services_.messageBox.Show(text, buttons, icon, QStringLiteral("Flickbrook"));
}

// Pending events are handled without waiting for new ones. They may run other handlers that change
// the list, the flags or the preview, so a caller must check its state again afterwards. The
// ProgramEnding thrown here unwinds the caller up to RunHandler, which swallows it.
void fMain::DoEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // An error rule that ended the program inside the yield ends the yielding handler too.
    if (ended_) throw ProgramEnding{};
}

QImage fMain::LoadPreviewPicture(const QString& path) {
    const QSize view = imgPreview->ViewSize();
    QImage picture = previews_->Load(path, view);
    // The cache key identifies the image's content, so SharpenPreview can later tell whether the
    // preview still shows this picture. A load that throws leaves the former record in place.
    previewSource_ = {path, view, picture.cacheKey()};
    return picture;
}

void fMain::SharpenPreview() {
    // Only a picture this window decoded for the preview, and none while a command owns it.
    if (ended_ || Busy || MovieRunning || LoadingGeneration != 0 || FormLoading) return;
    // A copy, because LoadPreviewPicture assigns previewSource_ while its path argument would
    // otherwise refer into it. Nothing is done when no picture was decoded, when the preview is
    // empty or holds an image with another key, or when the view is the size already decoded for,
    // as after a resize that ended where it began.
    const PreviewSource shown = previewSource_;
    if (shown.path.isEmpty() || !imgPreview->HasPicture() || imgPreview->Picture().cacheKey() != shown.key ||
        shown.view == imgPreview->ViewSize())
        return;
    // The load is evaluated before SetPicture, so when it throws the picture on show stays as it
    // is.
    Guard(ErrorRule::GoOnSilently, [&] { imgPreview->SetPicture(LoadPreviewPicture(shown.path)); });
}
