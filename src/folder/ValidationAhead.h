// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

class PreviewPictures;

// With checking on, a list load decodes every candidate for the preview. Those decodes run ahead on
// worker threads, in the listing's order; the load still takes each one at its candidate's turn and
// meets any failure there. Whatever is read ahead and not taken when the load ends, however it
// ends, is dropped.
class ValidationAhead {
public:
    // The candidates are `firstName` and the names the directory listing gives after it.
    ValidationAhead(bool validating, PreviewPictures& previews, const QString& folder, const QString& firstName,
                    QSize view);
    ~ValidationAhead();
    ValidationAhead(const ValidationAhead&) = delete;
    ValidationAhead& operator=(const ValidationAhead&) = delete;

private:
    PreviewPictures* previews_;
};
