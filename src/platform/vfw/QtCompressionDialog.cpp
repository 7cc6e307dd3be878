/*
 * Shows the compressor settings as a modal dialog and turns them back into a CompressionChoice.
 * The constructor fills the controls from the offers and the earlier choice, and hides the groups
 * the caller's flags do not ask for. From then on ShowCompressorSettings enables whatever the
 * selected compressor supports, each time the selection or a check box changes. Choice reads the
 * controls back, in the record's units rather than the displayed ones. QtCompressionChooser runs
 * the whole round and hands the choice over only on OK.
 */
#include "platform/vfw/QtCompressionDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

namespace {

constexpr uint32_t OfferKeyFrames = 0x1;
constexpr uint32_t OfferDataRate = 0x2;
constexpr int QualityStep = 100; // the slider shows 0..100, the record holds 0..10000
constexpr int BytesPerKilobyte = 1024;
// Shown when the choice has no interval and its check box is off.
constexpr int SuggestedKeyFrameEvery = 15;

// QLabel otherwise guesses whether a text is rich text; this shows it literally.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The signals are connected only after the controls have their first values, so no slot runs on a
// half-built dialog; the call at the end then sets the enabled states once.
QtCompressionDialog::QtCompressionDialog(const std::vector<CompressorOffer>& offered, uint32_t dialogFlags,
                                         const CompressionChoice& choice, QWidget* parent)
    : QDialog(parent), offered_(offered) {
    setWindowTitle(QStringLiteral("Video Compression"));
    setObjectName(QStringLiteral("QtCompressionDialog"));

    cmbCompressor = new QComboBox(this);
    cmbCompressor->setObjectName(QStringLiteral("cmbCompressor"));
    // Items are added in the order of `offered_`, so an index in the box is an index in the
    // vector. SelectedOffer depends on this; sorting the box would break it.
    for (const CompressorOffer& offer : offered_)
        cmbCompressor->addItem(offer.name, offer.fccHandler);
    auto selected = std::find_if(offered_.begin(), offered_.end(),
                                 [&](const CompressorOffer& o) { return o.fccHandler == choice.fccHandler; });
    // A handler that is not on offer selects the first compressor. With no offers the box stays
    // empty and its index -1, which SelectedOffer answers with null.
    cmbCompressor->setCurrentIndex(
        selected == offered_.end() ? 0 : static_cast<int>(selected - offered_.begin()));

    lblQuality = PlainLabel(QStringLiteral("Compression Quality:"), this);
    sldQuality = new QSlider(Qt::Horizontal, this);
    sldQuality->setObjectName(QStringLiteral("sldQuality"));
    sldQuality->setRange(0, 10000 / QualityStep);
    // Clamped before the division, so out-of-range values land on an end of the slider. The
    // division drops the remainder: 7550 shows as 75 and comes back from Choice as 7500.
    sldQuality->setValue(std::clamp(choice.quality, 0, 10000) / QualityStep);
    lblQualityValue = PlainLabel(QString::number(sldQuality->value()), this);
    lblQualityValue->setObjectName(QStringLiteral("lblQualityValue"));

    chkKeyFrameEvery = new QCheckBox(QStringLiteral("Key Frame Every"), this);
    chkKeyFrameEvery->setObjectName(QStringLiteral("chkKeyFrameEvery"));
    chkKeyFrameEvery->setChecked(choice.useKeyFrameEvery);
    spnKeyFrameEvery = new QSpinBox(this);
    spnKeyFrameEvery->setObjectName(QStringLiteral("spnKeyFrameEvery"));
    spnKeyFrameEvery->setRange(1, 9999);
    // A positive interval is kept, up to the box's limit of 9999. Without one, a ticked box shows
    // 1, the lowest value allowed, and an unticked one shows the suggestion of 15.
    spnKeyFrameEvery->setValue(choice.keyFrameEvery > 0  ? choice.keyFrameEvery
                               : choice.useKeyFrameEvery ? 1
                                                         : SuggestedKeyFrameEvery);
    QLabel* lblFrames = PlainLabel(QStringLiteral("frames"), this);

    chkDataRate = new QCheckBox(QStringLiteral("Data Rate"), this);
    chkDataRate->setObjectName(QStringLiteral("chkDataRate"));
    chkDataRate->setChecked(choice.useDataRate);
    spnDataRate = new QSpinBox(this);
    spnDataRate->setObjectName(QStringLiteral("spnDataRate"));
    // The limit is 2097151, so that multiplying by 1024 in Choice still fits an int32_t.
    spnDataRate->setRange(1, INT32_MAX / BytesPerKilobyte);
    // Rates below 1024 bytes would divide to 0, so they show as 1. Others are rounded down: 300000
    // shows as 292 and comes back as 299008. Without a rate the box starts at 2048.
    spnDataRate->setValue(choice.bytesPerSecond > 0 ? std::max(1, choice.bytesPerSecond / BytesPerKilobyte)
                                                    : 2048);
    QLabel* lblKilobytes = PlainLabel(QStringLiteral("KB/sec"), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));

