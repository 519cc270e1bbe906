/*
 * Checks the file helpers of modCommonFunctions: existence and wildcard tests, name splitting,
 * length, whole-file reads in binary and line mode, and text writes. initTest renews the temporary
 * folder for each test and fills it with the same entries. Some of those entries hold "*" or "?"
 * in their names, so literal names and patterns can be told apart. The POSIX part puts pipes,
 * links to pipes and devices where a file is expected. For each one, every helper and LogError
 * must come back at once, read and write nothing, and leave the entry as it was. The last test
 * swaps the file for a pipe while it is read, so the type must be checked on the opened file.
 */
#include "common/ErrorLog.h"
#include "common/modCommonFunctions.h"
#include "tests/support/PipeTraps.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace modCommonFunctions;
using namespace Qt::StringLiterals;

class TestFileFunctions : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void existence_data();
    void existence();
    void fileNameOf_data();
    void fileNameOf();
    void fileLength();
    void readWholeFileBinary_data();
    void readWholeFileBinary();
    void readWholeFileLineMode();
    void readWholeFileOfSpecialEntries();
    void writeText();
    void writeTextFile();
    void writesFailInMissingFolder();
    void specialEntriesAreNeitherReadNorWritten_data();
    void specialEntriesAreNeitherReadNorWritten();
    void fileSwappedForAPipeWhileRead();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    TemporaryFolder m_dir;
};

void TestFileFunctions::initTest()
{
    QVERIFY(m_dir.renew());
    // "Zone,1\r\n" is 8 bytes, the length that fileLength expects.
    m_dir.write(u"NODELIST.123"_s, "Zone,1\r\n");
    m_dir.write(u"empty.txt"_s, {});
    QVERIFY(m_dir.makeFolder(u"folder"_s));
    // Names that hold "*" and "?", as they may here: the entries are what they name.
    QVERIFY(m_dir.makeFolder(u"what?"_s));
    m_dir.write(u"what?/NODELIST.123"_s, "Zone,1\r\n");
    // This folder is matched as a pattern by the last existence row.
    QVERIFY(m_dir.makeFolder(u"NODE*"_s));
    m_dir.write(u"star*name.txt"_s, "x");
}

void TestFileFunctions::existence_data()
{
    QTest::addColumn<QString>("name"); // relative to the temporary directory; "" for an empty path
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("directory");

    // clang-format off
    QTest::newRow("file") << "NODELIST.123" << true << false;
    // Blanks around a name are ignored, as the helpers trim it.
    QTest::newRow("blanks around") << "  NODELIST.123  " << true << false;
    QTest::newRow("empty file") << "empty.txt" << true << false;
    QTest::newRow("directory") << "folder" << false << true;
    QTest::newRow("missing") << "nothing.here" << false << false;
    QTest::newRow("wildcard matching a file") << "NODELIST.*" << true << false;
    QTest::newRow("question mark matching a file") << "NODELIST.12?" << true << false;
    QTest::newRow("wildcard matching nothing") << "*.zip" << false << false;
    // A pattern counts as a file only when it matches a file; a matched directory gives neither
    // answer.
    QTest::newRow("wildcard matching only a directory") << "fold*" << false << false;
    QTest::newRow("file in a folder named with a question mark") << "what?/NODELIST.123" << true << false;
    QTest::newRow("folder named with a question mark") << "what?" << false << true;
    // The "?" of an existing folder is taken literally, while the name after it is still matched
    // as a pattern.
    QTest::newRow("pattern in a folder named with a question mark") << "what?/NODELIST.*" << true << false;
    // The stars in the folder part are not expanded, so nothing is found.
    QTest::newRow("pattern in a folder that is not there") << "wh*t/NODELIST.*" << false << false;
    QTest::newRow("file named with a star") << "star*name.txt" << true << false;
    QTest::newRow("missing file in a folder named with a question mark") << "what?/gone" << false << false;
    // No file has the folder's name: as a pattern it matches NODELIST.123.
    QTest::newRow("folder named like a pattern that matches a file") << "NODE*" << true << true;
    // clang-format on
}

void TestFileFunctions::existence()
{
    QFETCH(QString, name);
    QFETCH(bool, file);
    QFETCH(bool, directory);
    const QString trimmed = name.trimmed();
    // The row's leading and trailing blanks are kept around the full path, so "  NODELIST.123  "
    // becomes "  <folder>/NODELIST.123  ".
    const QString full = name.left(name.indexOf(trimmed)) + path(trimmed)
        + name.mid(name.indexOf(trimmed) + trimmed.size());
    QCOMPARE(FileExists(full), file);
    QCOMPARE(DirExists(full), directory);
    // The answer is taken from the row's own text, so "what?/gone" counts as holding wildcards
    // even though its "?" is part of a folder's name.
    QCOMPARE(HasWildcards(full), name.contains(u'*') || name.contains(u'?'));
}

