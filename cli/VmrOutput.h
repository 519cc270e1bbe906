#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <string>

class QIODevice;

// What vmr writes: bytes gathered in a buffer and handed to the device in large blocks.
//
// Values from a nodelist go into tab-separated lines, which other programs split at tabs and
// line ends and which terminals show. So every value is written with "\" as "\\", a tab as "\t",
// every other control character (U+0000 to U+001F, DEL, U+0080 to U+009F) as "\xNN", and the
// line and paragraph separators U+2028 and U+2029 and the bidirectional controls U+200E, U+200F,
// U+202A to U+202E and U+2066 to U+2069 as "\uNNNN", with lower-case hex digits. Everything else
// is written as it is, in UTF-8.
//
// A write that fails is remembered: nothing more is written, and failed() and errorString() tell
// what went wrong.
class VmrOutput
{
public:
    explicit VmrOutput(QIODevice &device);
    ~VmrOutput();
    VmrOutput(const VmrOutput &) = delete;
    VmrOutput &operator=(const VmrOutput &) = delete;

    // Text of the program's own: written as it is.
    VmrOutput &operator<<(QByteArrayView text)
    {
        commit(std::copy(text.begin(), text.end(), room(size_t(text.size()))));
        return *this;
    }
    VmrOutput &operator<<(char c)
    {
        char *at = room(1);
        *at = c;
        commit(at + 1);
        return *this;
    }
    VmrOutput &operator<<(qsizetype number);

    // Room for `size` bytes written straight into the output, for the commands that write millions
    // of lines; commit() takes the end of what was written there, before anything else is written.
    char *room(size_t size)
    {
        if (m_buffer.size() - m_used < size)
            makeRoom(size);
        return m_buffer.data() + m_used;
    }
    void commit(const char *end)
    {
        m_used = size_t(end - m_buffer.data());
        if (m_used >= BlockSize)
            flush();
    }

    // A value from a nodelist, escaped.
    void value(QByteArrayView utf8);
    void value(const QString &text);

    // Hands everything gathered to the device; false when a write failed, now or before.
    bool flush();
    bool failed() const { return m_failed; }
    // Whether the output goes to a terminal, where a line that redraws itself can show progress.
    bool isTerminal() const;
    QString errorString() const { return m_errorString; }

private:
    // Gathered bytes go to the device in blocks of this size or a little more.
    static constexpr size_t BlockSize = 64 * 1024;

    void makeRoom(size_t size);

    QIODevice &m_device;
    std::string m_buffer; // its first m_used bytes are written, the rest is room
    size_t m_used = 0;
    bool m_failed = false;
    QString m_errorString;
};

// Writes one of vmr's messages on `err`: "vmr: ", `subject` (a path, a key) and ": " when one is
// given, `text`, and a line end. The subject and the text are escaped as values are: a name given
// on the command line or read from an archive or a list, and a text that quotes one, can neither
// end the line nor reach the terminal as a control sequence.
void writeMessage(VmrOutput &err, const QString &subject, const QString &text);
void writeMessage(VmrOutput &err, const QString &text);

// Whether a code point is one that vmr never writes as it stands, in any output: the line and
// paragraph separators and the bidirectional controls, which would break a line or turn the text
// around it on a terminal.
bool isSeparatorOrDirectionControl(char32_t codePoint);

// Appends a value, escaped as vmr writes values.
void appendEscaped(std::string &out, QByteArrayView utf8);

// Whether any byte of `utf8` may need escaping. Texts made of the bytes of one that needs none,
// with digits and punctuation added, need none either.
bool mayNeedEscaping(QByteArrayView utf8);
