// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

// The list's indexes are 16-bit signed: a load lists at most this many pictures of a folder.
constexpr int MaxListPictures = 32767;

// The full path of the listing's name `name` in `folder` when a load takes it as a candidate;
// empty otherwise.
QString CandidatePath(const QString& folder, const QString& name);

// The candidates a list load takes from a folder, one at a time: the names of the one shared
// directory listing (ordinary files, natural order) that end in ".jpg" in any letter case, as full
// paths. Each call of the listing runs through `runStep`, the caller's error rule, which says
// whether it succeeded; a listing that cannot be started or continued ends the candidates instead
// of repeating a name. The name last returned by the listing is kept in `dirEntry`.
class ListCandidates {
public:
    using StepRunner = std::function<bool(const std::function<void()>&)>;

    ListCandidates(QString& dirEntry, StepRunner runStep);

    // Starts the listing of `folder` in place of any other.
    void Start(const QString& folder);
    // The next candidate's full path; empty when the listing has no more.
    QString Next();

private:
    void Advance();

    QString& dirEntry_;
    StepRunner runStep_;
    QString folder_;
    bool advance_ = false; // the current name was handed out; the listing moves on at the next call
};
