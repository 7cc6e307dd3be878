// SPDX-License-Identifier: GPL-3.0-or-later
// Movies cut short: the repair keeps the whole frames, indexes them and makes the header say so.
// The fixtures are laid out as the library's muxer writes movies, cut where a full disk can cut.
#include "video/MovieRepair.h"
#include "video/MovieChecks.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// These three helpers store the low byte first whatever the host's byte order, so 0x0102 becomes
// 02 01. Each returns exactly as many bytes as its type holds, which the fixed header offsets
// below depend on.
QByteArray Le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray Le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray Le64(quint64 v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The size field holds the body's length without the pad byte that keeps the next chunk on an even
// offset. A body of 801 bytes is recorded as 801 but takes 8 + 801 + 1 = 810 bytes.
QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray c = QByteArray(id, 4) + Le32(static_cast<quint32>(body.size())) + body;
    if (body.size() & 1) c += '\0';
    return c;
}

// The four-letter type is part of the list's body, so it counts in the size: 10 bytes of content
// give a size of 14.
QByteArray List(const char* type, const QByteArray& body) {
    return Chunk("LIST", QByteArray(type, 4) + body);
}

// Stands in the RIFF and movie list sizes until NextPart fills them in. The part still open at the
// cut keeps it.
constexpr quint32 Placeholder = 0xFFFFFFFF;
// The key frames as the muxer recorded them, for the frames in writing order.
const std::vector<bool> Keys = {true, false, false, true, false, true, false, false};
// Room for one entry per part. NextPart writes entries without checking this bound; the three-part
// case needs three of them.
constexpr int SuperIndexEntries = 4;

// A movie file built up as the muxer writes it: sizes start as placeholders, frames and index
// chunks follow in file order, a finished part gets its sizes.
class MovieFixture {
public:
    // Writes the header of a one-stream, 8 by 8, 24-bit movie at 15 frames per second and leaves
    // the first movie list open for frames. The frame counts stay zero here, so a correct count in
    // a file that never reached NextPart has to come from the repair.
    MovieFixture() {
        QByteArray avih(56, '\0');
        qToLittleEndian<quint32>(66666, avih.data());
        qToLittleEndian<quint32>(0x910, avih.data() + 12); // has an index, interleaved, trust chunk types
        qToLittleEndian<quint32>(1, avih.data() + 24);
        qToLittleEndian<quint32>(8, avih.data() + 32);
        qToLittleEndian<quint32>(8, avih.data() + 36);
        QByteArray strh = QByteArray("vidsDIB ", 8) + QByteArray(48, '\0');
        qToLittleEndian<quint32>(1, strh.data() + 20);
        qToLittleEndian<quint32>(15, strh.data() + 24);
        // Equals the largest frame that the cases write; the test expects the repaired header to
        // hold at least this much.
        qToLittleEndian<quint32>(1000, strh.data() + 36);
        QByteArray strf(40, '\0');
        qToLittleEndian<quint32>(40, strf.data());
        qToLittleEndian<quint32>(8, strf.data() + 4);
        qToLittleEndian<quint32>(8, strf.data() + 8);
        qToLittleEndian<quint16>(1, strf.data() + 12);
        qToLittleEndian<quint16>(24, strf.data() + 14);
        // A 24-byte index header with no entries in use, followed by the empty entries of 16 bytes
        // each: 88 bytes in all.
        const QByteArray superIndex = Le16(4) + QByteArray(2, '\0') + Le32(0) + QByteArray("00dc", 4) +
                                      QByteArray(12 + 16 * SuperIndexEntries, '\0');
        // The super index's place is held by a JUNK chunk in the stream's list, the OpenDML
        // header's by one at the end of the header list.
        const QByteArray strl =
            List("strl", Chunk("strh", strh) + Chunk("strf", strf) + Chunk("JUNK", superIndex));
        // Offset of the JUNK chunk: RIFF header 12, hdrl list header 12, avih 64, strl list header
        // 12, strh 64 and strf 48 make 212. NextPart overwrites bytes at this place, so any change
        // to the chunks before it must be carried over here.
        superIndexAt_ = 12 + 12 + 64 + 12 + 64 + 48;
        // Already has the layout of an odml list's body. NextPart leaves it as JUNK with a zero
        // count, so the odmlTotalFrames that the test checks must come from the repair.
        const QByteArray odml = QByteArray("odmldmlh", 8) + Le32(248) + QByteArray(248, '\0');
        const QByteArray hdrl = List("hdrl", Chunk("avih", avih) + strl + Chunk("JUNK", odml));
        bytes = QByteArray("RIFF", 4) + Le32(Placeholder) + QByteArray("AVI ", 4) + hdrl;
        StartMovieList();
    }

