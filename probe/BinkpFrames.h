#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The frames of a binkp/1.0 session (FTS-1026). Everything travels in frames: a 2-byte big-endian
// header whose top bit is 1 for a command frame and 0 for a data frame, and whose other 15 bits
// give the length of what follows (0 to 32767). A command frame's first byte is the command, the
// rest its argument.
namespace Binkp {

enum class Command : quint8 {
    Nul = 0,  // information: "SYS name", "ZYZ sysop", "VER mailer", ...
    Adr = 1,  // the sender's addresses
    Pwd = 2,  // the caller's password, "-" for none
    File = 3, // a file offered: "name size time offset"
    Ok = 4,   // the password accepted: "secure" or "non-secure"
    Eob = 5,  // end of batch: nothing more to send
    Got = 6,
    Err = 7, // a fatal error; the session ends
    Bsy = 8, // busy; the session ends
    Get = 9,
    Skip = 10, // the receiver will not take the file now
};

// "M_NUL", "M_ADR", ... for a command; "command 42" for a number no command has.
QByteArray commandName(quint8 command);

// The longest argument a command frame carries: the frame's 32767 bytes less the command's.
inline constexpr qsizetype MostArgumentBytes = 0x7FFF - 1;

// A command frame with `argument`, cut at MostArgumentBytes.
QByteArray commandFrame(Command command, QByteArrayView argument = {});

// A frame as the reader took it.
struct Frame
{
    bool isCommand = false;
    quint8 command = 0;     // for a command frame
    QByteArray argument;    // a command's argument, without the NUL some mailers end it with
    qsizetype dataSize = 0; // a data frame's length; its bytes are not kept
};

// Reads frames from the bytes a remote sends, as they come, in any pieces. A data frame's bytes
// are counted and dropped, never kept. Every frame is taken at the length its header declares:
// bytes beyond it are the next frame's header.
class FrameReader
{
public:
    // Adds bytes received.
    void feed(QByteArrayView bytes);
    // The next whole frame; nothing while its bytes have not all come. A command frame of no byte at
    // all (no command) is a fault, which fault() then names, and the reader gives no more frames.
    std::optional<Frame> next();
    // What was wrong with the frames; empty while nothing was.
    const QByteArray &fault() const { return m_fault; }

private:
    QByteArray m_pending;     // bytes of a command frame, or of a header, not yet taken
    qsizetype m_dataLeft = 0; // bytes of the data frame being dropped that are still to come
    QByteArray m_fault;
};

} // namespace Binkp