void TestFileFunctions::fileNameOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("withoutExtension");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("full path") << "/nodes/NODELIST.123" << false << "NODELIST.123";
    QTest::newRow("no separator") << "NODELIST.123" << false << "NODELIST.123";
    // A path that ends in a separator has no file name.
    QTest::newRow("trailing separator") << "/nodes/" << false << "";
    QTest::newRow("blanks trimmed") << "  /nodes/a.b  " << false << "a.b";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("base name") << "/nodes/NODELIST.123" << true << "NODELIST";
    // Only the last dot splits the extension off: "nodes.2024.txt" gives "nodes.2024".
    QTest::newRow("last dot counts") << "/nodes/nodes.2024.txt" << true << "nodes.2024";
    // With the extension dropped, a name with no dot, or with only a leading dot, gives an empty
    // string, not the whole name.
    QTest::newRow("no dot") << "/nodes/NODELIST" << true << "";
    QTest::newRow("only a leading dot") << "/nodes/.profile" << true << "";
    // clang-format on
}

void TestFileFunctions::fileNameOf()
{
    QFETCH(QString, path);
    QFETCH(bool, withoutExtension);
    QFETCH(QString, expected);
    QCOMPARE(FileNameOf(path, withoutExtension), expected);
}

void TestFileFunctions::fileLength()
{
    QCOMPARE(FileLength(path(u"NODELIST.123"_s)), 8);
    QCOMPARE(FileLength(path(u"empty.txt"_s)), 0);
    // A directory and a missing path both have length 0.
    QCOMPARE(FileLength(path(u"folder"_s)), 0);
    QCOMPARE(FileLength(path(u"missing"_s)), 0);
    QCOMPARE(FileLength(path(u"what?/NODELIST.123"_s)), 8);
    QCOMPARE(ReadWholeFile(path(u"what?/NODELIST.123"_s)), u"Zone,1\r\n"_s);
}

void TestFileFunctions::readWholeFileBinary_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("whole file, byte for byte") << QByteArray("a\r\nb\nc\rd\0e", 10) << qint64(1) << qint64(-1)
                                               << QString::fromUtf8("a\r\nb\nc\rd\0e", 10);
    QTest::newRow("empty file") << QByteArray() << qint64(1) << qint64(-1) << QString();
    // start counts from 1: from byte 3 of "abcdef", 2 bytes give "cd".
    QTest::newRow("from byte 3") << QByteArray("abcdef") << qint64(3) << qint64(2) << "cd";
    // A start below 1 is read as 1.
    QTest::newRow("start below 1") << QByteArray("abc") << qint64(-4) << qint64(2) << "ab";
    QTest::newRow("start past the end") << QByteArray("abc") << qint64(4) << qint64(-1) << QString();
    QTest::newRow("length 0") << QByteArray("abc") << qint64(1) << qint64(0) << QString();
    // A length past the end is cut at the end.
    QTest::newRow("length past the end") << QByteArray("abc") << qint64(1) << qint64(99) << "abc";
    // The UTF-8 byte-order mark is dropped and the rest is decoded as UTF-8.
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBFZ\xC3\xBCrich") << qint64(1) << qint64(-1)
                                         << QString::fromUtf8("Z\xC3\xBCrich");
    // Bytes that are not valid UTF-8 are read as Windows-1252, where 0xFC is ü and 0x80 is €.
    QTest::newRow("Windows-1252") << QByteArray("Z\xFCrich \x80") << qint64(1) << qint64(-1)
                                  << QString::fromUtf8("Z\xC3\xBCrich \xE2\x82\xAC");
    // clang-format on
}

void TestFileFunctions::readWholeFileBinary()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, start);
    QFETCH(qint64, length);
    QFETCH(QString, expected);
    m_dir.write(u"read.txt"_s, bytes);
    QCOMPARE(ReadWholeFile(path(u"read.txt"_s), true, start, length), expected);
}

void TestFileFunctions::readWholeFileLineMode()
{
    m_dir.write(u"lines.txt"_s, "one\r\ntwo\rthree\nfour  \r\n\r\n  ");
    // A lone LF stays inside its line; trailing blanks and empty lines go.
    QCOMPARE(ReadWholeFile(path(u"lines.txt"_s), false), u"one\r\ntwo\r\nthree\nfour"_s);
    // Start and length count bytes of the file: "one\r\n" takes 5, so 3 bytes from byte 6 give
    // "two".
    QCOMPARE(ReadWholeFile(path(u"lines.txt"_s), false, 6, 3), u"two"_s);
}