    // Appends a whole frame filled with one letter, 'a' for the first, 'b' for the second, by
    // which the test recognises it later. Keys has eight flags and the lookup is not checked, so a
    // fixture can hold at most eight frames.
    void Frame(int size) {
        // Recorded before the append, while bytes.size() is still the offset of the chunk's
        // header. The size is kept without padding, as the indexes need it.
        partFrames_.push_back({bytes.size(), size, Keys[static_cast<size_t>(frameCount_)]});
        bytes += Chunk("00dc", QByteArray(size, static_cast<char>('a' + frameCount_++ % 26)));
    }
    // A frame whose write stopped after `written` bytes of the chunk.
    void TornFrame(int size, int written) { bytes += Chunk("00dc", QByteArray(size, 'z')).left(written); }

    // Ends the part as the muxer does when the file outgrows it: standard index, idx1 for the
    // first part, the sizes, the super index entry; then the next part's start.
    void NextPart() {
        // Taken before the chunk is appended, because the super index entry further down needs the
        // offset at which it starts.
        const qsizetype ix = bytes.size();
        // 24 bytes of index header: two 32-bit words per entry, index type 1, the entry count, the
        // chunk id, and the movie list's start as the base for the entries' offsets.
        QByteArray body = Le16(2) + QByteArray(1, '\0') + QByteArray(1, '\1') +
                          Le32(static_cast<quint32>(partFrames_.size())) + QByteArray("00dc", 4) +
                          Le64(static_cast<quint64>(movie_)) + Le32(0);
        // Offsets lead to the data, past the 8-byte chunk header, so the first frame of a part
        // gets 4 + 8 = 12. The top bit of the size marks a frame that is not a key frame: 700
        // becomes 0x800002BC.
        for (const Written& f : partFrames_)
            body += Le32(static_cast<quint32>(f.offset + 8 - movie_)) +
                    Le32(static_cast<quint32>(f.size) | (f.key ? 0 : 0x80000000u));
        bytes += Chunk("ix00", body);
        // The list's size runs from its type word to here. It has to be set after ix00, which lies
        // inside the list, and before idx1, which lies outside.
        qToLittleEndian<quint32>(static_cast<quint32>(bytes.size() - movie_), bytes.data() + movie_ - 4);
        if (parts_ == 1) {
            QByteArray idx1;
            // Offsets here lead to the chunk header instead, so the first frame gets 4. The flag
            // is also the other way round: 0x10 marks a key frame.
            for (const Written& f : partFrames_)
                idx1 += QByteArray("00dc", 4) + Le32(f.key ? 0x10 : 0) +
                        Le32(static_cast<quint32>(f.offset - movie_)) + Le32(static_cast<quint32>(f.size));
            bytes += Chunk("idx1", idx1);
            // The total in avih, at 12 + 12 + 8 + 16 = 48, counts the first part alone and is
            // therefore written just once.
            qToLittleEndian<quint32>(static_cast<quint32>(partFrames_.size()),
                                     bytes.data() + 12 + 12 + 8 + 16);
        }
        // Comes after idx1, which belongs to the RIFF chunk. The chunk's own 8-byte header is not
        // counted.
        qToLittleEndian<quint32>(static_cast<quint32>(bytes.size() - partStart_ - 8),
                                 bytes.data() + partStart_ + 4);
        // Past the chunk header and the 24 bytes of index header, each finished part has its own
        // 16 bytes: part 1 at 212 + 32 = 244, part 2 at 260.
        const qsizetype entry = superIndexAt_ + 8 + 24 + 16 * (parts_ - 1);
        // The new id is as long as JUNK, so nothing after it moves. Later parts write the same id
        // again without effect.
        bytes.replace(superIndexAt_, 4, "indx");
        qToLittleEndian<quint32>(static_cast<quint32>(parts_), bytes.data() + superIndexAt_ + 8 + 4);
        // Exactly 16 bytes replace 16, which keeps the offsets already recorded valid. The offset
        // is absolute in the file, the size includes the chunk header, and the duration is in
        // frames.
        bytes.replace(entry, 16,
                      Le64(static_cast<quint64>(ix)) +
                          Le32(static_cast<quint32>(32 + 8 * partFrames_.size())) +
                          Le32(static_cast<quint32>(partFrames_.size())));
        framesBefore_ += static_cast<int>(partFrames_.size());
        // The stream's length, at offset 140, covers all finished parts, unlike the total in avih.
        qToLittleEndian<quint32>(static_cast<quint32>(framesBefore_),
                                 bytes.data() + 12 + 12 + 64 + 12 + 8 + 32);
        // Only now may the list be emptied, since the indexes and counts above are built from it.
        partFrames_.clear();
        partStart_ = bytes.size();
        ++parts_;
        bytes += QByteArray("RIFF", 4) + Le32(Placeholder) + QByteArray("AVIX", 4);
        StartMovieList();
    }

