// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/RiffWalker.h"

#include <cstring>
#include <fstream>

namespace {

// Walks the chunk tree of an AVI file and records its headers, frames and indexes in an AviLayout.
// ReadAviLayout clears the layout and starts a Walker, which steps through the top-level RIFFs,
// recurses into their LISTs and decodes the leaf chunks it knows. A failure travels up as false
// with a text in `error`, and the layout keeps what was gathered until then. Numbers in the file
// are little-endian and recorded chunk positions count from the start of the file, so
// ReadChunkData can later fetch a chunk's bytes directly.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Keeps all four bytes, so tags shorter than that compare with their trailing space, as in "AVI ".
std::string Tag(const uint8_t* p) {
    return std::string(reinterpret_cast<const char*>(p), 4);
}

// Holds references only: the stream and the layout must outlive it.
class Walker {
public:
    Walker(std::ifstream& in, AviLayout& layout) : in_(in), layout_(layout) {}

    bool Walk(int64_t fileSize, std::string& error) {
        int64_t pos = 0;
        // Twelve bytes are the tag, the size and the type. A shorter remainder ends the loop and
        // is reported below as trailing bytes.
        while (pos + 12 <= fileSize) {
            uint8_t head[12];
            if (!ReadAt(pos, head, 12)) return Fail(error, "cannot read RIFF header");
            if (Tag(head) != "RIFF") return Fail(error, "top-level chunk is " + Tag(head) + ", not RIFF");
            // The size leaves out the first 8 bytes but includes the type. With size 100 at
            // position 0, the chunks lie from 12 to 108.
            const int64_t size = U32(head + 4);
            const std::string type = Tag(head + 8);
            if (pos + 8 + size > fileSize)
                return Fail(error, "RIFF " + type + " runs past the end of the file");
            layout_.riffTypes.push_back(type);
            if (!WalkList(pos + 12, pos + 8 + size, type, error)) return false;
            // Chunks are padded to an even length and the size doesn't count the pad byte: size
            // 101 advances by 110. The last RIFF needs its pad byte too, or `pos` ends up beyond
            // the file size.
            pos += 8 + size + (size & 1);
        }
        if (pos != fileSize) return Fail(error, "trailing bytes after the last RIFF");
        // An empty file skips the loop and is caught here. Later RIFFs may have another type,
        // which is recorded but not checked.
        if (layout_.riffTypes.empty() || layout_.riffTypes.front() != "AVI ")
            return Fail(error, "not an AVI");
        return true;
    }

private:
    bool Fail(std::string& error, const std::string& text) {
        error = text;
        return false;
    }
    bool ReadAt(int64_t pos, uint8_t* to, size_t n) {
        // A read that ran into the end leaves the stream failed, and without this each later read
        // would fail as well.
        in_.clear();
        in_.seekg(pos);
        in_.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in_.gcount()) == n;
    }
    // Gives an empty vector when the read fails, which the minimum lengths in Chunk and
    // StandardIndex turn into "short" errors. WalkList has already checked the size against the
    // enclosing list, so the allocation can't exceed the file.
    std::vector<uint8_t> Data(int64_t pos, uint32_t size) {
        std::vector<uint8_t> data(size);
        if (size != 0 && !ReadAt(pos, data.data(), size)) data.clear();
        return data;
    }

    bool WalkList(int64_t pos, int64_t end, const std::string& listType, std::string& error) {
        while (pos + 8 <= end) {
            uint8_t head[8];
            if (!ReadAt(pos, head, 8)) return Fail(error, "cannot read chunk header");
            const std::string id = Tag(head);
            const uint32_t size = U32(head + 4);
            const int64_t data = pos + 8;
            // Checked in 64 bits before anything is read, so a huge size can't wrap round and
            // pass.
            if (data + size > end) return Fail(error, "chunk " + id + " runs past its list");
            if (id == "LIST") {
                uint8_t type[4];
                if (size < 4 || !ReadAt(data, type, 4)) return Fail(error, "bad LIST");
                // The position is that of the "movi" tag, 8 bytes after the start of the LIST. It
                // is stored before the descent so that frames found inside can refer to the latest
                // entry.
                if (Tag(type) == "movi") layout_.movieLists.push_back(data);
                if (!WalkList(data + 4, data + size, Tag(type), error)) return false;
            } else if (!Chunk(id, data, size, listType, error)) {
                return false;
            }
            pos = data + size + (size & 1);
        }
        return true;
    }

