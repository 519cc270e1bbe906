// The frames a remote sends in a binkp session, in pieces of any size: whatever the bytes, the
// reader gives the same frames however they are cut, each taken at the length its header declares
// (a command frame written again is the bytes it came from, but for a NUL at its end), never more
// bytes than came. The addresses of an M_ADR are bounded in number and size, and each that reads
// as an address reads back from its text as itself.
//
// Input: one byte (the size of the pieces, 1 to 256), then the bytes the remote sends.

#include "fuzz/FuzzInput.h"
#include "probe/BinkpAddress.h"
#include "probe/BinkpFrames.h"

#include <QList>

namespace {

struct Read
{
    QList<Binkp::Frame> frames;
    QByteArray fault;
};

Read readInPieces(QByteArrayView bytes, qsizetype piece)
{
    Read read;
    Binkp::FrameReader reader;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
        while (const std::optional<Binkp::Frame> frame = reader.next())
            read.frames.append(*frame);
    }
    read.fault = reader.fault();
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const qsizetype piece = qsizetype(input.takeByte()) + 1;
    const QByteArrayView bytes = input.rest();
    const Read inPieces = readInPieces(bytes, piece);
    const Read whole = readInPieces(bytes, std::max<qsizetype>(bytes.size(), 1));
    FUZZ_CHECK(inPieces.fault == whole.fault);
    FUZZ_CHECK(inPieces.frames.size() == whole.frames.size());

    qsizetype at = 0;
    for (qsizetype k = 0; k < whole.frames.size(); ++k) {
        const Binkp::Frame &frame = whole.frames[k];
        FUZZ_CHECK(frame.isCommand == inPieces.frames[k].isCommand);
        FUZZ_CHECK(frame.argument == inPieces.frames[k].argument);
        if (!frame.isCommand) {
            // A data frame's header is enough to give it; its bytes may still be on their way.
            FUZZ_CHECK(frame.dataSize >= 0 && frame.dataSize <= 0x7FFF);
            at += 2 + frame.dataSize;
            continue;
        }
        FUZZ_CHECK(frame.argument.size() <= Binkp::MostArgumentBytes);
        const QByteArray again = Binkp::commandFrame(Binkp::Command(frame.command), frame.argument);
        const qsizetype declared = 2 + (quint8(bytes[at]) & 0x7F) * 256 + quint8(bytes[at + 1]);
        FUZZ_CHECK(at + declared <= bytes.size());
        const QByteArrayView came = bytes.sliced(at, declared);
        FUZZ_CHECK(came.sliced(2) == QByteArrayView(again).sliced(2)
                   || came.sliced(2) == QByteArray(QByteArrayView(again).sliced(2).toByteArray() + '\0'));
        at += declared;

        if (frame.command != quint8(Binkp::Command::Adr))
            continue;
        const std::vector<QByteArray> words = addressWords(frame.argument);
        FUZZ_CHECK(qsizetype(words.size()) <= MostRemoteAddresses);
        for (const QByteArray &word : words) {
            FUZZ_CHECK(!word.isEmpty() && word.size() <= 100 && !word.contains(' ') && !word.contains('\t'));
            if (const std::optional<BinkpAddress> address = BinkpAddress::read(word)) {
                const std::optional<BinkpAddress> readBack = BinkpAddress::read(address->text());
                FUZZ_CHECK(readBack && readBack->address == address->address && readBack->domain == address->domain);
            }
        }
    }
    // Nothing is read that did not come, but the data of a data frame being dropped.
    FUZZ_CHECK(at <= bytes.size() + 0x7FFF);
    return 0;
}