    // Public so that a case can cut the end off directly. That must be its last step, because the
    // offsets kept below are not adjusted.
    QByteArray bytes;

private:
    // A frame of the current part: the absolute offset of its chunk header and the length of its
    // data without padding.
    struct Written {
        qsizetype offset;
        int size;
        bool key;
    };
    void StartMovieList() {
        bytes += QByteArray("LIST", 4) + Le32(Placeholder);
        // Points at the type word, right behind the size field. List size and index offsets both
        // count from here, and NextPart finds the size field 4 bytes before it.
        movie_ = bytes.size();
        bytes += QByteArray("movi", 4);
    }

    qsizetype superIndexAt_ = 0;
    qsizetype movie_ = 0;
    qsizetype partStart_ = 0;
    // Number of the part being written, starting at 1; parts_ - 1 selects its super index entry.
    int parts_ = 1;
    int framesBefore_ = 0;
    // Runs on across parts, unlike partFrames_, so that letters and key flags follow the order of
    // the whole file.
    int frameCount_ = 0;
    std::vector<Written> partFrames_;
};

// Repairs `bytes` as a file; the file's bytes afterwards.
QByteArray Repaired(const QByteArray& bytes, const std::vector<bool>& keys, bool* repaired = nullptr) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/movie.avi";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the data, so the descriptor opened next sees the complete file.
    f.close();
    // Open for reading and writing, because the repair changes the file in place. The descriptor
    // remains the caller's to close.
    const int fd = open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    const bool ok = vfw::RepairCutShortMovie(fd, keys);
    close(fd);
    if (repaired != nullptr) *repaired = ok;
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Goes through a temporary file because the layout reader takes a path. A file it cannot walk is
// reported as a test failure by LayoutOf.
AviLayout LayoutOfBytes(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/walked.avi";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    return LayoutOf(path.toStdString());
}

