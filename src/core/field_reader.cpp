#include "core/field_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>

#include "core/cp1252.h"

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

}  // namespace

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
