/*
 * Checks the binkp framing helpers, address parsing and the probe result record. Frames go out
 * through Binkp::commandFrame and come back through a Binkp::FrameReader, which is fed bytes and
 * then drained with next() until it returns nothing; any protocol error is left in fault().
 * Address text is read with BinkpAddress::fromText or, for bytes off the wire, BinkpAddress::read,
 * and addressWords splits an M_ADR argument into its words. ProbeResult is written to compact JSON
 * and parsed back to show the history record survives unchanged, and resultText turns its
 * connection and session end into one line.
 */
#include "probe/BinkpAddress.h"
#include "probe/BinkpFrames.h"
#include "probe/ProbeResult.h"
#include "tests/support/TestCase.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

// The frames of a binkp session as they are written and read, the addresses M_ADR gives and the
// result of a test as the history store keeps it.
class TestBinkpFrames : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void commandFrames_data();
    void commandFrames();
    void framesInAnyPieces();
    void readFrames_data();
    void readFrames();
    void dataIsDroppedAsItComes();
    void addresses_data();
    void addresses();
    void addressWordsOfAnArgument();
    void resultKeptAndReadBack();
    void resultTexts_data();
    void resultTexts();
};

void TestBinkpFrames::commandFrames_data()
{
    // Each expected frame is a two-byte header with the top bit set for a command, then the length
    // of what follows, then the command byte and the argument. For M_NUL, 0x80 0x06 announces a
    // command of 6 bytes: the command 0 plus the 5 bytes of "SYS x".
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("frame");
    // clang-format off
    QTest::newRow("M_NUL with text") << 0 << QByteArray("SYS x") << QByteArray("\x80\x06\x00SYS x", 8);
    // Each literal is given its size so its zero bytes are kept. A command with no argument has
    // length 1, its command byte alone.
    QTest::newRow("M_EOB alone") << 5 << QByteArray() << QByteArray("\x80\x01\x05", 3);
    QTest::newRow("M_PWD none") << 2 << QByteArray("-") << QByteArray("\x80\x02\x02-", 4);
    // clang-format on
}

void TestBinkpFrames::commandFrames()
{
    QFETCH(int, command);
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, frame);
    // The whole frame is compared byte for byte, header included.
    QCOMPARE(Binkp::commandFrame(Binkp::Command(command), argument), frame);
}

void TestBinkpFrames::framesInAnyPieces()
{
    // A frame written is read back whole, however the bytes arrive; the longest argument is cut to
    // what 15 bits of length allow.
    const QByteArray longest(Binkp::MostArgumentBytes + 10, 'a');
    // Three frames back to back: an M_ADR, an M_NUL whose argument is longer than a frame may
    // carry, and a bare M_EOB.
    const QByteArray bytes = Binkp::commandFrame(Binkp::Command::Adr, "2:5020/1@fidonet")
        + Binkp::commandFrame(Binkp::Command::Nul, longest) + Binkp::commandFrame(Binkp::Command::Eob);
    // Pieces of 1 and 7 bytes split headers and arguments at every point and across frame
    // boundaries. The whole buffer at once gives all three frames from a single feed.
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), bytes.size()}) {
        Binkp::FrameReader reader;
        QList<Binkp::Frame> frames;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            // The last piece is shortened to the bytes left, so sliced never runs past the end.
            reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
            // One feed may complete no frame or several, so next() is drained until it returns
            // nothing before more bytes are fed.
            while (const std::optional<Binkp::Frame> frame = reader.next())
                frames.append(*frame);
        }
        QCOMPARE(frames.size(), 3);
        QCOMPARE(frames[0].command, quint8(Binkp::Command::Adr));
        QCOMPARE(frames[0].argument, "2:5020/1@fidonet"_ba);
        // commandFrame cut the long argument to MostArgumentBytes, and the reader returns exactly
        // that prefix.
        QCOMPARE(frames[1].argument, longest.first(Binkp::MostArgumentBytes));
        QCOMPARE(frames[2].command, quint8(Binkp::Command::Eob));
        QVERIFY(reader.fault().isEmpty());
    }
}

