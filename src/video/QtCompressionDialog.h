// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/CompressionDialog.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

// The real compression-options dialog: the compressor, its quality, the movie's frame size and
// flicker smoothing, and where the caller asks for them the key-frame interval and the data rate.
class QtCompressionDialog : public QDialog {
    Q_OBJECT
public:
    QtCompressionDialog(const std::vector<CompressorOffer>& offered, uint32_t dialogFlags,
                        const CompressionChoice& choice, QWidget* parent = nullptr);
    // What the controls now say.
    CompressionChoice Choice() const;

private:
    void ShowCompressorSettings();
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
};
