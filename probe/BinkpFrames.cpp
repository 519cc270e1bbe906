/*
 * Builds binkp command frames to send and splits the bytes a remote sends into frames.
 * commandFrame() writes a header with the top bit set and a length that counts the command byte.
 * FrameReader keeps the bytes of an unfinished header or command frame in m_pending. Through
 * m_dataLeft it skips a data frame's bytes across feed() calls, so feed() and next() alternate as
 * bytes arrive.
 */
#include "probe/BinkpFrames.h"

#include <QtEndian>

#include <algorithm>

namespace Binkp {

namespace {

constexpr const char *CommandNames[] = {"M_NUL", "M_ADR", "M_PWD", "M_FILE", "M_OK",  "M_EOB",
                                        "M_GOT", "M_ERR", "M_BSY", "M_GET",  "M_SKIP"};

constexpr quint16 CommandBit = 0x8000;
constexpr quint16 LengthBits = 0x7FFF;

} // namespace

QByteArray commandName(quint8 command)
{
    // Only the numbers 0 to 10 have names; 42 gives "command 42".
    if (command < std::size(CommandNames))
        return CommandNames[command];
    return "command " + QByteArray::number(command);
}

QByteArray commandFrame(Command command, QByteArrayView argument)
{
    // The length counts the command byte too: a 6-byte argument gives header 0x8007 and a frame of
    // 9 bytes. Cutting at MostArgumentBytes keeps that sum within the 15 length bits.
    const QByteArrayView cut = argument.first(std::min(argument.size(), MostArgumentBytes));
    QByteArray frame(2, '\0');
    qToBigEndian(quint16(CommandBit | (cut.size() + 1)), frame.data());
    frame.append(char(command));
    frame.append(cut);
    return frame;
}

void FrameReader::feed(QByteArrayView bytes)
{
    // After a fault the reader takes nothing more, so the rest of the stream is never read as
    // frames.
    if (!m_fault.isEmpty())
        return;
    // A data frame's bytes are dropped as they come, so that a file offered costs no memory.
    const qsizetype dropped = std::min(m_dataLeft, bytes.size());
    m_dataLeft -= dropped;
    // What comes past the data frame's end begins the next header.
    m_pending.append(bytes.sliced(dropped));
}

std::optional<Frame> FrameReader::next()
{
    if (!m_fault.isEmpty() || m_dataLeft > 0 || m_pending.size() < 2)
        return std::nullopt;
    const quint16 header = qFromBigEndian<quint16>(m_pending.constData());
    const qsizetype length = header & LengthBits;
    Frame frame;
    frame.isCommand = header & CommandBit;
    if (!frame.isCommand) {
        // The header is enough: the data itself is dropped, now and as the rest comes.
        const qsizetype here = std::min(length, m_pending.size() - 2);
        m_pending.remove(0, 2 + here);
        m_dataLeft = length - here;
        frame.dataSize = length;
        return frame;
    }
    if (length == 0) {
        m_fault = "a command frame without a command";
        return std::nullopt;
    }
    // A command frame is given only whole; until then its header stays pending and is read again
    // on the next call.
    if (m_pending.size() < 2 + length)
        return std::nullopt;
    frame.command = quint8(m_pending.at(2));
    frame.argument = m_pending.sliced(3, length - 1);
    if (frame.argument.endsWith('\0'))
        frame.argument.chop(1);
    m_pending.remove(0, 2 + length);
    return frame;
}

} // namespace Binkp
