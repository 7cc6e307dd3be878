// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs' filter conversion and entry lookup on arbitrary text.
#include "FuzzSupport.h"
#include "dialogs/FilterList.h"
#include "platform/RuntimeError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int32_t index = static_cast<int8_t>(data[0]);
    const QString filter = QString::fromUtf8(Bytes(data + 1, size - 1));
    try {
        const QString converted = ConvertFilter(filter);
        (void)FilterByIndex(converted, index);
        (void)FilterByIndex(converted, 1);
    } catch (const RuntimeError&) {
    }
    return 0;
}
