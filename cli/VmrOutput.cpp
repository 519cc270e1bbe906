#include "VmrOutput.h"

#include "TextCodec.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr qsizetype BlockSize = 64 * 1024;

constexpr char HexDigits[] = "0123456789abcdef";

// Bytes that start something to escape: controls, DEL and "\" themselves; 0xC2 leads the C1
// controls and 0xE2 the separators and bidirectional controls.
bool mayNeedEscape(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F || byte == '\\' || byte == 0xC2 || byte == 0xE2;
}

void appendHexEscape(QByteArray &out, char letter, unsigned codePoint, int digits)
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

bool isSeparatorOrDirectionControl(unsigned codePoint)
{
    return codePoint == 0x2028 || codePoint == 0x2029 || codePoint == 0x200E || codePoint == 0x200F
        || (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

} // namespace

void appendEscaped(QByteArray &out, QByteArrayView utf8)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8.data());
    if (std::none_of(bytes, bytes + utf8.size(), mayNeedEscape)) {
        out += utf8;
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
    m_buffer.reserve(BlockSize + 4096);
}

VmrOutput::~VmrOutput()
{
    flush();
}

VmrOutput &VmrOutput::operator<<(QByteArrayView text)
{
    m_buffer += text;
    flushWhenFull();
    return *this;
}

VmrOutput &VmrOutput::operator<<(char c)
{
    m_buffer += c;
    flushWhenFull();
    return *this;
}

VmrOutput &VmrOutput::operator<<(qsizetype number)
{
    char digits[24];
    char *end = digits + sizeof digits;
    char *at = end;
    quint64 rest = number < 0 ? quint64(-(number + 1)) + 1 : quint64(number);
    do {
        *--at = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (number < 0)
        *--at = '-';
    m_buffer.append(at, end - at);
    flushWhenFull();
    return *this;
}

void VmrOutput::value(QByteArrayView utf8)
{
    appendEscaped(m_buffer, utf8);
    flushWhenFull();
}

void VmrOutput::value(const QString &text)
{
    value(QByteArrayView(TextCodec::encodeText(text)));
}

void VmrOutput::flushWhenFull()
{
    if (m_buffer.size() >= BlockSize)
        flush();
}

bool VmrOutput::flush()
{
    if (!m_failed && !m_buffer.isEmpty()) {
        const qint64 written = m_device.write(m_buffer);
        if (written != m_buffer.size()) {
            m_failed = true;
            m_errorString = m_device.errorString();
        }
    }
    m_buffer.clear();
    return !m_failed;
}