// One way of cutting a movie and the result expected of its repair. The parts are those left
// afterwards, not those written: a second part without a whole frame is expected to disappear.
struct CutCase {
    const char* name;
    std::function<void(MovieFixture&)> write;
    std::vector<std::string> parts;
    bool openDml; // the file had outgrown its first part before the cut
    uint32_t framesKept;
    uint32_t framesInFirstPart;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class MovieRepairTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(MovieRepairTest, WholeFramesAreKeptIndexedAndCountedInEveryHeader) {
    const CutCase c = GetParam();
    MovieFixture movie;
    c.write(movie);
    bool ok = false;
    const QByteArray repaired = Repaired(movie.bytes, Keys, &ok);
    EXPECT_TRUE(ok);
    const AviLayout layout = LayoutOfBytes(repaired);

    EXPECT_EQ(layout.riffTypes, c.parts);
    // Fatal on a mismatch, because the checks that follow take the number of frames for granted.
    ASSERT_EQ(layout.frames.size(), c.framesKept);
    EXPECT_EQ(IndexMismatch(layout), "");
    // The repair is given all eight flags, but only those of the kept frames may show up: three
    // frames give true, false, false.
    EXPECT_EQ(IndexedKeyFrames(layout), std::vector<bool>(Keys.begin(), Keys.begin() + c.framesKept));
    // IndexMismatch accepts a file without idx1, so its presence and length are checked
    // separately.
    EXPECT_EQ(layout.index.size(), c.framesInFirstPart) << "idx1 covers the first part";
    EXPECT_EQ(layout.mainHeader.totalFrames, c.framesInFirstPart);
    ASSERT_EQ(layout.streamHeaders.size(), 1u);
    // Counts every part, where the main header counts the first alone: 5 against 3 when the second
    // part is cut inside its third frame.
    EXPECT_EQ(layout.streamHeaders[0].length, c.framesKept);
    EXPECT_GE(layout.streamHeaders[0].suggestedBufferSize, 1000u);
    if (c.openDml) {
        EXPECT_TRUE(layout.hasSuperIndex);
        EXPECT_EQ(layout.odmlTotalFrames, c.framesKept);
        // One standard index per remaining part, including the part that was cut before its own
        // was written.
        EXPECT_EQ(layout.standardIndexes.size(), c.parts.size());
    } else {
        EXPECT_FALSE(layout.hasSuperIndex) << "a file of one part stays a plain AVI file";
        EXPECT_TRUE(layout.standardIndexes.empty());
    }
    // What the repair kept is the frames as written.
    for (size_t i = 0; i < layout.frames.size(); ++i)
        EXPECT_EQ(repaired.at(layout.frames[i].dataOffset), static_cast<char>('a' + i % 26)) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Cuts, MovieRepairTest,
                         ::testing::Values(CutCase{"inside_a_frame",
                                                   [](MovieFixture& m) {
                                                       m.Frame(1000);
                                                       m.Frame(700);
                                                       // The odd size puts a pad byte between this frame
                                                       // and the torn one.
                                                       m.Frame(801);
                                                       // The 8-byte header is complete and announces 900
                                                       // bytes, but only 32 of them follow.
                                                       m.TornFrame(900, 40);
                                                   },
                                                   {"AVI "},
                                                   false,
                                                   3,
                                                   3},
                                           CutCase{"inside_a_frame_header",
                                                   [](MovieFixture& m) {
                                                       m.Frame(1000);
                                                       m.Frame(700);
                                                       // Leaves the id and a single byte of the size field.
                                                       m.TornFrame(900, 5);
                                                   },
                                                   {"AVI "},
                                                   false,
                                                   2,
                                                   2},
                                           CutCase{"after_a_whole_frame_before_the_index",
                                                   [](MovieFixture& m) {
                                                       // Every chunk is complete; what is missing is the
                                                       // index and the real sizes.
                                                       for (int size : {1000, 700, 10, 20})
                                                           m.Frame(size);
                                                   },
                                                   {"AVI "},
                                                   false,
                                                   4,
                                                   4},
                                           CutCase{"before_the_first_frame",
                                                   [](MovieFixture& m) { m.TornFrame(900, 300); },
                                                   {"AVI "},
                                                   false,
                                                   0,
                                                   0},
                                           CutCase{"inside_a_frame_of_the_second_part",
                                                   [](MovieFixture& m) {
                                                       for (int size : {1000, 700, 30})
                                                           m.Frame(size);
                                                       // From here the first part has its indexes and
                                                       // sizes, and only the second is left open.
                                                       m.NextPart();
                                                       m.Frame(500);
                                                       m.Frame(501);
                                                       m.TornFrame(900, 100);
                                                   },
                                                   {"AVI ", "AVIX"},
                                                   true,
                                                   5,
                                                   3},
                                           CutCase{"at_the_start_of_the_second_part",
                                                   [](MovieFixture& m) {
                                                       for (int size : {1000, 700, 30})
                                                           m.Frame(size);
                                                       // The second part consists of nothing but its 24
                                                       // bytes of RIFF and movie list headers. The super
                                                       // index is already in use, so the file still counts
                                                       // as OpenDML with one part left.
                                                       m.NextPart();
                                                   },
                                                   {"AVI "},
                                                   true,
                                                   3,
                                                   3},
                                           CutCase{"inside_the_second_parts_header",
                                                   [](MovieFixture& m) {
                                                       for (int size : {1000, 700, 30})
                                                           m.Frame(size);
                                                       m.NextPart();
                                                       // 14 of those 24 bytes remain, which ends the file
                                                       // two letters into the LIST id.
                                                       m.bytes.chop(10);
                                                   },
                                                   {"AVI "},
                                                   true,
                                                   3,
                                                   3},
                                           CutCase{"inside_a_frame_of_the_third_part",
                                                   [](MovieFixture& m) {
                                                       m.Frame(1000);
                                                       m.Frame(700);
                                                       m.NextPart();
                                                       m.Frame(300);
                                                       m.Frame(301);
                                                       // Two super index entries are now in use, so the
                                                       // part cut below needs the third.
                                                       m.NextPart();
                                                       m.Frame(1000);
                                                       m.Frame(11);
                                                       // Of the 50 bytes announced, 41 are there: a nearly
                                                       // complete frame must be dropped too.
                                                       m.TornFrame(50, 49);
                                                   },
                                                   {"AVI ", "AVIX", "AVIX"},
                                                   true,
                                                   6,
                                                   2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovieRepair, FilesOfAnotherLayoutAreLeftAlone) {
    // The RIFF size claims 64 bytes where 32 follow, so the file looks cut short, but it has no
    // header list. The explicit length is needed because the literal contains zero bytes.
    const QByteArray noHeader =
        QByteArray("RIFF\x40\0\0\0AVI ", 12) + List("movi", Chunk("00dc", QByteArray(8, 'x')));
    for (const QByteArray& bytes : {noHeader, QByteArray("not a movie at all"), QByteArray()}) {
        // Starts as true, so that the false expected below can only come from the repair.
        bool ok = true;
        EXPECT_EQ(Repaired(bytes, {}, &ok), bytes);
        EXPECT_FALSE(ok);
    }
}

} // namespace