    lblEvenSizeNote = PlainLabel(
        QStringLiteral("This compressor rounds an odd frame width or height up to even, repeating the last "
                       "column or row of the pictures."),
        this);
    lblEvenSizeNote->setObjectName(QStringLiteral("lblEvenSizeNote"));
    lblEvenSizeNote->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    // `row` moves on with the last widget of each line, so a new line can be put in without
    // renumbering the rest.
    int row = 0;
    grid->addWidget(PlainLabel(QStringLiteral("Compressor:"), this), row, 0);
    grid->addWidget(cmbCompressor, row++, 1, 1, 2);
    grid->addWidget(lblEvenSizeNote, row++, 1, 1, 2);
    grid->addWidget(lblQuality, row, 0);
    grid->addWidget(sldQuality, row, 1);
    grid->addWidget(lblQualityValue, row++, 2);
    grid->addWidget(chkKeyFrameEvery, row, 0);
    grid->addWidget(spnKeyFrameEvery, row, 1);
    grid->addWidget(lblFrames, row++, 2);
    grid->addWidget(chkDataRate, row, 0);
    grid->addWidget(spnDataRate, row, 1);
    grid->addWidget(lblKilobytes, row++, 2);
    grid->addWidget(buttons, row, 0, 1, 3);

    // The flags decide once what is visible, while the compressor decides repeatedly what is
    // enabled. Hidden controls keep their values, and Choice still reports them.
    const bool keyFramesAsked = (dialogFlags & OfferKeyFrames) != 0;
    const bool dataRateAsked = (dialogFlags & OfferDataRate) != 0;
    for (QWidget* w : {static_cast<QWidget*>(chkKeyFrameEvery), static_cast<QWidget*>(spnKeyFrameEvery),
                       static_cast<QWidget*>(lblFrames)})
        w->setVisible(keyFramesAsked);
    for (QWidget* w : {static_cast<QWidget*>(chkDataRate), static_cast<QWidget*>(spnDataRate),
                       static_cast<QWidget*>(lblKilobytes)})
        w->setVisible(dataRateAsked);

    connect(cmbCompressor, &QComboBox::currentIndexChanged, this,
            &QtCompressionDialog::ShowCompressorSettings);
    connect(sldQuality, &QSlider::valueChanged, lblQualityValue,
            [this](int value) { lblQualityValue->setText(QString::number(value)); });
    // Ticking or clearing a box runs the same update, as its spin box is enabled only while it is
    // ticked.
    connect(chkKeyFrameEvery, &QCheckBox::toggled, this, &QtCompressionDialog::ShowCompressorSettings);
    connect(chkDataRate, &QCheckBox::toggled, this, &QtCompressionDialog::ShowCompressorSettings);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShowCompressorSettings();
}

// Null when nothing is selected. The pointer leads into `offered_`, so it holds only as long as
// that vector stays unchanged.
const CompressorOffer* QtCompressionDialog::SelectedOffer() const {
    const int index = cmbCompressor->currentIndex();
    return index < 0 || index >= static_cast<int>(offered_.size()) ? nullptr
                                                                   : &offered_[static_cast<size_t>(index)];
}

// Changes only what is enabled or shown, never a value, so going to another compressor and back
// keeps the settings. With no offer everything here is disabled and the note is hidden.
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
    spnKeyFrameEvery->setEnabled(keyFrames && chkKeyFrameEvery->isChecked());
    chkDataRate->setEnabled(dataRate);
    spnDataRate->setEnabled(dataRate && chkDataRate->isChecked());
}

// Reads disabled and hidden controls too, so the result can carry settings the compressor does not
// support; RecordFromChoice leaves those out. The handler is 0 when nothing is selected.
CompressionChoice QtCompressionDialog::Choice() const {
    CompressionChoice choice;
    const CompressorOffer* offer = SelectedOffer();
    choice.fccHandler = offer != nullptr ? offer->fccHandler : 0;
    choice.quality = sldQuality->value() * QualityStep;
    choice.useKeyFrameEvery = chkKeyFrameEvery->isChecked();
    choice.keyFrameEvery = spnKeyFrameEvery->value();
    choice.useDataRate = chkDataRate->isChecked();
    choice.bytesPerSecond = spnDataRate->value() * BytesPerKilobyte;
    return choice;
}

// `choice` supplies the starting values and is overwritten only on OK; after a cancel it is as it
// was.
bool QtCompressionChooser::Choose(const std::vector<CompressorOffer>& offered, uint32_t dialogFlags,
                                  CompressionChoice& choice) {
    QtCompressionDialog dialog(offered, dialogFlags, choice, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.Choice();
    return true;
}
