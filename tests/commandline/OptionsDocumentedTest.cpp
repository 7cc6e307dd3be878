// SPDX-License-Identifier: GPL-3.0-or-later
// --help, the manual page, the README and the shell completion tell of the same options.
#include "batch/CompressorNames.h"
#include "commandline/CommandLine.h"
#include "video/FrameSizeFit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Takes the option names from the parser's own --help text and checks that the manual page, the
// README and the bash completion agree with them. ParserOptions is the reference side of nearly
// every comparison; ManPageOptions and Names read the other side out of the documents. Completed
// runs the completion script in a real bash process, so that check needs bash and the
// bash-completion package. The tests share only these constant paths and read the texts afresh
// each time.
const QString SourceDir = QStringLiteral(FLICKBROOK_SOURCE_DIR);
const QString ManPage = QStringLiteral("data/flickbrook.1");
const QString Completion = QStringLiteral("data/flickbrook.bash");
const QString BashCompletion = QStringLiteral("/usr/share/bash-completion/bash_completion");

// A file that cannot be opened marks the test as failed but does not stop it: reading then yields
// an empty text, and the caller goes on with that.
QString SourceText(const QString& relative) {
    QFile file(SourceDir + '/' + relative);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << relative.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Every option the parser knows, as its help lists them: "-h", "--help", "--make-movie", ...
QStringList ParserOptions() {
    // The help comes from the parser in this process; the program itself is not started. The first
    // word stands for the program name, as in argv.
    const QString help = ReadCommandLine({QStringLiteral("flickbrook"), QStringLiteral("--help")}, QDir::tempPath()).output;
    QStringList options;
    bool inOptions = false;
    for (const QString& line : help.split('\n')) {
        if (line == QStringLiteral("Options:")) inOptions = true;
        // A blank line closes the section, so lines starting with "  -" in a later block are not
        // taken for options.
        if (line.isEmpty()) inOptions = false;
        // An option's own line starts in the second column; its description's lines further in.
        if (!inOptions || !line.startsWith(QStringLiteral("  -"))) continue;
        // Cuts a line such as "  -h, --help  Shows this" at the first double space, leaving "-h,
        // --help", which splits into two names. The cut at a single space then drops a value's
        // placeholder: "--fps <n>" becomes "--fps".
        for (const QString& name : line.trimmed().section(QStringLiteral("  "), 0, 0).split(QStringLiteral(", ")))
            options << name.section(' ', 0, 0);
    }
    return options;
}

// The manual page as man shows it: "\-" is a plain hyphen there.
QString ManPageText() { return SourceText(ManPage).replace(QStringLiteral("\\-"), QStringLiteral("-")); }

// Finds the option as a whole word: "--fps" is not found inside "--fps-limit" or "x--fps". The
// lookarounds treat the hyphen as part of a word, which \b would not do.
bool Names(const QString& text, const QString& option) {
    const QRegularExpression word(QStringLiteral("(?<![\\w-])") + QRegularExpression::escape(option) +
                                  QStringLiteral("(?![\\w-])"));
    return word.match(text).hasMatch();
}

// The options the manual page describes: the words that open an entry of its OPTIONS section.
QStringList ManPageOptions() {
    const QString page = ManPageText();
    const qsizetype start = page.indexOf(QStringLiteral("\n.SH OPTIONS"));
    // Starts one character past the heading found above, since otherwise the search would find
    // that same heading again and the section would be empty.
    const qsizetype end = page.indexOf(QStringLiteral("\n.SH "), start + 1);
    QStringList options;
    bool entryStarts = false;
    for (const QString& line : page.mid(start, end - start).split('\n')) {
        // Tested before the flag is updated below, so only the line right after a .TP counts and
        // options mentioned in a description do not. The line .BR -h ", " --help splits into
        // ".BR", "-h" and "--help"; the macro name goes because it has no leading hyphen.
        if (entryStarts)
            for (const QString& word : line.split(QRegularExpression(QStringLiteral("[ \",]+"))))
                if (word.startsWith('-')) options << word;
        entryStarts = line == QStringLiteral(".TP");
    }
    return options;
}

// Guards ParserOptions itself. If it found nothing, the loop over its result in the next test
// would pass without comparing anything.
TEST(OptionsDocumentedTest, TheHelpListsTheOptionsScriptsRelyOn) {
    const QStringList options = ParserOptions();
    for (const char* option : {"-h", "--help", "-v", "--version", "--make-movie", "--fps", "--quiet"})
        EXPECT_TRUE(options.contains(QLatin1String(option))) << option << " in " << options.join(' ').toStdString();
}

TEST(OptionsDocumentedTest, EveryOptionOfTheParserIsInTheManualPageAndTheReadme) {
    const QString page = ManPageText();
    const QStringList described = ManPageOptions();
    const QString readme = SourceText(QStringLiteral("README.md"));
    for (const QString& option : ParserOptions()) {
        EXPECT_TRUE(described.contains(option))
            << "the manual page " << ManPage.toStdString() << " does not describe " << option.toStdString()
            << ": add an entry for it (.TP, then the option) to its OPTIONS section";
        // The README has to mention the long options only; short ones such as "-h" are required
        // just in the manual page.
        if (option.startsWith(QStringLiteral("--"))) {
            EXPECT_TRUE(Names(readme, option)) << "README.md does not mention " << option.toStdString();
        }
    }
    EXPECT_TRUE(Names(page, QStringLiteral("--make-movie")));
}

TEST(OptionsDocumentedTest, TheManualPageDescribesNoOptionTheProgramLacks) {
    const QStringList options = ParserOptions();
    const QStringList described = ManPageOptions();
    // An empty list would let the loop below pass with nothing compared, so the test stops here.
    ASSERT_FALSE(described.isEmpty());
    for (const QString& option : described)
        EXPECT_TRUE(options.contains(option))
            << "the manual page " << ManPage.toStdString() << " describes " << option.toStdString()
            << ", which the program's --help does not list";
}

TEST(OptionsDocumentedTest, TheManualPageTellsTheExitStatusesFilesAndTheScheduledJob) {
    const QString page = ManPageText();
    for (const char* part : {".SH EXIT STATUS", ".SH FILES", ".SH EXAMPLES", "Flickbrook.ini", "tmp_flickbrook.bmp",
                             "crontab"})
        EXPECT_TRUE(page.contains(QLatin1String(part))) << part;
    // Looks for the entry's exact source lines, for example .TP followed by .B 3 on a line of its
    // own. A plain "3" elsewhere in the page does not count.
    for (const char* status : {"0", "1", "2", "3", "4"})
        EXPECT_TRUE(page.contains(QStringLiteral(".TP\n.B %1\n").arg(QLatin1String(status)))) << "exit status " << status;
}

// What bash completes for a command line whose last word is being typed.
QStringList Completed(const QStringList& words) {
    QStringList quoted;
    // Each word goes into the script in single quotes, so it must not contain one itself. An empty
    // word becomes '' and stays an element of its own: the cursor after a space, with nothing
    // typed yet.
    for (const QString& word : words) quoted << '\'' + word + '\'';
    // Sets the variables bash would set before calling a completion function, then passes the
    // command, the current word and the previous word. For "--size" and an empty word COMP_WORDS
    // has three elements and COMP_CWORD is 2, so the previous word is "--size". Exit status 9
    // tells that one of the two scripts could not be sourced.
    const QString script =
        QStringLiteral("source '%1' && source '%2' || exit 9\n"
                       "COMP_WORDS=('%3' %4); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                       "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}\n"
                       "_flickbrook '%3' \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                       "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
            .arg(BashCompletion, SourceDir + '/' + Completion, QStringLiteral(FLICKBROOK_PROGRAM), quoted.join(' '));
    QProcess bash;
    bash.setWorkingDirectory(QDir::tempPath());
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    EXPECT_TRUE(bash.waitForFinished(30000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    // With no completions printf still prints one blank line; skipping empty parts turns that into
    // an empty list.
    QStringList lines = QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// Works on its own copy, and sorts as Completed does, so that the order in which bash offers the
// words does not matter.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

TEST(OptionsDocumentedTest, BashCompletesTheOptionsTheCompressorsAndTheSizes) {
    if (!QFile::exists(BashCompletion)) GTEST_FAIL() << "bash-completion is not installed (scripts/install-deps.sh)";
    QStringList longOptions;
    for (const QString& option : ParserOptions())
        if (option.startsWith(QStringLiteral("--"))) longOptions << option;
    EXPECT_EQ(Completed({QStringLiteral("--")}), Sorted(longOptions));
    EXPECT_EQ(Completed({QStringLiteral("--sm")}), QStringList{QStringLiteral("--smooth-flicker")});

    // The empty second word filters nothing out, so the whole list of compressors has to come
    // back.
    EXPECT_EQ(Completed({QStringLiteral("--compressor"), QString()}), Sorted(AvailableCompressorNames()))
        << Completion.toStdString() << " offers other compressors than the program has";
    QStringList sizes;
    for (FrameSizeFit fit : vfw::ScalingFits())
        sizes << QStringLiteral("%1x%2").arg(vfw::FitBox(fit).width).arg(vfw::FitBox(fit).height);
    EXPECT_EQ(Completed({QStringLiteral("--size"), QString()}), Sorted(sizes))
        << Completion.toStdString() << " offers other frame sizes than the program has";
    EXPECT_EQ(Completed({QStringLiteral("--fps"), QString()}), QStringList{}) << "a number is the user's to type";
}
} // namespace
