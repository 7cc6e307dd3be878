// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/AviFile.h"

#include "platform/OwnerWindows.h"
#include "video/AviHandles.h"
#include "video/Compressors.h"
#include "video/Guarded.h"
#include "video/QtCompressionDialog.h"
#include "video/SaveOptionsChoice.h"

#include <QApplication>

namespace vfw {

namespace {

// Lets the user pick a compressor for each stream in a dialog, and converts between such choices
// and the AVI_SAVE_OPTIONS records that callers hold. The compressors on offer depend on the
// container of the file behind the stream, found through the handle tables, with AVI as the
// fallback. A confirmed choice is also kept as LastConfirmedChoice, which the preselection calls
// read and replace.
MovieContainer ContainerOfStream(PAVISTREAM stream) {
    AviHandles& handles = AviHandles::Instance();
    const MovieStream* object = handles.CallerStream(stream);
    const MovieFile* file = object != nullptr ? handles.FileOf(*object) : nullptr;
    return file != nullptr ? file->Container : MovieContainer::Avi;
}

} // namespace

int32_t AVISaveOptions(HWND owner, uint32_t flags, int32_t streamCount, PAVISTREAM* streams,
                       AVI_SAVE_OPTIONS** options) {
    return Guarded([&]() -> int32_t {
        if (streamCount <= 0 || streams == nullptr || options == nullptr) return AVIERR_BADPARAM;
        // Every record and handle is checked before the first dialog opens, so a bad last entry
        // cannot leave earlier records already rewritten.
        for (int32_t i = 0; i < streamCount; ++i) {
            if (options[i] == nullptr) return AVIERR_BADPARAM;
            if (AviHandles::Instance().CallerStream(streams[i]) == nullptr) return AVIERR_BADHANDLE;
        }

        QtCompressionChooser realDialog;
        ICompressionDialog* dialog = &realDialog;
        // A dialog registered with the owner window takes precedence and needs no QApplication;
        // only the Qt dialog does.
        if (const OwnerWindow* window = FindOwnerWindow(owner);
            window != nullptr && window->compressionDialog != nullptr)
            dialog = window->compressionDialog;
        else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            return AVIERR_UNSUPPORTED; // no widgets to show a dialog with

        // The preview bit is dropped: flags of 7 reach the dialog as 3.
        const uint32_t dialogFlags = flags & (ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE);
        for (int32_t i = 0; i < streamCount; ++i) {
            const std::vector<CompressorOffer> offers = CompressorOffers(ContainerOfStream(streams[i]));
            if (offers.empty()) return AVIERR_NOCOMPRESSOR;
            CompressionChoice choice = ChoiceFromRecord(*options[i], offers);
            // Cancelling ends the whole call with 0, but streams confirmed before it keep their
            // new records.
            if (!dialog->Choose(offers, dialogFlags, choice)) return 0;
            const CompressorOffer* offer = FindOffer(offers, choice.fccHandler);
            if (offer == nullptr) return AVIERR_NOCOMPRESSOR;
            *options[i] = RecordFromChoice(choice, *offer, dialogFlags);
            LastConfirmedChoice() = choice;
        }
        return 1;
    });
}

int32_t AVISaveOptionsFree(int32_t streamCount, AVI_SAVE_OPTIONS** options) {
    if (streamCount <= 0 || options == nullptr) return AVIERR_BADPARAM;
    return Guarded([&] {
        for (int32_t i = 0; i < streamCount; ++i) {
            if (options[i] == nullptr) continue;
            // The record itself stays with the caller; only what hangs on it is let go, and null
            // entries are skipped.
            DetachChoiceExtras(*options[i]);
            options[i]->lpFormat = options[i]->cbFormat = 0;
        }
        return AVIERR_OK;
    });
}

CompressionChoice PreselectedChoice() {
    return LastConfirmedChoice();
}

void SetPreselectedChoice(const CompressionChoice& choice) {
    LastConfirmedChoice() = SanitizedChoice(choice);
}

int32_t SaveOptionsFromChoice(const CompressionChoice& choice, uint32_t flags, AVI_SAVE_OPTIONS* options) {
    return Guarded([&] {
        if (options == nullptr) return AVIERR_BADPARAM;
        const CompressionChoice clean = SanitizedChoice(choice);
        // No stream is given here, so the offers do not follow a particular file's container.
        const std::vector<CompressorOffer> offers = CompressorOffers();
        const CompressorOffer* offer = FindOffer(offers, clean.fccHandler);
        if (offer == nullptr) return AVIERR_NOCOMPRESSOR;
        *options = RecordFromChoice(clean, *offer, flags & (ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE));
        return AVIERR_OK;
    });
}

int32_t ChoiceFromSaveOptions(const AVI_SAVE_OPTIONS* options, CompressionChoice* choice) {
    if (options == nullptr || choice == nullptr) return AVIERR_BADPARAM;
    // Read into a local first, so a record that is refused leaves the caller's choice untouched.
    CompressionChoice read;
    if (!ChoiceOfRecord(*options, read)) return AVIERR_BADPARAM;
    *choice = read;
    return AVIERR_OK;
}

} // namespace vfw
