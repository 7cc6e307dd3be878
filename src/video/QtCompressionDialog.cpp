// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/QtCompressionDialog.h"

#include "video/BrightnessStrip.h"
#include "video/FrameSizeFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

namespace {

// Lets the user pick a compressor and its settings in a modal dialog. QtCompressionChooser::Choose
// builds the dialog from a CompressionChoice, runs it, and on OK replaces that choice with what
// Choice reads back from the widgets. The compressor list is filled in the order of `offered_`, so
// its current index also finds the offer, whose abilities decide which controls are enabled. The
// brightness display runs beside this: ShowBrightness shows or hides it, and RefreshBrightness
// polls the source with a timer until the measurement is complete.
constexpr uint32_t OfferKeyFrames = 0x1;
constexpr uint32_t OfferDataRate = 0x2;
constexpr int QualityStep = 100; // the slider shows 0..100, the record holds 0..10000
constexpr int BytesPerKilobyte = 1024;
// How often the strip asks for what has been measured meanwhile.
constexpr int BrightnessPollMs = 150;

// One row of the frame size list: the value stored with the row, its text, and a tip for that row
// alone.
struct FrameSizeChoice {
    FrameSizeFit fit;
    QString text;
    QString tip;
};

// The first entry is also the fallback when a choice holds a size that is not listed, so its place
// matters.
std::vector<FrameSizeChoice> FrameSizeChoices() {
    const auto fitWithin = [](FrameSizeFit fit, const char* use) {
        // The numbers shown come from the fit itself, so a row's text and tip agree with its box.
        const vfw::FrameSize box = vfw::FitBox(fit);
        const QString size =
            QString::number(box.width) + QStringLiteral(" \u00D7 ") + QString::number(box.height);
        return FrameSizeChoice{fit, QStringLiteral("Fit within ") + size,
                               QStringLiteral("Frames scaled down to fit within ") + size +
                                   QStringLiteral(", keeping their proportions: ") + QString::fromUtf8(use)};
    };
    return {{FrameSizeFit::SameAsPictures, QStringLiteral("Same as the pictures"),
             QStringLiteral("Every frame has the size of the first picture, as the pictures are.")},
            fitWithin(FrameSizeFit::Fit3840x2160, "4K screens and players."),
            fitWithin(FrameSizeFit::Fit2560x1440, "1440p screens."),
            fitWithin(FrameSizeFit::Fit1920x1080, "full HD, which nearly every player and device plays."),
            fitWithin(FrameSizeFit::Fit1280x720, "HD, small files for sharing.")};
}

// Plain text keeps Qt from reading markup into a text that happens to look like it, and the
// ampersand shortcuts of labels with a buddy depend on it. The parent owns the label.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Creates the widgets with their starting values, lays them out, hides what `dialogFlags` does not
// ask for, and connects the signals last. `brightness` may be null; the strip and its summary then
// stay hidden.
QtCompressionDialog::QtCompressionDialog(const std::vector<CompressorOffer>& offered, uint32_t dialogFlags,
                                         const CompressionChoice& choice, QWidget* parent,
                                         IBrightnessSource* brightness)
    : QDialog(parent), offered_(offered), brightness_(brightness) {
    setWindowTitle(QStringLiteral("Video Compression"));
    setObjectName(QStringLiteral("QtCompressionDialog"));

    cmbCompressor = new QComboBox(this);
    cmbCompressor->setObjectName(QStringLiteral("cmbCompressor"));
    for (const CompressorOffer& offer : offered_)
        cmbCompressor->addItem(offer.name, offer.fccHandler);
    auto selected = std::find_if(offered_.begin(), offered_.end(),
                                 [&](const CompressorOffer& o) { return o.fccHandler == choice.fccHandler; });
    // A compressor that is no longer offered falls back to the first one. With nothing offered the
    // list has no current row, and SelectedOffer returns null.
    cmbCompressor->setCurrentIndex(
        selected == offered_.end() ? 0 : static_cast<int>(selected - offered_.begin()));

    lblCompressor = PlainLabel(QStringLiteral("Com&pressor:"), this);
    lblCompressor->setBuddy(cmbCompressor);
    const QString compressorTip = QStringLiteral(
        "How the frames are stored. Full Frames keeps every pixel as it is and makes very large files; "
        "the others compress the frames, the lossless ones without changing a pixel.");
    lblCompressor->setToolTip(compressorTip);
    cmbCompressor->setToolTip(compressorTip);
    lblQuality = PlainLabel(QStringLiteral("Compression &Quality:"), this);
    sldQuality = new QSlider(Qt::Horizontal, this);
    sldQuality->setObjectName(QStringLiteral("sldQuality"));
    sldQuality->setRange(0, 10000 / QualityStep);
    // Clamped first, then divided, which drops what is finer than a step: 5450 shows as 54 and
    // comes back from Choice as 5400, even if the slider is not touched.
    sldQuality->setValue(std::clamp(choice.quality, 0, 10000) / QualityStep);
    lblQualityValue = PlainLabel(QString::number(sldQuality->value()), this);
    lblQualityValue->setObjectName(QStringLiteral("lblQualityValue"));
    lblQuality->setBuddy(sldQuality);
    const QString qualityTip =
        QStringLiteral("Higher keeps more of the pictures' detail and makes a larger movie file.");
    lblQuality->setToolTip(qualityTip);
    sldQuality->setToolTip(qualityTip);

    lblFrameSize = PlainLabel(QStringLiteral("&Frame size:"), this);
    cmbFrameSize = new QComboBox(this);
    cmbFrameSize->setObjectName(QStringLiteral("cmbFrameSize"));
    lblFrameSize->setBuddy(cmbFrameSize);
    const QString frameSizeTip =
        QStringLiteral("The size of the movie's frames. \"Same as the pictures\" keeps the size of the first "
                       "picture; \"Fit within\" scales every frame down to fit in that box, keeping its "
                       "proportions. Smaller pictures are never enlarged.");
    lblFrameSize->setToolTip(frameSizeTip);
    cmbFrameSize->setToolTip(frameSizeTip);
    for (const FrameSizeChoice& size : FrameSizeChoices()) {
        // The fit travels as the row's data, so Choice does not depend on the order of the rows.
        cmbFrameSize->addItem(size.text, static_cast<int>(size.fit));
        cmbFrameSize->setItemData(cmbFrameSize->count() - 1, size.tip, Qt::ToolTipRole);
    }
    // findData gives -1 for a size that is not in the list.
    const int sizeIndex = cmbFrameSize->findData(static_cast<int>(choice.frameSize));
    cmbFrameSize->setCurrentIndex(sizeIndex < 0 ? 0 : sizeIndex);

    chkSmoothFlicker = new QCheckBox(QStringLiteral("&Smooth flicker"), this);
    chkSmoothFlicker->setObjectName(QStringLiteral("chkSmoothFlicker"));
    chkSmoothFlicker->setChecked(choice.smoothFlicker);
    chkSmoothFlicker->setToolTip(QStringLiteral(
        "Evens out the brightness from frame to frame: flicker from changing light or a stepping "
        "exposure goes, slow changes such as a sunset stay. Each frame's brightness is moved toward "
        "that of the frames around it."));

    picBrightnessStrip = new BrightnessStrip(this);
    lblBrightnessSummary = PlainLabel(QString(), this);
    lblBrightnessSummary->setObjectName(QStringLiteral("lblBrightnessSummary"));
    lblBrightnessSummary->setWordWrap(true);
    // Not started here: RefreshBrightness starts it when there is something to wait for.
    brightnessPoll_ = new QTimer(this);
    brightnessPoll_->setInterval(BrightnessPollMs);

    chkKeyFrameEvery = new QCheckBox(QStringLiteral("&Key Frame Every"), this);
    chkKeyFrameEvery->setObjectName(QStringLiteral("chkKeyFrameEvery"));
    chkKeyFrameEvery->setChecked(choice.useKeyFrameEvery);
    spnKeyFrameEvery = new QSpinBox(this);
    spnKeyFrameEvery->setObjectName(QStringLiteral("spnKeyFrameEvery"));
    spnKeyFrameEvery->setRange(1, 9999);
    // A positive count is kept, up to the range's 9999. Without one, a ticked box gets 1 and an
    // unticked box the suggested count, ready for when it is ticked.
    spnKeyFrameEvery->setValue(choice.keyFrameEvery > 0  ? choice.keyFrameEvery
                               : choice.useKeyFrameEvery ? 1
                                                         : SuggestedKeyFrameEvery);
    QLabel* lblFrames = PlainLabel(QStringLiteral("frames"), this);
    const QString keyFrameTip = QStringLiteral(
        "A frame that decodes on its own at least this often: players seek faster in the movie, "
        "and the file grows. Unchecked, there is one every two seconds of movie.");
    chkKeyFrameEvery->setToolTip(keyFrameTip);
    spnKeyFrameEvery->setToolTip(keyFrameTip);
    spnKeyFrameEvery->setAccessibleName(QStringLiteral("Key frame every, in frames"));

    chkDataRate = new QCheckBox(QStringLiteral("&Data Rate"), this);
    chkDataRate->setObjectName(QStringLiteral("chkDataRate"));
    chkDataRate->setChecked(choice.useDataRate);
    spnDataRate = new QSpinBox(this);
    spnDataRate->setObjectName(QStringLiteral("spnDataRate"));
    // The upper limit is 2097151, which times 1024 is 2147482624, so the multiplication in Choice
    // stays within an int.
    spnDataRate->setRange(1, INT32_MAX / BytesPerKilobyte);
    // Whole kilobytes: 1500 bytes shows as 1 and returns as 1024. A rate below 1024 would divide
    // to 0, so it is raised to 1; with no rate at all the suggestion is shown.
    spnDataRate->setValue(choice.bytesPerSecond > 0 ? std::max(1, choice.bytesPerSecond / BytesPerKilobyte)
                                                    : SuggestedBytesPerSecond / BytesPerKilobyte);
    QLabel* lblKilobytes = PlainLabel(QStringLiteral("KB/sec"), this);
    const QString dataRateTip = QStringLiteral(
        "The most data a second of the movie may take; the compressor lowers the quality where it "
        "would take more.");
    chkDataRate->setToolTip(dataRateTip);
    spnDataRate->setToolTip(dataRateTip);
    spnDataRate->setAccessibleName(QStringLiteral("Data rate, in KB/sec"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));

    lblEvenSizeNote = PlainLabel(
        QStringLiteral("This compressor rounds an odd frame width or height up to even, repeating the last "
                       "column or row of the pictures."),
        this);
    lblEvenSizeNote->setObjectName(QStringLiteral("lblEvenSizeNote"));
    lblEvenSizeNote->setWordWrap(true);

    // `row` is advanced by the last widget of each line, so a widget added to a line must go
    // before the one with `row++`.
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(lblCompressor, row, 0);
    grid->addWidget(cmbCompressor, row++, 1, 1, 2);
    grid->addWidget(lblEvenSizeNote, row++, 1, 1, 2);
    grid->addWidget(lblQuality, row, 0);
    grid->addWidget(sldQuality, row, 1);
    grid->addWidget(lblQualityValue, row++, 2);
    grid->addWidget(lblFrameSize, row, 0);
    grid->addWidget(cmbFrameSize, row++, 1, 1, 2);
    grid->addWidget(chkSmoothFlicker, row++, 0, 1, 3);
    grid->addWidget(picBrightnessStrip, row++, 0, 1, 3);
    grid->addWidget(lblBrightnessSummary, row++, 0, 1, 3);
    grid->addWidget(chkKeyFrameEvery, row, 0);
    grid->addWidget(spnKeyFrameEvery, row, 1);
    grid->addWidget(lblFrames, row++, 2);
    grid->addWidget(chkDataRate, row, 0);
    grid->addWidget(spnDataRate, row, 1);
    grid->addWidget(lblKilobytes, row++, 2);
    grid->addWidget(buttons, row, 0, 1, 3);

    // The caller's flags decide whether these controls are visible; the compressor decides, in
    // ShowCompressorSettings, whether they are enabled. Hidden controls keep their values, and
    // Choice still returns them.
    const bool keyFramesAsked = (dialogFlags & OfferKeyFrames) != 0;
    const bool dataRateAsked = (dialogFlags & OfferDataRate) != 0;
    for (QWidget* w : {static_cast<QWidget*>(chkKeyFrameEvery), static_cast<QWidget*>(spnKeyFrameEvery),
                       static_cast<QWidget*>(lblFrames)})
        w->setVisible(keyFramesAsked);
    for (QWidget* w : {static_cast<QWidget*>(chkDataRate), static_cast<QWidget*>(spnDataRate),
                       static_cast<QWidget*>(lblKilobytes)})
        w->setVisible(dataRateAsked);

    // Connected after the starting values are set, so setting those triggers none of these slots.
    // The two calls at the end bring the controls into their first state instead.
    connect(cmbCompressor, &QComboBox::currentIndexChanged, this,
            &QtCompressionDialog::ShowCompressorSettings);
    connect(sldQuality, &QSlider::valueChanged, lblQualityValue,
            [this](int value) { lblQualityValue->setText(QString::number(value)); });
    connect(chkKeyFrameEvery, &QCheckBox::toggled, this, &QtCompressionDialog::ShowCompressorSettings);
    connect(chkDataRate, &QCheckBox::toggled, this, &QtCompressionDialog::ShowCompressorSettings);
    connect(chkSmoothFlicker, &QCheckBox::toggled, this, &QtCompressionDialog::ShowBrightness);
    connect(brightnessPoll_, &QTimer::timeout, this, &QtCompressionDialog::RefreshBrightness);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShowCompressorSettings();
    ShowBrightness();
}

// Runs once at construction and again whenever the flicker box is toggled. Unticking stops the
// polling but tells the source nothing.
void QtCompressionDialog::ShowBrightness() {
    const bool shown = brightness_ != nullptr && chkSmoothFlicker->isChecked();
    // Taken before the visibility changes. isVisibleTo ignores that the dialog itself may not be
    // on screen yet, where isVisible would say false during construction.
    const bool changed = picBrightnessStrip->isVisibleTo(this) != shown;
    picBrightnessStrip->setVisible(shown);
    lblBrightnessSummary->setVisible(shown);
    if (shown) {
        // Called again at every tick of the box, so a source has to accept repeated calls. The
        // refresh after it fills the strip at once instead of one timer interval later, and needs
        // the strip already made visible to start the timer.
        brightness_->StartMeasuring();
        RefreshBrightness();
    } else {
        brightnessPoll_->stop();
    }
    // A dialog already on screen does not shrink by itself when the strip goes; before it is shown
    // there is nothing to adjust.
    if (changed && isVisible()) adjustSize();
}

// Serves both as the first fill and as the timer's slot, and decides each time whether another
// poll is needed.
void QtCompressionDialog::RefreshBrightness() {
    if (brightness_ == nullptr) return;
    const BrightnessPlot plot = brightness_->Plot();
    picBrightnessStrip->SetPlot(plot);
    // The source's summary is used once the plot is complete. Until then the text tells the
    // progress, such as 40 of 120, where the total is the number of points in the plot.
    const QString text = plot.complete ? plot.summary
                                       : QStringLiteral("Measuring the brightness of the pictures: %1 of %2")
                                             .arg(plot.measuredFrames)
                                             .arg(plot.points.size());
    lblBrightnessSummary->setText(text);
    // The strip is a picture, so a screen reader gets the same text as the label.
    picBrightnessStrip->setAccessibleDescription(text);
    // The timer is started only when idle, since starting it again would restart its interval. A
    // hidden strip does not start it.
    if (plot.complete)
        brightnessPoll_->stop();
    else if (!brightnessPoll_->isActive() && picBrightnessStrip->isVisibleTo(this))
        brightnessPoll_->start();
}

// The offer behind the current row, or null when no row is current. The pointer leads into
// `offered_` and is valid as long as that is left unchanged.
const CompressorOffer* QtCompressionDialog::SelectedOffer() const {
    const int index = cmbCompressor->currentIndex();
    return index < 0 || index >= static_cast<int>(offered_.size()) ? nullptr
                                                                   : &offered_[static_cast<size_t>(index)];
}

// Adapts the controls to the selected compressor. Without an offer they are all disabled. Values
// and ticks are left alone, so switching to another compressor and back loses no setting.
void QtCompressionDialog::ShowCompressorSettings() {
    const CompressorOffer* offer = SelectedOffer();
    const bool quality = offer != nullptr && offer->hasQuality;
    const bool keyFrames = offer != nullptr && offer->hasKeyFrames;
    const bool dataRate = offer != nullptr && offer->hasDataRate;
    lblEvenSizeNote->setVisible(offer != nullptr && offer->roundsSizeUpToEven);
    lblQuality->setEnabled(quality);
    sldQuality->setEnabled(quality);
    lblQualityValue->setEnabled(quality);
    chkKeyFrameEvery->setEnabled(keyFrames);
    // Needs both: a compressor with key frames and a ticked box. That is why toggling the box runs
    // this method as well.
    spnKeyFrameEvery->setEnabled(keyFrames && chkKeyFrameEvery->isChecked());
    chkDataRate->setEnabled(dataRate);
    spnDataRate->setEnabled(dataRate && chkDataRate->isChecked());
}

// Reads the widgets as they stand, disabled and hidden ones included, so a setting the compressor
// does not support is still returned.
CompressionChoice QtCompressionDialog::Choice() const {
    CompressionChoice choice;
    const CompressorOffer* offer = SelectedOffer();
    // 0 stands for no compressor, when nothing was offered.
    choice.fccHandler = offer != nullptr ? offer->fccHandler : 0;
    choice.quality = sldQuality->value() * QualityStep;
    choice.useKeyFrameEvery = chkKeyFrameEvery->isChecked();
    choice.keyFrameEvery = spnKeyFrameEvery->value();
    choice.useDataRate = chkDataRate->isChecked();
    // Back to bytes: 300 in the box gives 307200.
    choice.bytesPerSecond = spnDataRate->value() * BytesPerKilobyte;
    choice.frameSize = static_cast<FrameSizeFit>(cmbFrameSize->currentData().toInt());
    choice.smoothFlicker = chkSmoothFlicker->isChecked();
    return choice;
}

// `choice` is both the starting state and the result. It is written after OK alone; on Cancel the
// caller's values stay as they were.
bool QtCompressionChooser::Choose(const std::vector<CompressorOffer>& offered, uint32_t dialogFlags,
                                  CompressionChoice& choice) {
    // The active window becomes the parent, so the dialog opens over it. It may be null, which
    // makes the dialog a window of its own.
    QtCompressionDialog dialog(offered, dialogFlags, choice, QApplication::activeWindow(), brightness_);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.Choice();
    return true;
}
