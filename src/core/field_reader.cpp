#include "core/field_reader.h"

#include "core/cp1252.h"

namespace pelmora {

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
}  // namespace

void FieldReader::skipLineEnd() {
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\r') {
        ++m_pos;
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') {
            ++m_pos;
        }
    } else if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') {
        ++m_pos;
    }
}

std::string FieldReader::next() {
    const std::size_t size = m_bytes.size();
    while (m_pos < size && isBlank(m_bytes[m_pos])) {
        ++m_pos;
    }
    if (m_pos >= size) {
        return {};
    }
    std::string_view raw;
    if (m_bytes[m_pos] == '"') {
        const std::size_t start = m_pos + 1;
        std::size_t close = m_bytes.find('"', start);
        if (close == std::string_view::npos) {
            close = size;
        }
        raw = m_bytes.substr(start, close - start);
        m_pos = close < size ? close + 1 : size;
        // Whatever stands between the closing quote and the next comma or line end.
        while (m_pos < size && m_bytes[m_pos] != ',' && !isLineEnd(m_bytes[m_pos])) {
            ++m_pos;
        }
    } else {
        const std::size_t start = m_pos;
        while (m_pos < size && m_bytes[m_pos] != ',' && !isLineEnd(m_bytes[m_pos])) {
            ++m_pos;
        }
        std::size_t end = m_pos;
        while (end > start && isBlank(m_bytes[end - 1])) {
            --end;
        }
        raw = m_bytes.substr(start, end - start);
    }
    if (m_pos < size && m_bytes[m_pos] == ',') {
        ++m_pos;
    } else {
        skipLineEnd();
    }
    return cp1252ToUtf8(raw);
}

}  // namespace pelmora
