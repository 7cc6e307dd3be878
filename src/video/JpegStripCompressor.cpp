// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/JpegStripCompressor.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace vfw {

namespace {

// libjpeg reports a failure by calling error_exit, which must not return: it jumps back to the
// call that met it. The functions that set the jump point hold nothing that needs destroying.
struct ErrorManager {
    // Must stay the first member: libjpeg knows only this part, and JumpOut casts its address back
    // to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr common) {
    std::longjmp(reinterpret_cast<ErrorManager*>(common->err)->jump, 1);
}

// Takes the place of libjpeg's own message output, which would print to stderr.
void Silent(j_common_ptr) {}

// Compressed bytes straight into a vector that grows as needed and keeps its size between frames.
struct VectorDestination {
    // First for the same reason as in ErrorManager: DestinationOf casts c->dest back.
    jpeg_destination_mgr manager;
    std::vector<uint8_t>* bytes;
};

VectorDestination& DestinationOf(j_compress_ptr c) {
    return *reinterpret_cast<VectorDestination*>(c->dest);
}

// Offers the vector's whole capacity, at least 65536 bytes, so that room gained for one strip
// serves the next. Until EndBytes trims it, size() counts free room too.
void StartBytes(j_compress_ptr c) {
    std::vector<uint8_t>& bytes = *DestinationOf(c).bytes;
    bytes.resize(std::max<size_t>(bytes.capacity(), 1 << 16));
    c->dest->next_output_byte = bytes.data();
    c->dest->free_in_buffer = bytes.size();
}

// libjpeg calls this with the buffer full, so all of size() is used: 65536 bytes become 131072 and
// writing goes on at byte 65536. Growing may move the bytes, so the pointer is set anew.
boolean MoreBytes(j_compress_ptr c) {
    std::vector<uint8_t>& bytes = *DestinationOf(c).bytes;
    const size_t used = bytes.size();
    bytes.resize(used * 2);
    c->dest->next_output_byte = bytes.data() + used;
    c->dest->free_in_buffer = bytes.size() - used;
    return TRUE;
}

void EndBytes(j_compress_ptr c) {
    std::vector<uint8_t>& bytes = *DestinationOf(c).bytes;
    // Cuts off the unused tail: 65536 bytes with 60000 free leave a JPEG of 5536.
    bytes.resize(bytes.size() - c->dest->free_in_buffer);
}

void SetTable(JHUFF_TBL* target, const HuffmanTable& table) {
    std::memcpy(target->bits, table.bits.data(), sizeof target->bits);
    std::memcpy(target->huffval, table.symbols.data(), sizeof target->huffval);
    // libjpeg leaves a table marked as sent out of the file; the new contents have to be written.
    target->sent_table = FALSE;
}

// The coefficients of a block in the order a scan codes them.
constexpr int ZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                            12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                            35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                            58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The number of bits the magnitude needs: 0 gives 0, 1 gives 1, and both 5 and -5 give 3.
int Category(int value) {
    return value == 0 ? 0 : std::bit_width(static_cast<unsigned>(value < 0 ? -value : value));
}

// The symbols one block is coded with, as a baseline scan codes it.
void CountBlock(const JCOEF* block, int& lastDc, std::array<int64_t, 256>& dc, std::array<int64_t, 256>& ac) {
    // DC values are coded as the difference from the same component's previous block: 7 after 10
    // is -3, category 2.
    ++dc[static_cast<size_t>(Category(block[0] - lastDc))];
    lastDc = block[0];
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        const int value = block[ZigZag[k]];
        if (value == 0) {
            ++run;
            continue;
        }
        // A symbol has four bits for the run, so each 16 zeros beyond that take a 0xF0 of their
        // own. 35 zeros before a 5 count two 0xF0, then 0x33: run 3, category 3.
        for (; run > 15; run -= 16)
            ++ac[0xF0];
        ++ac[static_cast<size_t>((run << 4) + Category(value))];
        run = 0;
    }
    // Zeros up to the end of the block cost one end-of-block symbol, however many they are; a
    // block whose last coefficient is not zero has none.
    if (run > 0) ++ac[0x00];
}

} // namespace

JpegHuffmanSet OptimalTables(const HuffmanCounts& counts) {
    JpegHuffmanSet set;
    for (int t = 0; t < 2; ++t) {
        set.dc[t] = OptimalTable(counts.dc[static_cast<size_t>(t)], true);
        set.ac[t] = OptimalTable(counts.ac[static_cast<size_t>(t)], false);
    }
    return set;
}

struct JpegStripCompressor::State {
    ErrorManager error{};
    VectorDestination destination{};
    jpeg_compress_struct compress{};
    jpeg_decompress_struct decompress{};
    // Each flag is set once its struct has been created, and tells the destructor what to destroy
    // and the other methods what they may use.
    bool compressing = false;
    bool decompressing = false;
};

JpegStripCompressor::JpegStripCompressor() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.compress.err = jpeg_std_error(&s.error.manager);
    // Both structs share one error manager and so one jump point, which each method sets again
    // before it calls libjpeg.
    s.decompress.err = &s.error.manager;
    s.error.manager.error_exit = JumpOut;
    s.error.manager.output_message = Silent;
    // A failure while creating either struct lands here. The object still exists, but Compress
    // then returns false.
    if (setjmp(s.error.jump) != 0) return;
    jpeg_create_compress(&s.compress);
    s.compressing = true;
    jpeg_create_decompress(&s.decompress);
    s.decompressing = true;
    s.destination.manager.init_destination = StartBytes;
    s.destination.manager.empty_output_buffer = MoreBytes;
    s.destination.manager.term_destination = EndBytes;
    // The address of the member stays right because the object can be neither copied nor moved.
    s.destination.bytes = &bytes_;
}

