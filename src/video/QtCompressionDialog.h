// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/CompressionDialog.h"

#include <QDialog>
#include <vector>

class BrightnessStrip;
class IBrightnessSource;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QTimer;

// The real compression-options dialog: the compressor, its quality, the movie's frame size and
// flicker smoothing, and where the caller asks for them the key-frame interval and the data rate.
// With a brightness source, "Smooth flicker" checked shows the brightness strip below it, which
// fills in as the source measures; the dialog never waits for it.
class QtCompressionDialog : public QDialog {
    Q_OBJECT
public:
    QtCompressionDialog(const std::vector<CompressorOffer>& offered, uint32_t dialogFlags,
                        const CompressionChoice& choice, QWidget* parent = nullptr,
                        IBrightnessSource* brightness = nullptr);
    // What the controls now say.
    CompressionChoice Choice() const;

    // Asks the source for what it knows now (the dialog does so by itself while the strip shows).
    void RefreshBrightness();

private:
    void ShowCompressorSettings();
    void ShowBrightness();
    const CompressorOffer* SelectedOffer() const;

    std::vector<CompressorOffer> offered_;
    QComboBox* cmbCompressor = nullptr;
    QLabel* lblEvenSizeNote = nullptr;
    QLabel* lblCompressor = nullptr;
    QLabel* lblQuality = nullptr;
    QSlider* sldQuality = nullptr;
    QLabel* lblQualityValue = nullptr;
    QLabel* lblFrameSize = nullptr;
    QComboBox* cmbFrameSize = nullptr;
    QCheckBox* chkSmoothFlicker = nullptr;
    BrightnessStrip* picBrightnessStrip = nullptr;
    QLabel* lblBrightnessSummary = nullptr;
    IBrightnessSource* brightness_ = nullptr;
    QTimer* brightnessPoll_ = nullptr;
    QCheckBox* chkKeyFrameEvery = nullptr;
    QSpinBox* spnKeyFrameEvery = nullptr;
    QCheckBox* chkDataRate = nullptr;
    QSpinBox* spnDataRate = nullptr;
};

// Shows QtCompressionDialog modally over the active window.
class QtCompressionChooser final : public ICompressionDialog {
public:
    bool Choose(const std::vector<CompressorOffer>& offered, uint32_t dialogFlags,
                CompressionChoice& choice) override;
    void ShowBrightnessOf(IBrightnessSource* source) override { brightness_ = source; }

private:
    IBrightnessSource* brightness_ = nullptr;
};