    bool Chunk(const std::string& id, int64_t data, uint32_t size, const std::string& listType,
               std::string& error) {
        // In a movi list the ids name streams, so apart from ix indexes and JUNK padding each
        // chunk is taken as a frame, empty ones included.
        if (listType == "movi") {
            if (id.substr(0, 2) == "ix") return StandardIndex(data, size, error);
            if (id != "JUNK") layout_.frames.push_back({id, size, data, layout_.movieLists.size() - 1});
            return true;
        }
        if (id == "avih") {
            std::vector<uint8_t> d = Data(data, size);
            if (d.size() < 56) return Fail(error, "short avih");
            AviMainHeader& h = layout_.mainHeader;
            h.microSecPerFrame = U32(&d[0]);
            h.flags = U32(&d[12]);
            h.totalFrames = U32(&d[16]);
            h.streams = U32(&d[24]);
            h.suggestedBufferSize = U32(&d[28]);
            h.width = U32(&d[32]);
            h.height = U32(&d[36]);
        } else if (id == "strh") {
            std::vector<uint8_t> d = Data(data, size);
            if (d.size() < 56) return Fail(error, "short strh");
            AviStreamHeader h;
            h.type = Tag(&d[0]);
            h.handler = Tag(&d[4]);
            // The same four bytes as `handler`, as a number, for comparing with a compressor's
            // code.
            h.handlerCode = U32(&d[4]);
            h.scale = U32(&d[20]);
            h.rate = U32(&d[24]);
            h.start = U32(&d[28]);
            h.length = U32(&d[32]);
            h.suggestedBufferSize = U32(&d[36]);
            // The frame rectangle is four signed 16-bit values at 48 to 55, the last bytes covered
            // by the length check.
            for (int i = 0; i < 4; ++i)
                h.frame[i] = static_cast<int16_t>(U16(&d[48 + 2 * i]));
            layout_.streamHeaders.push_back(h);
        } else if (id == "strf") {
            std::vector<uint8_t> d = Data(data, size);
            if (d.size() < 40) return Fail(error, "short strf");
            AviBitmapFormat f;
            f.size = U32(&d[0]);
            f.width = static_cast<int32_t>(U32(&d[4]));
            // The height is signed: in a bitmap header a negative one means the top row comes
            // first.
            f.height = static_cast<int32_t>(U32(&d[8]));
            f.bitCount = U16(&d[14]);
            f.compression = U32(&d[16]);
            f.sizeImage = U32(&d[20]);
            f.clrUsed = U32(&d[32]);
            // The whole chunk is kept, so anything after the 40-byte header remains available.
            f.bytes = d;
            layout_.streamFormats.push_back(f);
        } else if (id == "strn") {
            std::vector<uint8_t> d = Data(data, size);
            layout_.streamNames.emplace_back(reinterpret_cast<const char*>(d.data()),
                                             strnlen(reinterpret_cast<const char*>(d.data()), d.size()));
        } else if (id == "indx") {
            layout_.hasSuperIndex = true;
            std::vector<uint8_t> d = Data(data, size);
            if (d.size() < 24) return Fail(error, "short indx");
            const uint32_t inUse = U32(&d[4]);
            // Widened first because 32 bits would wrap: a count of 0x10000000 times 16 would come
            // out as 0 and pass.
            if (24 + static_cast<size_t>(inUse) * 16 > d.size())
                return Fail(error, "indx entries beyond the chunk");
            for (uint32_t i = 0; i < inUse; ++i) {
                const uint8_t* e = &d[24 + 16 * i];
                // The 64-bit position is stored low half first, followed by two 32-bit values.
                layout_.superIndex.push_back(
                    {U32(e) | (static_cast<uint64_t>(U32(e + 4)) << 32), U32(e + 8), U32(e + 12)});
            }
        } else if (id == "dmlh") {
            std::vector<uint8_t> d = Data(data, size);
            if (d.size() >= 4) layout_.odmlTotalFrames = U32(&d[0]);
        } else if (id == "idx1") {
            std::vector<uint8_t> d = Data(data, size);
            // Entries are 16 bytes each and an incomplete one at the end is ignored: 40 bytes give
            // two entries.
            for (size_t i = 0; i + 16 <= d.size(); i += 16)
                layout_.index.push_back({Tag(&d[i]), U32(&d[i + 4]), U32(&d[i + 8]), U32(&d[i + 12])});
        }
        return true;
    }

    bool StandardIndex(int64_t data, uint32_t size, std::string& error) {
        std::vector<uint8_t> d = Data(data, size);
        if (d.size() < 24) return Fail(error, "short ix chunk");
        AviStandardIndex index;
        // Points at the chunk's header, whereas the frames' positions point at their data.
        index.chunkOffset = data - 8;
        // Entry offsets count from this base. They are stored as read, so a user of the index has
        // to add it.
        index.baseOffset = U32(&d[12]) | (static_cast<uint64_t>(U32(&d[16])) << 32);
        const uint32_t inUse = U32(&d[4]);
        if (24 + static_cast<size_t>(inUse) * 8 > d.size()) return Fail(error, "ix entries beyond the chunk");
        for (uint32_t i = 0; i < inUse; ++i) {
            const uint32_t entrySize = U32(&d[24 + 8 * i + 4]);
            // The top bit marks a frame that is not a key frame and the other 31 hold the size:
            // 0x80000400 is 1024 bytes, not a key frame.
            index.entries.push_back(
                {U32(&d[24 + 8 * i]), entrySize & 0x7FFFFFFF, (entrySize & 0x80000000) == 0});
        }
        layout_.standardIndexes.push_back(index);
        return true;
    }

    std::ifstream& in_;
    AviLayout& layout_;
};

} // namespace

bool ReadAviLayout(const std::string& path, AviLayout& layout, std::string& error) {
    // A layout used before would otherwise keep the earlier file's entries, as the walk appends.
    layout = AviLayout{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    const int64_t size = in.tellg();
    Walker walker(in, layout);
    return walker.Walk(size, error);
}

std::vector<uint8_t> ReadChunkData(const std::string& path, const AviDataChunk& chunk) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data(chunk.size);
    in.seekg(chunk.dataOffset);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A short read gives an empty vector. So does a chunk of size 0, so an empty result alone
    // doesn't mean failure.
    if (static_cast<size_t>(in.gcount()) != data.size()) data.clear();
    return data;
}