void TestBinkpFrames::readFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("commands"); // -1 for a data frame
    QTest::addColumn<QByteArray>("lastArgument");
    // In the first row, 0x80 0x05 announces 5 bytes: command 7 and "Bye" with a trailing NUL,
    // which the reader drops from the argument. In the second row, length 4 covers command 0 and
    // "SYS". The next bytes, a blank and "m", have the top bit clear, so they start a data frame
    // header, which next() reports from that header alone.
    QTest::addColumn<QByteArray>("fault");
    // clang-format off
    QTest::newRow("a NUL at the end is left out of the text")
        << QByteArray("\x80\x05\x07" "Bye\0", 7) << QList<int>{7} << "Bye"_ba << QByteArray();
    QTest::newRow("a frame taken at its declared length; the rest is the next frame's")
        << QByteArray("\x80\x04\x00" "SYS more", 11) << QList<int>{0, -1} << "SYS"_ba << QByteArray();
    // A header of length 0 leaves no room for the command byte. The reader records the fault and
    // returns no frame, not even the valid M_EOB after it, so reading stops at the fault.
    QTest::newRow("a command frame without its command")
        << QByteArray("\x80\x00\x80\x01\x05", 5) << QList<int>{} << QByteArray()
        << "a command frame without a command"_ba;
    // 0x80 0x03 is command 0x63, that is 99, followed by the two bytes "ok". The reader does not
    // check commands against the named ones.
    QTest::newRow("an unknown command is read like any other")
        << QByteArray("\x80\x03\x63ok", 5) << QList<int>{99} << "ok"_ba << QByteArray();
    // One byte of a two-byte header yields no frame and no fault; the reader keeps it until more
    // bytes arrive.
    QTest::newRow("half a header waits") << QByteArray("\x80", 1) << QList<int>{} << QByteArray() << QByteArray();
    // clang-format on
}

void TestBinkpFrames::readFrames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, commands);
    QFETCH(QByteArray, lastArgument);
    QFETCH(QByteArray, fault);
    Binkp::FrameReader reader;
    reader.feed(bytes);
    QList<int> read;
    QByteArray argument;
    while (const std::optional<Binkp::Frame> frame = reader.next()) {
        // Data frames are recorded as -1 to match the commands column. Only a command's argument
        // is kept, so lastArgument is the argument of the last command frame.
        read.append(frame->isCommand ? int(frame->command) : -1);
        if (frame->isCommand)
            argument = frame->argument;
    }
    QCOMPARE(read, commands);
    QCOMPARE(argument, lastArgument);
    // An empty fault means the bytes were well formed so far, even when they end in the middle of
    // a frame.
    QCOMPARE(reader.fault(), fault);
}

void TestBinkpFrames::dataIsDroppedAsItComes()
{
    // A data frame of 30,000 bytes in pieces: its header is enough, and the command after it is
    // read at once.
    Binkp::FrameReader reader;
    // 0x75 0x30 has the top bit clear, so it is a data frame header of length 0x7530, that is
    // 30000.
    reader.feed(QByteArray("\x75\x30", 2));
    // The data frame is returned as soon as its header is read, carrying only its size.
    const std::optional<Binkp::Frame> data = reader.next();
    QVERIFY(data && !data->isCommand);
    QCOMPARE(data->dataSize, 30000);
    // Thirty pieces of 1000 bytes are exactly the 30000 announced. They are skipped without
    // producing frames.
    for (int piece = 0; piece < 30; ++piece) {
        reader.feed(QByteArray(1000, 'd'));
        QVERIFY(!reader.next());
    }
    // With the data consumed, the next bytes are taken as a new header, so M_EOB is read at once.
    reader.feed(Binkp::commandFrame(Binkp::Command::Eob));
    const std::optional<Binkp::Frame> end = reader.next();
    QVERIFY(end && end->isCommand);
    QCOMPARE(end->command, quint8(Binkp::Command::Eob));
}

void TestBinkpFrames::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // empty when it is no address
    // clang-format off
    QTest::newRow("node") << "2:5020/545" << "2:5020/545";
    QTest::newRow("with its domain") << "2:5020/545@fidonet" << "2:5020/545@fidonet";
    QTest::newRow("point") << "21:1/100.3@fsxnet" << "21:1/100.3@fsxnet";
    QTest::newRow(".0 is the node") << "2:5020/545.0" << "2:5020/545";
    QTest::newRow("blanks around a user's") << "  2:5020/9999 " << "2:5020/9999";
    QTest::newRow("no zone") << "5020/545" << "";
    QTest::newRow("empty domain") << "2:5020/545@" << "";
    QTest::newRow("domain with a blank") << "2:5020/545@fido net" << "";
    QTest::newRow("not ASCII") << "2:5020/545@fidoñet" << "";
    // clang-format on
}

void TestBinkpFrames::addresses()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    // Text that is not a whole address gives no value, compared here as an empty string. A valid
    // address is compared in its written form, which drops a point of 0 and any surrounding
    // blanks.
    const std::optional<BinkpAddress> address = BinkpAddress::fromText(text);
    QCOMPARE(address ? QString::fromLatin1(address->text()) : QString(), read);
}