JpegStripCompressor::~JpegStripCompressor() {
    if (state_->compressing) jpeg_destroy_compress(&state_->compress);
    if (state_->decompressing) jpeg_destroy_decompress(&state_->decompress);
}

bool JpegStripCompressor::Compress(const uint8_t* rows, ptrdiff_t stride, int width, int height, int quality,
                                   const std::optional<JpegHuffmanSet>& tables) {
    State& s = *state_;
    if (!s.compressing || !s.decompressing || width <= 0 || height <= 0) return false;
    rowPointers_.resize(static_cast<size_t>(height));
    // libjpeg gets its rows from the top down whatever the stride's sign: at a stride of -300, row
    // 2 starts 600 bytes before `rows`.
    for (int y = 0; y < height; ++y)
        rowPointers_[static_cast<size_t>(y)] = rows + y * stride;
    jpeg_compress_struct& c = s.compress;
    // Set in every call, as a jump point dies with the function that set it. Aborting keeps the
    // compressor usable for the next strip, but Bytes() has not been trimmed and holds no finished
    // JPEG.
    if (setjmp(s.error.jump) != 0) {
        jpeg_abort_compress(&c);
        return false;
    }
    c.dest = &s.destination.manager;
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    // Set before jpeg_set_defaults, which chooses the file's colour space from it.
    c.in_color_space = JCS_EXT_BGR;
    // The defaults are baseline 4:2:0 with the standard Huffman tables.
    jpeg_set_defaults(&c);
    // TRUE holds the table entries to 255, the most a baseline JPEG allows.
    jpeg_set_quality(&c, quality, TRUE);
    // The colours quantised as finely as the brightness: the standard chroma table is so coarse
    // that the colours, not the brightness, took most of the error in RGB.
    c.comp_info[1].quant_tbl_no = 0;
    c.comp_info[2].quant_tbl_no = 0;
    c.dct_method = JDCT_ISLOW;
    // Only after jpeg_set_defaults, which sees to it that the tables SetTable copies into exist.
    if (tables) {
        for (int t = 0; t < 2; ++t) {
            SetTable(c.dc_huff_tbl_ptrs[t], tables->dc[t]);
            SetTable(c.ac_huff_tbl_ptrs[t], tables->ac[t]);
        }
    }
    // TRUE writes all tables, so every strip is a complete JPEG that CountSymbols can read by
    // itself. StartBytes runs in here.
    jpeg_start_compress(&c, TRUE);
    jpeg_write_scanlines(&c, const_cast<JSAMPARRAY>(reinterpret_cast<const JSAMPLE* const*>(rowPointers_.data())),
                         static_cast<JDIMENSION>(height));
    // Writes out what is left and calls EndBytes, which gives bytes_ its final size.
    jpeg_finish_compress(&c);
    return true;
}

// Reads the strip in bytes_ back and replays its scan block by block. The counts are added to
// those already there, so one HuffmanCounts can gather several strips; after a failure it may hold
// part of one.
bool JpegStripCompressor::CountSymbols(HuffmanCounts& counts) {
    State& s = *state_;
    if (!s.decompressing || bytes_.empty()) return false;
    jpeg_decompress_struct& d = s.decompress;
    if (setjmp(s.error.jump) != 0) {
        jpeg_abort_decompress(&d);
        return false;
    }
    jpeg_mem_src(&d, bytes_.data(), static_cast<unsigned long>(bytes_.size()));
    jpeg_read_header(&d, TRUE);
    // Undoes only the entropy coding: these are the quantised coefficients themselves, with no
    // inverse DCT and no rounding.
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&d);
    // One DC prediction per component, 0 at the start of the scan.
    int lastDc[MAX_COMPONENTS] = {};
    const int components = std::min(d.num_components, MAX_COMPONENTS);
    // Rounded up, so a partly filled MCU at the right edge counts: at 4:2:0 an MCU is 16 pixels
    // wide, and 100 pixels take 7.
    const JDIMENSION mcusAcross = (d.image_width + 8 * d.max_h_samp_factor - 1) / (8 * d.max_h_samp_factor);
    // In the order the scan codes them: MCU by MCU, and in each the blocks of each component in turn.
    for (JDIMENSION mcuRow = 0; mcuRow < d.total_iMCU_rows; ++mcuRow) {
        JBLOCKARRAY rows[MAX_COMPONENTS] = {};
        for (int ci = 0; ci < components; ++ci) {
            const jpeg_component_info& comp = d.comp_info[ci];
            rows[ci] = d.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&d), coefficients[ci],
                                                 mcuRow * static_cast<JDIMENSION>(comp.v_samp_factor),
                                                 static_cast<JDIMENSION>(comp.v_samp_factor), FALSE);
        }
        for (JDIMENSION mcu = 0; mcu < mcusAcross; ++mcu)
            for (int ci = 0; ci < components; ++ci) {
                const jpeg_component_info& comp = d.comp_info[ci];
                // Luma uses table 0; the two chroma components share table 1.
                const size_t table = comp.dc_tbl_no == 0 ? 0 : 1;
                // At 4:2:0 this visits four luma blocks, the upper two first, then one of each
                // chroma. Another order would change the DC differences and so the counts.
                for (int v = 0; v < comp.v_samp_factor; ++v)
                    for (int h = 0; h < comp.h_samp_factor; ++h)
                        CountBlock(rows[ci][v][mcu * static_cast<JDIMENSION>(comp.h_samp_factor) + static_cast<JDIMENSION>(h)],
                                   lastDc[ci], counts.dc[table], counts.ac[table]);
            }
    }
    // Ends this reading so that the decompressor can take the next strip.
    jpeg_finish_decompress(&d);
    return true;
}

} // namespace vfw