void TestFileFunctions::readWholeFileOfSpecialEntries()
{
    QCOMPARE(ReadWholeFile(path(u"missing"_s)), QString());
    QCOMPARE(ReadWholeFile(path(u"folder"_s)), QString());
    QCOMPARE(readWholeFileBytes(path(u"folder"_s)), QByteArray());
#ifdef Q_OS_LINUX
    // A device is no regular file: reading it must neither block nor run for ever.
    QCOMPARE(readWholeFileBytes(u"/dev/zero"_s), QByteArray());
#endif
}

void TestFileFunctions::writeText()
{
    const QString file = path(u"out.txt"_s);
    QVERIFY(WriteText(file, u"first"_s));
    QVERIFY(WriteText(file, u"second"_s));
    // Without the optional arguments the file is replaced and the text ends in CRLF, so "first" is
    // gone.
    QCOMPARE(readWholeFileBytes(file), QByteArray("second\r\n"));
    // The fourth argument true appends; adding the third as true leaves "tail" without a CRLF.
    QVERIFY(WriteText(file, u"third"_s, false, true));
    QVERIFY(WriteText(file, u"tail"_s, true, true));
    QCOMPARE(readWholeFileBytes(file), QByteArray("second\r\nthird\r\ntail"));
    // With these arguments the file is replaced and ü goes out as its two UTF-8 bytes.
    QVERIFY(WriteText(file, QString::fromUtf8("\xC3\xBC"), false, false, false));
    QCOMPARE(readWholeFileBytes(file), QByteArray("\xC3\xBC\r\n"));
    // A path of blanks only fails.
    QVERIFY(!WriteText(u"   "_s, u"x"_s));
}

void TestFileFunctions::writeTextFile()
{
    const QString file = path(u"NODELIST.123"_s);
    // Empty text gives an empty file with no CRLF, while "abc" below gets one.
    QVERIFY(WriteTextFile(file, QString()));
    QCOMPARE(FileLength(file), 0);
    QVERIFY(WriteTextFile(file, u"abc"_s));
    QCOMPARE(readWholeFileBytes(file), QByteArray("abc\r\n"));
}

void TestFileFunctions::writesFailInMissingFolder()
{
    const QString file = path(u"no/such/folder/out.txt"_s);
    QVERIFY(!WriteText(file, u"x"_s));
    QVERIFY(!WriteText(file, u"x"_s, false, true));
    QVERIFY(!WriteTextFile(file, u"x"_s));
    // A directory given as the path fails too, rather than being replaced.
    QVERIFY(!WriteTextFile(path(u"folder"_s), u"x"_s));
#ifdef Q_OS_LINUX
    // A device that takes nothing, as a full disk would: it is no file, and is not written.
    if (QFileInfo::exists(u"/dev/full"_s))
        QVERIFY(!WriteText(u"/dev/full"_s, u"x"_s, false, true));
#endif
}

// ---------------------------------------------------------------------------------------------
// Entries that are no regular file: only regular files are read, appended to or replaced

#ifdef Q_OS_UNIX
namespace {

// The bytes waiting in a pipe open for reading without blocking.
QByteArray pending(int descriptor)
{
    char buffer[256];
    // On a non-blocking descriptor an empty pipe makes read return -1 instead of waiting, and the
    // next line turns that into an empty array.
    const ssize_t read = ::read(descriptor, buffer, sizeof buffer);
    return read > 0 ? QByteArray(buffer, read) : QByteArray();
}

} // namespace
#endif

void TestFileFunctions::specialEntriesAreNeitherReadNorWritten_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("directory") << "directory";
#ifdef Q_OS_UNIX
    // Opened the ordinary way, a pipe waits for its other end: for ever, if none comes.
    QTest::newRow("pipe") << "pipe";
    // With someone at the other end, the open comes back and the text would go down the pipe.
    QTest::newRow("pipe that someone reads") << "read pipe";
    // The link must be followed and its pipe refused, just like the pipe itself.
    QTest::newRow("link to a pipe that someone reads") << "link";
    QTest::newRow("device") << "device";
#endif
    // clang-format on
}

