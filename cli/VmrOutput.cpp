#include "cli/VmrOutput.h"

#include "common/FileNameBytes.h"
#include "common/TextCodec.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_VMR_OUTPUT_SSE2 1
#endif

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// Bytes that start something to escape: controls, DEL and "\" themselves; 0xC2 leads the C1
// controls and 0xE2 the separators and bidirectional controls.
constexpr std::array<bool, 256> MayNeedEscape = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 0x20; ++byte)
        table[size_t(byte)] = true;
    for (const int byte : {0x7F, int('\\'), 0xC2, 0xE2})
        table[size_t(byte)] = true;
    return table;
}();

bool mayNeedEscape(unsigned char byte)
{
    return MayNeedEscape[byte];
}

void appendHexEscape(std::string &out, char letter, unsigned codePoint, int digits)
{
    out += '\\';
    out += letter;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += HexDigits[(codePoint >> shift) & 0xF];
}

// The code point of a three-byte UTF-8 sequence starting with 0xE2, or 0 when there is none.
unsigned threeByteCodePoint(QByteArrayView utf8, qsizetype at)
{
    if (at + 2 >= utf8.size())
        return 0;
    const auto second = static_cast<unsigned char>(utf8[at + 1]);
    const auto third = static_cast<unsigned char>(utf8[at + 2]);
    if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80)
        return 0;
    return 0x2000 | ((second & 0x3F) << 6) | (third & 0x3F);
}

// Whether any byte is a control, DEL, "\" or not ASCII: eight bytes at a time, since nearly every
// value is plain ASCII text.
bool anyByteToLookAt(QByteArrayView utf8)
{
    constexpr quint64 EveryByte = 0x0101010101010101ULL;
    constexpr quint64 HighBits = 0x8080808080808080ULL;
    // For words of bytes below 0x80: whether any byte is below `n` (n at most 0x80).
    const auto anyBelow = [](quint64 word, unsigned n) { return ((word - EveryByte * n) & ~word & HighBits) != 0; };
    const auto anyEqual = [&anyBelow](quint64 word, unsigned char byte) {
        return anyBelow(word ^ (EveryByte * byte), 1);
    };
    qsizetype at = 0;
#ifdef VELMORA_VMR_OUTPUT_SSE2
    const __m128i blank = _mm_set1_epi8(0x20);
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i backslash = _mm_set1_epi8('\\');
    const auto anyIn16 = [&](qsizetype from) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(utf8.data() + from));
        // Compared as signed bytes, those of 0x80 and above are negative: below a blank, like the
        // controls.
        const __m128i found = _mm_or_si128(_mm_cmplt_epi8(bytes, blank),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, del), _mm_cmpeq_epi8(bytes, backslash)));
        return _mm_movemask_epi8(found) != 0;
    };
    if (utf8.size() >= 16) {
        for (; at + 16 <= utf8.size(); at += 16) {
            if (anyIn16(at))
                return true;
        }
        // The last bytes as the last 16, over part of the ones before.
        return at < utf8.size() && anyIn16(utf8.size() - 16);
    }
#endif
    for (; at + 8 <= utf8.size(); at += 8) {
        quint64 word;
        std::memcpy(&word, utf8.data() + at, sizeof word);
        if ((word & HighBits) != 0 || anyBelow(word, 0x20) || anyEqual(word, 0x7F) || anyEqual(word, '\\'))
            return true;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8.data());
    return std::any_of(bytes + at, bytes + utf8.size(), mayNeedEscape);
}

} // namespace

bool isSeparatorOrDirectionControl(char32_t codePoint)
{
    return codePoint == 0x2028 || codePoint == 0x2029 || codePoint == 0x200E || codePoint == 0x200F
        || (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

bool mayNeedEscaping(QByteArrayView utf8)
{
    return anyByteToLookAt(utf8);
}

void appendEscaped(std::string &out, QByteArrayView utf8)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8.data());
    if (!anyByteToLookAt(utf8)) {
        out.append(utf8.data(), size_t(utf8.size()));
        return;
    }
    for (qsizetype at = 0; at < utf8.size(); ++at) {
        const unsigned char byte = bytes[at];
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            appendHexEscape(out, 'x', byte, 2);
        } else if (byte == 0xC2 && at + 1 < utf8.size() && bytes[at + 1] >= 0x80 && bytes[at + 1] <= 0x9F) {
            appendHexEscape(out, 'x', bytes[++at], 2);
        } else if (byte == 0xE2 && isSeparatorOrDirectionControl(threeByteCodePoint(utf8, at))) {
            appendHexEscape(out, 'u', threeByteCodePoint(utf8, at), 4);
            at += 2;
        } else {
            out += char(byte);
        }
    }
}

VmrOutput::VmrOutput(QIODevice &device)
    : m_device(device)
{
    // Room for a block and for the longest line that ends it, as nearly every line is short.
    m_buffer.resize(2 * BlockSize);
}

VmrOutput::~VmrOutput()
{
    flush();
}

VmrOutput &VmrOutput::operator<<(qsizetype number)
{
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    return *this << QByteArrayView(digits, written.ptr - digits);
}

void VmrOutput::value(QByteArrayView utf8)
{
    if (!anyByteToLookAt(utf8)) {
        *this << utf8;
        return;
    }
    std::string escaped;
    appendEscaped(escaped, utf8);
    *this << QByteArrayView(escaped);
}

void VmrOutput::value(const QString &text)
{
    if (!FileNameBytes::holdsRawBytes(text)) {
        value(QByteArrayView(TextCodec::encodeText(text)));
        return;
    }
    // A file name's bytes that are no UTF-8, each as "\xNN".
    qsizetype textStart = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!FileNameBytes::isRawByte(text, at))
            continue;
        value(QByteArrayView(TextCodec::encodeText(QStringView(text).sliced(textStart, at - textStart))));
        std::string escape;
        appendHexEscape(escape, 'x', text[at].unicode() - 0xDC00, 2);
        *this << QByteArrayView(escape);
        textStart = at + 1;
    }
    value(QByteArrayView(TextCodec::encodeText(QStringView(text).sliced(textStart))));
}

void writeMessage(VmrOutput &err, const QString &subject, const QString &text)
{
    err << "vmr: ";
    err.value(subject);
    err << ": ";
    err.value(text);
    err << '\n';
}

void writeMessage(VmrOutput &err, const QString &text)
{
    err << "vmr: ";
    err.value(text);
    err << '\n';
}

bool VmrOutput::flush()
{
    // A write that stops part of the way (a disk that fills up, a file-size limit) tells no error:
    // only the next one, for the rest, says why it cannot go on.
    for (size_t done = 0; !m_failed && done < m_used;) {
        const qint64 written = m_device.write(m_buffer.data() + done, qint64(m_used - done));
        if (written <= 0) {
            m_failed = true;
            m_errorString = m_device.errorString();
        }
        done += size_t(std::max<qint64>(written, 0));
    }
    m_used = 0;
    return !m_failed;
}

void VmrOutput::makeRoom(size_t size)
{
    flush();
    // A line longer than the buffer, such as one of a damaged list's megabyte fields, gets room
    // of its own size.
    if (m_buffer.size() < size)
        m_buffer.resize(size);
}

bool VmrOutput::isTerminal() const
{
#ifdef Q_OS_UNIX
    const auto *file = qobject_cast<const QFileDevice *>(&m_device);
    return file && file->handle() >= 0 && isatty(file->handle());
#else
    return false;
#endif
}