void TestBinkpFrames::addressWordsOfAnArgument()
{
    // Blanks and tabs both separate words, and runs of them give no empty words.
    const std::vector<QByteArray> words = addressWords(" 2:5020/999@fidonet  21:1/7\t3:1/1 ");
    QCOMPARE(words, (std::vector<QByteArray>{"2:5020/999@fidonet", "21:1/7", "3:1/1"}));
    // One system under two domains, or a domain left out, is one system; another domain is not.
    const BinkpAddress listed = *BinkpAddress::fromText(u"2:5020/999"_s);
    QVERIFY(BinkpAddress::read("2:5020/999@FidoNet")->sameSystemAs(listed));
    QVERIFY(!BinkpAddress::read("2:5020/998")->sameSystemAs(listed));
    QVERIFY(!BinkpAddress::read("2:5020/999@fsxnet")->sameSystemAs(*BinkpAddress::read("2:5020/999@fidonet")));
    // However many words a remote sends, a bounded number are kept.
    QCOMPARE(qsizetype(addressWords(QByteArray("1:1/1 ").repeated(1000)).size()), MostRemoteAddresses);
}

void TestBinkpFrames::resultKeptAndReadBack()
{
    ProbeResult result;
    result.address = u"2:5020/999"_s;
    result.network = u"FidoNet"_s;
    result.host = u"::1"_s;
    result.port = 24554;
    result.family = AddressFamily::IPv6;
    result.ip = u"::1"_s;
    // The milliseconds of the test time are part of the comparison after the round trip.
    result.testedAt = QDateTime(QDate(2026, 12, 14), QTime(19, 1, 29, 123), Qt::UTC);
    result.connection = Connection::Connected;
    result.connectMs = 1;
    result.addressesMs = 3;
    // The station name holds a tab, so the JSON round trip must escape and restore it. The two
    // nullopt fields check that absent values stay absent.
    result.remote = {u"Sys\ttem"_s,
                     u"Tess"_s,
                     std::nullopt,
                     u"binkd/1.1a"_s,
                     std::nullopt,
                     u"Mon"_s,
                     QStringList{u"2:5020/999@fidonet"_s}};
    result.addressListed = true;
    result.stationAgrees = false;
    result.end = SessionEnd::Ok;
    result.endText = u"non-secure"_s;
    // The result is written as compact JSON text and parsed again, as the history store would do,
    // and the parsed result must compare equal to the original.
    const QByteArray kept = QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact);
    QCOMPARE(ProbeResult::fromJson(QJsonDocument::fromJson(kept).object()), result);
    // An IPv6 host is put in brackets before the port, so its colons are not read as the port
    // separator.
    QCOMPARE(result.endpoint(), u"[::1]:24554"_s);
    // Every key a reader expects, and no other.
    QStringList keys = result.toJson().keys();
    QStringList expected;
    for (const QLatin1StringView key : ProbeResult::jsonKeys())
        expected.append(key);
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);
    // A connection value outside the known ones makes fromJson return an empty result.
    QVERIFY(!ProbeResult::fromJson(QJsonObject{{u"address"_s, u"1:1/1"_s}, {u"connection"_s, u"maybe"_s}}));
}

void TestBinkpFrames::resultTexts_data()
{
    QTest::addColumn<int>("connection");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("session") << int(Connection::Connected) << int(SessionEnd::Ok) << "non-secure" << "session (non-secure)";
    QTest::newRow("error") << int(Connection::Connected) << int(SessionEnd::Error) << "Bad" << "M_ERR: Bad";
    QTest::newRow("busy") << int(Connection::Connected) << int(SessionEnd::Busy) << "Later" << "M_BSY: Later";
    QTest::newRow("fault") << int(Connection::Connected) << int(SessionEnd::Fault) << "odd" << "protocol fault: odd";
    // A refused connection with an empty reason gives the bare word, with no colon.
    QTest::newRow("refused") << int(Connection::Refused) << int(SessionEnd::None) << "" << "refused";
    // Without a connection the reason follows a colon, as the session texts do above.
    QTest::newRow("not tested") << int(Connection::NotTested) << int(SessionEnd::None) << "why" << "not tested: why";
    // clang-format on
}

void TestBinkpFrames::resultTexts()
{
    QFETCH(int, connection);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    ProbeResult result;
    result.connection = Connection(connection);
    result.end = SessionEnd(end);
    (result.connection == Connection::Connected ? result.endText : result.reason) = text;
    QCOMPARE(result.resultText(), expected);
}

VELMORA_TEST_GUILESS_MAIN(TestBinkpFrames)
#include "tst_binkpframes.moc"
