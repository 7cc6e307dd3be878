// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/cDIB.h"

#include "bitmap/BinaryFile.h"
#include "platform/DesktopServices.h"
#include "platform/NativeNames.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <cstring>

namespace {
const QString ProgramTitle = QStringLiteral("Flickbrook");
const QString LineBreak = QStringLiteral("\r\n");
} // namespace

cDIB::cDIB(IMessageBox& messageBox, SizeMismatchMarker& marker) : messageBox_(messageBox), marker_(marker) {}

cDIB::cDIB(IMessageBox& messageBox, QLabel& lblFouteHB)
    : messageBox_(messageBox), labelMarker_(std::make_unique<LabelMarker>(lblFouteHB)),
      marker_(*labelMarker_) {}

cDIB::~cDIB() = default;

bool cDIB::FileExists(const QString& path) const {
    // A NUL inside the name would quietly cut it short at the system call.
    return !path.contains(QChar(0)) && KindAt(path) == FileKind::File;
}

void cDIB::ShowMessage(const QString& text, bool critical) {
    messageBox_.Show(text, MsgButtons::Ok, critical ? MsgIcon::Critical : MsgIcon::Information, ProgramTitle);
}

bool cDIB::CreateFromFile(const QString& path) {
    if (!FileExists(path)) {
        ShowMessage(QStringLiteral("File does not exist:") + LineBreak + path, true);
        return false;
    }
    BinaryFile file;
    if (const int number = file.Open(path, BinaryFile::Mode::Read); number != 0) {
        if (number == ErrNo::PermissionDenied)
            ShowMessage(QStringLiteral("File is locked - cannot access:") + LineBreak + path, true);
        else
            ShowMessage(ErrorDescription(number), false);
        return false;
    }

    // From here on failures go to the caller.
    const int64_t fileLength = file.Length();
    // A file shorter than the header reads as zeros past its end, so it meets the signature test.
    uint8_t fileHeaderBytes[FileHeaderSize] = {};
    file.ReadAt(fileHeaderBytes, static_cast<size_t>(std::min<int64_t>(FileHeaderSize, fileLength)), 0);
    fileHeader_ = ParseFileHeader(fileHeaderBytes);
    if (fileHeader_.bfType != BitmapSignature) {
        ShowMessage(QStringLiteral("File is not a supported bitmap format:") + LineBreak + path, false);
        return false;
    }

    if (fileLength < FileHeaderSize + InfoHeaderSize) Raise(ErrNo::InputPastEnd);
    uint8_t infoHeaderBytes[InfoHeaderSize];
    file.ReadAt(infoHeaderBytes, InfoHeaderSize, FileHeaderSize);
    const BitmapInfoHeader infoHeader = ParseInfoHeader(infoHeaderBytes);

    // The header decides how much is allocated and read, so it is held against the file itself
    // before anything is allocated: the info bytes must at least hold the info header, there must
    // be pixel bytes, and both must lie inside the file. The sums are 64-bit and cannot overflow.
    const int64_t pixelOffset = fileHeader_.bfOffBits;
    const int64_t pixelCount = infoHeader.biSizeImage;
    if (pixelOffset < FileHeaderSize + InfoHeaderSize) Raise(ErrNo::SubscriptOutOfRange);
    if (pixelCount < 1) Raise(ErrNo::SubscriptOutOfRange);
    if (pixelOffset + pixelCount > fileLength) Raise(ErrNo::InputPastEnd);

    // The blocks are refilled in place. If that fails part-way the old bitmap is gone, so the
    // object is left holding none rather than a header that describes bytes it does not have.
    try {
        bits_.Resize(static_cast<size_t>(pixelCount));
        file.ReadAt(bits_.Data(), bits_.Size(), pixelOffset);
        info_.Resize(static_cast<size_t>(pixelOffset - FileHeaderSize));
        file.ReadAt(info_.Data(), info_.Size(), FileHeaderSize);
    } catch (...) {
        bits_.Release();
        info_.Release();
        infoHeader_ = {};
        throw;
    }
    infoHeader_ = infoHeader;
    file.Close();

    if (!VorigeBitmapBreedte) {
        VorigeBitmapHoogte = infoHeader_.biHeight;
        VorigeBitmapBreedte = infoHeader_.biWidth;
    }
    CheckSize();
    return true;
}

void cDIB::CheckSize() {
    const int32_t firstHeight = VorigeBitmapHoogte.value_or(0);
    const int32_t firstWidth = VorigeBitmapBreedte.value_or(0);
    // A first bitmap of height or width 0 leaves the width unchecked; the height is always checked.
    const bool heightDiffers = infoHeader_.biHeight != firstHeight;
    const bool widthDiffers = infoHeader_.biWidth != firstWidth && firstHeight != 0 && firstWidth != 0;
    if (heightDiffers || widthDiffers) marker_.SetRaised(true);
}

bool cDIB::CreateFromPackedDIBPointer(const uint8_t* pDIB) {
    if (!pDIB) return false;
    infoHeader_ = ParseInfoHeader(pDIB);
    if (infoHeader_.biBitCount < 16 || infoHeader_.biSizeImage < 1) return false;

    const auto pixelCount = static_cast<size_t>(infoHeader_.biSizeImage);
    try {
        bits_.Resize(pixelCount);
        info_.Resize(InfoHeaderSize);
    } catch (...) {
        bits_.Release();
        info_.Release();
        throw;
    }
    std::memcpy(bits_.Data(), pDIB + InfoHeaderSize, pixelCount);
    std::memcpy(info_.Data(), pDIB, InfoHeaderSize);

    fileHeader_ = {};
    fileHeader_.bfType = BitmapSignature;
    // The stored field is 32 bits; a pixel size near 2 GB wraps it as the format would.
    const int64_t fileSize = int64_t{FileHeaderSize} + InfoHeaderSize + infoHeader_.biSizeImage;
    fileHeader_.bfSize = static_cast<int32_t>(static_cast<uint32_t>(fileSize));
    fileHeader_.bfOffBits = FileHeaderSize + InfoHeaderSize;
    return true;
}

bool cDIB::WriteToFile(const QString& path) {
    BinaryFile file;
    if (file.Open(path, BinaryFile::Mode::Write) != 0) return true;
    uint8_t fileHeaderBytes[FileHeaderSize];
    StoreFileHeader(fileHeader_, fileHeaderBytes);
    // Each part is written on its own; one failing does not stop the next.
    file.WriteAt(fileHeaderBytes, FileHeaderSize, 0);
    if (info_.Exists()) file.WriteAt(info_.Data(), info_.Size(), FileHeaderSize);
    if (bits_.Exists())
        file.WriteAt(bits_.Data(), bits_.Size(), FileHeaderSize + static_cast<int64_t>(info_.Size()));
    return true;
}

const uint8_t* cDIB::PointerToBits() const {
    if (!bits_.Exists()) Raise(ErrNo::SubscriptOutOfRange);
    return bits_.Data();
}

uint8_t* cDIB::PointerToBits() {
    if (!bits_.Exists()) Raise(ErrNo::SubscriptOutOfRange);
    return bits_.Data();
}

const uint8_t* cDIB::PointerToBitmapInfo() const {
    if (!info_.Exists()) Raise(ErrNo::SubscriptOutOfRange);
    return info_.Data();
}

int32_t cDIB::SizeBitmapInfo() const {
    if (!info_.Exists()) Raise(ErrNo::SubscriptOutOfRange);
    return static_cast<int32_t>(info_.Size());
}
