/*
 * Builds small RIFF files in memory, has CutBackToLastWholeChunk work on them on disk and compares
 * the bytes that come back. Chunk and List nest to make a file, Cut does the round trip through a
 * temporary folder, and SizeAt reads the size fields back.
 */
#include "platform/vfw/MovieRepair.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
// The size field leaves out the padding byte: a body of 7 bytes is stored with size 7 but takes 4
// + 4 + 7 + 1 = 16 bytes.
QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray c(id, 4);
    c += QByteArray(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(body.size()), c.data() + 4);
    c += body;
    if (body.size() & 1) c += '\0';
    return c;
}

QByteArray List(const char* type, const QByteArray& body) { return Chunk("LIST", QByteArray(type, 4) + body); }

quint32 SizeAt(const QByteArray& file, qsizetype offset) { return qFromLittleEndian<quint32>(file.constData() + offset); }

QByteArray Cut(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/movie.avi";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    // Closing flushes the bytes to disk before the repair opens the file by its path.
    f.close();
    vfw::CutBackToLastWholeChunk(path.toStdString());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(MovieRepairTest, AFileEndingInsideAFrameEndsAfterItsLastWholeFrame) {
    const QByteArray frames = Chunk("00dc", QByteArray(10, 'a')) + Chunk("00dc", QByteArray(7, 'b'));
    const QByteArray head = List("hdrl", Chunk("avih", QByteArray(56, '\0')));
    // Sizes as a header leaves them before the trailer: placeholders.
    QByteArray movi = List("movi", frames);
    qToLittleEndian<quint32>(0, movi.data() + 4);
    QByteArray whole = QByteArray("RIFF\0\0\0\0AVI ", 12) + head + movi;
    const qsizetype wholeSize = whole.size();
    // The last chunk announces 100 bytes, but only 32 follow its 8-byte header.
    const QByteArray partial = whole + Chunk("00dc", QByteArray(100, 'c')).left(40);

    const QByteArray repaired = Cut(partial);
    ASSERT_EQ(repaired.size(), wholeSize);
    // A RIFF size leaves out the id and the size field itself, 8 bytes together.
    EXPECT_EQ(SizeAt(repaired, 4), wholeSize - 8);
    const qsizetype moviAt = 12 + head.size();
    // The list's size covers its type and both frames: 4 + 18 + 16 = 38.
    EXPECT_EQ(SizeAt(repaired, moviAt + 4), 4 + frames.size());
    EXPECT_EQ(repaired.mid(moviAt + 12), frames);
}

TEST(MovieRepairTest, WholeFilesAndOtherFilesAreLeftAlone) {
    const QByteArray whole = QByteArray("RIFF\x40\0\0\0AVI ", 12) + List("movi", Chunk("00dc", QByteArray(8, 'x')));
    EXPECT_EQ(Cut(whole), whole);
    EXPECT_EQ(Cut("not a movie at all"), QByteArray("not a movie at all"));
    EXPECT_EQ(Cut(QByteArray()), QByteArray());
}
} // namespace
