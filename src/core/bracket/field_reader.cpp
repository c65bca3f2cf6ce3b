#include "core/bracket/field_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/bracket/cp1252.h"

namespace pelmora {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isFieldEnd(char c) {
    return c == ',' || c == '\r' || c == '\n';
}

// Where an unquoted field ends, and whether a byte of it needs converting.
struct FieldEnd {
    std::size_t pos;  // the first comma, CR or LF from the start, or the size
    bool highBytes;   // a byte from 0x80 up stands before it
};

// Finds the end of a field that starts at `pos`. Fields are short and almost always
// plain ASCII, so the search takes sixteen bytes at a time where the processor allows
// it and notes high bytes on the way; the last few bytes of the file go one by one.
FieldEnd findFieldEnd(std::string_view bytes, std::size_t pos) {
    const std::size_t size = bytes.size();
    bool high = false;
#if defined(__SSE2__)
    constexpr std::size_t kChunk = 16;
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (size - pos >= kChunk) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + pos));
        const __m128i ends =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, comma), _mm_cmpeq_epi8(chunk, cr)),
                         _mm_cmpeq_epi8(chunk, lf));
        const auto endBits = static_cast<unsigned>(_mm_movemask_epi8(ends));
        const auto highBits = static_cast<unsigned>(_mm_movemask_epi8(chunk));
        if (endBits != 0) {
            const int at = std::countr_zero(endBits);
            high = high || (highBits & ((1u << at) - 1)) != 0;
            return {pos + static_cast<std::size_t>(at), high};
        }
        high = high || highBits != 0;
        pos += kChunk;
    }
#endif
    while (pos < size && !isFieldEnd(bytes[pos])) {
        high = high || static_cast<unsigned char>(bytes[pos]) >= 0x80;
        ++pos;
    }
    return {pos, high};
}

// The bytes of one block of plain-file reading, as bits: bit i for the block's byte i.
struct PlainBits {
    std::uint64_t lf = 0;
    std::uint64_t cr = 0;
    std::uint64_t other = 0;  // a comma, double quote, tab or byte from 0x80 up
};

constexpr std::size_t kPlainBlock = 64;

// Classifies the `size` bytes (64 at most) at `block`.
PlainBits classifyPlain(const char* block, std::size_t size) {
    PlainBits bits;
#if defined(__SSE2__)
    // A short last block is copied after zeros, which are none of the bytes looked for.
    alignas(16) char padded[kPlainBlock] = {};
    if (size < kPlainBlock) {
        std::memcpy(padded, block, size);
        block = padded;
    }
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i tab = _mm_set1_epi8('\t');
    for (std::size_t i = 0; i < kPlainBlock; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
        const auto mask = [](__m128i m) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
        };
        bits.lf |= mask(_mm_cmpeq_epi8(c, lf)) << i;
        bits.cr |= mask(_mm_cmpeq_epi8(c, cr)) << i;
        const __m128i other =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, comma), _mm_cmpeq_epi8(c, quote)),
                         _mm_cmpeq_epi8(c, tab));
        bits.other |= (mask(other) | mask(c)) << i;  // mask(c): the bytes from 0x80 up
    }
#else
    for (std::size_t i = 0; i < size; ++i) {
        const char c = block[i];
        bits.lf |= static_cast<std::uint64_t>(c == '\n') << i;
        bits.cr |= static_cast<std::uint64_t>(c == '\r') << i;
        const bool other =
            c == ',' || c == '"' || c == '\t' || static_cast<unsigned char>(c) >= 0x80;
        bits.other |= static_cast<std::uint64_t>(other) << i;
    }
#endif
    return bits;
}

}  // namespace

int plainFieldViews(std::string_view bytes, std::span<std::string_view> out) {
    const std::size_t size = bytes.size();
    const char* data = bytes.data();
    std::size_t count = 0;
    std::size_t start = 0;  // where the field being read begins
    // The field [start, end) as it stands, unless a blank begins or ends it.
    const auto take = [&](std::size_t end) {
        if (end > start && (data[start] == ' ' || data[end - 1] == ' ')) {
            return false;
        }
        out[count++] = bytes.substr(start, end - start);
        return true;
    };
    for (std::size_t block = 0; block < size && count < out.size(); block += kPlainBlock) {
        const std::size_t n = std::min(kPlainBlock, size - block);
        const PlainBits bits = classifyPlain(data + block, n);
        if (bits.other != 0) {
            return -1;
        }
        // Every CR has an LF right after it: in this block, or first in the next.
        const std::uint64_t lone = bits.cr & ~(bits.lf >> 1);
        if (lone != 0 &&
            (lone != std::uint64_t{1} << (n - 1) || block + n >= size || data[block + n] != '\n')) {
            return -1;
        }
        for (std::uint64_t lf = bits.lf; lf != 0 && count < out.size(); lf &= lf - 1) {
            const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(lf));
            const std::size_t end = at > start && data[at - 1] == '\r' ? at - 1 : at;
            if (!take(end)) {
                return -1;
            }
            start = at + 1;
        }
    }
    // A last line without a line end.
    if (count < out.size() && start < size && !take(size)) {
        return -1;
    }
    return static_cast<int>(count);
}

std::string FieldReader::next() {
    std::string field;
    next(field);
    return field;
}

void FieldReader::next(std::string& field) {
    const std::string_view view = nextView(field);
    if (view.data() != field.data()) {
        field.assign(view);  // otherwise `field` holds the field already
    }
}

std::string_view FieldReader::nextView(std::string& storage) {
    const std::size_t size = m_bytes.size();
    while (m_pos < size && isBlank(m_bytes[m_pos])) {
        ++m_pos;
    }
    if (m_pos >= size) {
        return {};
    }
    std::string_view raw;
    bool highBytes = true;
    if (m_bytes[m_pos] == '"') {
        const std::size_t start = m_pos + 1;
        std::size_t close = m_bytes.find('"', start);
        if (close == std::string_view::npos) {
            close = size;
        }
        raw = m_bytes.substr(start, close - start);
        // Whatever stands between the closing quote and the next comma or line end.
        m_pos = close < size ? findFieldEnd(m_bytes, close + 1).pos : size;
    } else {
        const std::size_t start = m_pos;
        const FieldEnd end = findFieldEnd(m_bytes, start);
        m_pos = end.pos;
        std::size_t last = m_pos;
        while (last > start && isBlank(m_bytes[last - 1])) {
            --last;
        }
        raw = m_bytes.substr(start, last - start);
        highBytes = end.highBytes;
    }
    // The comma or the line end (CR LF, a lone CR or a lone LF) after the field.
    if (m_pos < size) {
        const char c = m_bytes[m_pos++];
        if (c == '\r' && m_pos < size && m_bytes[m_pos] == '\n') {
            ++m_pos;
        }
    }
    if (!highBytes) {
        return raw;
    }
    storage.clear();
    appendCp1252AsUtf8(storage, raw);
    return storage;
}

}  // namespace pelmora
