// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bitmap/BitmapFixtures.h"
#include "support/ScriptedServices.h"
#include "bitmap/cDIB.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bitmap_test {

// Gives each test a fresh cDIB wired to a recording message box and a marker label that starts at
// "0", with a temporary folder for its files.
class cDIBTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const std::vector<uint8_t>& bytes) {
        const QString path = dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }

    // Copies SizeImage bytes, so a bitmap must be held: PointerToBits raises on a fresh object.
    std::vector<uint8_t> HeldBits() const {
        const uint8_t* bits = dib.PointerToBits();
        return {bits, bits + dib.SizeImage()};
    }

    std::vector<uint8_t> HeldInfo() const {
        const uint8_t* info = dib.PointerToBitmapInfo();
        return {info, info + dib.SizeBitmapInfo()};
    }

    QTemporaryDir dir;
    ::ScriptedMessageBox messages;
    QLabel lblFouteHB{QStringLiteral("0")};
    // Declared last because its constructor takes the two members above.
    cDIB dib{messages, lblFouteHB};
};

} // namespace bitmap_test