void TestFileFunctions::specialEntriesAreNeitherReadNorWritten()
{
#ifndef Q_OS_UNIX
    QSKIP("Pipes and devices in the file system are a POSIX matter");
#else
    QFETCH(QString, kind);
    QString entry = path(u"entry"_s);
    // fifo is the path given to comesBackAtOnce: for "link" it is the pipe behind the link, and
    // otherwise it is the entry itself.
    QString fifo = entry;
    int reader = -1;
    if (kind == u"directory") {
        QVERIFY(m_dir.makeFolder(u"entry"_s));
    } else if (kind == u"device") {
        entry = u"/dev/null"_s;
        if (!QFileInfo(entry).exists())
            QSKIP("No /dev/null here");
    } else {
        if (kind == u"link") {
            fifo = path(u"fifo"_s);
            // Makes entry a symbolic link that points to fifo.
            QVERIFY(QFile::link(fifo, entry));
        }
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (kind != u"pipe") {
            // A non-blocking reader lets this open return at once. With it in place, an ordinary
            // open for writing by the helpers would succeed, which is the case to guard against.
            reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(reader >= 0);
        }
    }
    // The guard closes the reader on every way out, including a failed QVERIFY returning early.
    const auto closeReader = qScopeGuard([reader] {
        if (reader >= 0)
            ::close(reader);
    });

    const QString text = u"ShowZoneStation=1"_s;
    // answer starts as true, so the checks below pass only if the call really ran and returned
    // false.
    bool answer = true;
    QString read;
    QByteArray bytes;
    QVERIFY(comesBackAtOnce(fifo, [&] { read = ReadWholeFile(entry); }));
    QCOMPARE(read, QString());
    QVERIFY(comesBackAtOnce(fifo, [&] { bytes = readWholeFileBytes(entry); }));
    QCOMPARE(bytes, QByteArray());
    QVERIFY(comesBackAtOnce(fifo, [&] { answer = WriteText(entry, text); }));
    QVERIFY(!answer);
    QVERIFY(comesBackAtOnce(fifo, [&] { answer = WriteText(entry, text, false, true); }));
    QVERIFY(!answer);
    QVERIFY(comesBackAtOnce(fifo, [&] { answer = WriteTextFile(entry, text); }));
    QVERIFY(!answer);
    // Help > Donate logs its failure this way: a log that is a pipe must not hold up the window.
    QVERIFY(comesBackAtOnce(fifo, [&] {
        answer = LogError(u"mnuHelpDonate_Click"_s, u"1.4.100101"_s, u"frmMain"_s, u"failed"_s, entry);
    }));
    QVERIFY(!answer);

    // Nothing that a helper might have written reached the pipe's reader.
    if (reader >= 0)
        QCOMPARE(pending(reader), QByteArray());
    // The entry must still be a directory or a pipe, not replaced by a regular file; for "link",
    // stat follows the link to the pipe.
    if (kind != u"device") {
        struct stat status = {};
        QCOMPARE(::stat(QFile::encodeName(entry).constData(), &status), 0);
        QVERIFY(kind == u"directory" ? S_ISDIR(status.st_mode) : S_ISFIFO(status.st_mode));
    }
#endif
}

void TestFileFunctions::fileSwappedForAPipeWhileRead()
{
#ifndef Q_OS_LINUX
    QSKIP("Swapping two entries in one step is a Linux matter");
#else
    // Another program swaps the file and a pipe, over and over, while the file is read. Whenever
    // the pipe is there at the moment of the open, the read must refuse it rather than wait: the
    // type is asked of the open file, not of the path before the open.
    const QByteArray content = "Zone,1\r\n";
    const QString file = m_dir.write(u"swapped.txt"_s, content);
    const QString pipe = path(u"pipe"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const SwappedReads reads = readWhileSwappedForAPipe(file, pipe, [&file, &content] {
        const QByteArray bytes = readWholeFileBytes(file);
        const QString text = ReadWholeFile(file);
        // Any non-empty result that is not the exact content means a partial or foreign read.
        // content is ASCII, so Latin-1 decoding gives the text that ReadWholeFile should return.
        if ((!bytes.isEmpty() && bytes != content) || (!text.isEmpty() && text != QString::fromLatin1(content)))
            return SwappedRead::Other;
        // A read that returned nothing counts as refused, meaning it met the pipe and did not wait
        // on it.
        return bytes.isEmpty() && text.isEmpty() ? SwappedRead::Refused : SwappedRead::Content;
    });
    QVERIFY2(!reads.waited, "a read waited on the pipe");
    QCOMPARE(reads.otherReads, 0);
    // At least one read must have reached the real file, so that the swapping did not hide every
    // read.
    QVERIFY(reads.contentReads > 0);
#endif
}

VELMORA_TEST_GUILESS_MAIN(TestFileFunctions)
#include "tst_filefunctions.moc"
