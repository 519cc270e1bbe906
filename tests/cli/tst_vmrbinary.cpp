#include "tests/support/ArchiveBuilder.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/PublishedLists.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <tuple>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// The real vmr binary, as scripts run it: its exit statuses, what it writes on stdout and stderr,
// and how it ends when its output is lost or its memory runs out.
class TestVmrBinary : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runs_data();
    void runs();
    void fullDisk();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void closedPipe();
    void outOfMemoryEndsWithAMessage();
    void infoOfALongLineNeedsNoMoreThanTheLoad();
    void fileChangedWhileRead_data();
    void fileChangedWhileRead();
    void namesThatAreNoUtf8();

private:
    QStringList withPaths(QStringList arguments) const;

    TemporaryFolder m_dir;
    QHash<QString, QString> m_paths; // "@name" in a row: the path of a fixture
    QString m_list;
};

namespace {

const QString VmrBinary = QString::fromUtf8(VMR_BINARY);

// K5's sysop is written with a quote and a backslash; it has no flags, so that its JSON holds no
// texts of the flags' meanings.
const QByteArray EntryList = ";A sample\r\n"
                             "Zone,2,Europe\r\n"                                              // K2
                             "Host,250,Lyon_Net\r\n"                                          // K3
                             "Hub,13,Lyon_Hub\r\n"                                            // K4
                             ",14,Plain,Lyon,\"Quoted\"_\\_Sysop,-Unpublished-,300,\r\n"      // K5
                             "Pvt,15,Quiet,Lyon,Ann,-Unpublished-,300,INA:a.example,IVM\r\n"; // K6

#ifdef Q_OS_UNIX
// Runs vmr with `arguments` as those very bytes, made by the shell's printf: QProcess would hand
// them over as UTF-8. Answers the exit status, the output and the errors.
std::tuple<int, QByteArray, QByteArray> runWithBytes(const QList<QByteArray> &arguments)
{
    QByteArray script = "exec \"$0\"";
    for (const QByteArray &argument : arguments) {
        script += " \"$(printf '";
        for (const char byte : argument)
            script += '\\' + QByteArray::number(static_cast<unsigned char>(byte), 8).rightJustified(3, '0');
        script += "')\"";
    }
    QProcess process;
    process.start(u"/bin/sh"_s, {u"-c"_s, QString::fromLatin1(script), VmrBinary});
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}
#endif

} // namespace

void TestVmrBinary::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QByteArray week358 = publishedList("NODELIST.358");
    const QByteArray week365 = publishedList("NODELIST.365");
    const QByteArray diff = publishedList("NODEDIFF.365");
    QVERIFY(week358 != MissingFile && week365 != MissingFile && diff != MissingFile);
    m_list = m_dir.write(u"NODELIST.001"_s,
                         ";A sample\r\nZone,2,Europe\r\nRegion,24,Germany\r\nHost,240,Net_240\r\nHub,13,Big_Board\r\n"
                         "Pvt,14,M\xC3\xBCnchen_BBS\r\n");
    m_paths = {
        {u"@list"_s, m_list},
        {u"@sample"_s, m_dir.write(u"NODELIST.015"_s, SampleList)},
        {u"@entries"_s, m_dir.write(u"entries.txt"_s, EntryList)},
        {u"@none"_s, m_dir.filePath(u"none"_s)},
        {u"@358"_s, m_dir.write(u"NODELIST.358"_s, week358)},
        {u"@365"_s, m_dir.write(u"NODELIST.365"_s, week365)},
        {u"@z65"_s, m_dir.write(u"NODELIST.Z65"_s, zipOf({{u"NODELIST.365"_s, week365}}))},
        {u"@diff"_s, m_dir.write(u"NODEDIFF.365"_s, diff)},
        {u"@diffzip"_s, m_dir.write(u"NODEDIFF.Z65"_s, zipOf({{u"NODEDIFF.365"_s, diff}}))},
        // A weekly ZIP repacked with another: --member names it in the outer archive.
        {u"@repacked"_s,
         m_dir.write(u"lists.zip"_s,
                     zipOf({{u"README.TXT"_s, "read me\r\n"},
                            {u"NODELIST.Z65"_s, zipOf({{u"NODELIST.365"_s, week365}})}}))},
        {u"@threelevels"_s,
         m_dir.write(u"three.zip"_s,
                     zipOf({{u"two.zip"_s, zipOf({{u"NODELIST.Z65"_s, zipOf({{u"NODELIST.365"_s, week365}})}})}}))},
        {u"@out"_s, m_dir.filePath(u"binary.365"_s)},
        {u"@nowhere"_s, m_dir.filePath(u"nowhere/binary.365"_s)},
    };
}

QStringList TestVmrBinary::withPaths(QStringList arguments) const
{
    for (QString &argument : arguments)
        argument = m_paths.value(argument, argument);
    return arguments;
}

void TestVmrBinary::runs_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@name" stands for a fixture's path
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("written"); // what the file OUT holds after the run; null: no file

    const QByteArray week365 = publishedList("NODELIST.365");
    // What vmr info says of NODELIST.365 after its file and member.
    const QByteArray info365
        = "network\tExample\ndate\tFriday, December 31, 2027\nday\t365\n"
          "crc_stated\t27429\ncrc_computed\t27429\ncrc\tverified\nkind\tnodelist\nrecords\t11\n"
          "keyword\tZone\t1\nkeyword\tRegion\t1\nkeyword\tHost\t1\nkeyword\tHub\t1\nkeyword\tPvt\t1\n"
          "keyword\tHold\t1\nkeyword\tNode\t4\nkeyword\tPoint\t1\n"
          "comments\t;S\t1\ncomments\t;U\t1\ncomments\t;A\t3\ncomments\t;\t1\n";
    // clang-format off
    QTest::newRow("tree, UTF-8 in any locale") << QStringList{u"tree"_s, u"--stations=N"_s, u"@list"_s} << 0
        << QByteArray("K2\t1\tZone 2\nK3\t2\tRegion 24\nK4\t3\tHost 240\nK5\t4\t13 - Big Board (Hub)\nK6\t4\t14 - M\xC3\xBCnchen BBS (Pvt)\n")
        << QByteArray() << QByteArray();
    QTest::newRow("a file that cannot be opened") << QStringList{u"tree"_s, u"@none"_s} << 1 << QByteArray()
        << "vmr: " + m_paths[u"@none"_s].toUtf8() + ": No such file or directory\n" << QByteArray();
    QTest::newRow("find") << QStringList{u"find"_s, u"@sample"_s, u"Joe's & Co"_s} << 0 << QByteArray("K6\t2:250/14\nSearch found no more matches.\n")
        << QByteArray() << QByteArray();
    QTest::newRow("show") << QStringList{u"show"_s, u"@sample"_s, u"K6"_s} << 0
        << QByteArray("K6\t2:250/14\tJoe's & Co\tJoe Smith\tVilleurbanne\t-Unpublished-\t300\t\n") << QByteArray() << QByteArray();
    QTest::newRow("show, a key of no item") << QStringList{u"show"_s, u"@sample"_s, u"K1"_s, u"K6"_s} << 1
        << QByteArray("K6\t2:250/14\tJoe's & Co\tJoe Smith\tVilleurbanne\t-Unpublished-\t300\t\n")
        << QByteArray("vmr: K1: No such item\n") << QByteArray();
    QTest::newRow("info --check, a list in a ZIP") << QStringList{u"info"_s, u"--check"_s, u"@z65"_s} << 0
        << "file\t" + m_paths[u"@z65"_s].toUtf8() + "\nmember\tNODELIST.365\n" + info365
        << QByteArray() << QByteArray();
    QTest::newRow("info, a ZIP in a ZIP") << QStringList{u"info"_s, u"--member"_s, u"NODELIST.Z65"_s, u"@repacked"_s} << 0
        << "file\t" + m_paths[u"@repacked"_s].toUtf8() + "\nmember\tNODELIST.Z65 \xE2\x80\xBA NODELIST.365\n" + info365
        << QByteArray() << QByteArray();
    QTest::newRow("a ZIP in a ZIP in a ZIP") << QStringList{u"tree"_s, u"@threelevels"_s} << 1 << QByteArray()
        << "vmr: " + m_paths[u"@threelevels"_s].toUtf8() + ": An archive inside an archive inside an archive is not opened.\n" << QByteArray();
    QTest::newRow("apply -o, the diff in a ZIP") << QStringList{u"apply"_s, u"-o"_s, u"@out"_s, u"@358"_s, u"@diffzip"_s} << 0 << QByteArray() << QByteArray() << week365;
    QTest::newRow("apply, a diff that does not fit") << QStringList{u"apply"_s, u"@365"_s, u"@diff"_s} << 3 << QByteArray()
        << "vmr: " + m_paths[u"@diff"_s].toUtf8() + QByteArray(": This NODEDIFF is for day 358; the open list is day 365.\n") << QByteArray();
    QTest::newRow("show --json") << QStringList{u"show"_s, u"--json"_s, u"@entries"_s, u"K5"_s} << 0
        << QByteArray(R"({"key":"K5","address":"2:250/14","address_label":"2:250/14","station":"Plain","sysop":"\"Quoted\" \\ Sysop",)"
                      R"("location":"Lyon","phone":"-Unpublished-","speed":"300","flags":"","status":"Node",)"
                      R"("services":[],"online":{"always":false,"utc":["02:30-03:30"]},"flags_decoded":[],)"
                      R"("routing":{"zone":"2:2/0","region":null,"net":"2:250/0","hub":"2:250/13"}})" "\n")
        << QByteArray() << QByteArray();
    QTest::newRow("find --all") << QStringList{u"find"_s, u"--all"_s, u"@entries"_s, u"flag:IVM"_s} << 0 << QByteArray("K6\t2:250/15  (Pvt)\n")
        << QByteArray() << QByteArray();
    QTest::newRow("find --all in a net") << QStringList{u"find"_s, u"--all"_s, u"@entries"_s, u"in:2:250"_s} << 0
        << QByteArray("K3\t2:250/0  (Host)\nK4\t2:250/13  (Hub)\nK5\t2:250/14\nK6\t2:250/15  (Pvt)\n") << QByteArray() << QByteArray();
    QTest::newRow("show, an address") << QStringList{u"show"_s, u"@sample"_s, u"2:250/14"_s} << 0
        << QByteArray("K6\t2:250/14\tJoe's & Co\tJoe Smith\tVilleurbanne\t-Unpublished-\t300\t\n") << QByteArray() << QByteArray();
    QTest::newRow("show, an address of no item") << QStringList{u"show"_s, u"@sample"_s, u"2:250/99"_s} << 1 << QByteArray()
        << QByteArray("vmr: 2:250/99: No such item\n") << QByteArray();
    QTest::newRow("find, no match: the answer is no") << QStringList{u"find"_s, u"@sample"_s, u"nowhere"_s} << 3
        << QByteArray("Search found no more matches.\n") << QByteArray() << QByteArray();
    QTest::newRow("find --all, no rows: the answer is no") << QStringList{u"find"_s, u"--all"_s, u"@sample"_s, u"flag:IVM"_s} << 3
        << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("a NODEDIFF where a list is needed") << QStringList{u"tree"_s, u"@diff"_s} << 1 << QByteArray()
        << "vmr: " + m_paths[u"@diff"_s].toUtf8() + ": This is a NODEDIFF; apply it to its list with vmr apply\n" << QByteArray();
    QTest::newRow("apply -o into a folder that is not there") << QStringList{u"apply"_s, u"-o"_s, u"@nowhere"_s, u"@358"_s, u"@diff"_s} << 1
        << QByteArray() << "vmr: " + m_paths[u"@nowhere"_s].toUtf8() + ": The new list could not be written: No such file or directory.\n"
        << QByteArray();
    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << QByteArray("1.4.100101\n") << QByteArray() << QByteArray();
    // The usage text the command line test checks.
    const QByteArray usage = vmrInProcess({u"--help"_s}).out.toUtf8();
    QTest::newRow("usage error") << QStringList{u"tree"_s} << 2 << QByteArray()
        << "vmr: tree takes FILE; 0 operands given\n" + usage << QByteArray();
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << usage << QByteArray() << QByteArray();
    QTest::newRow("help for a command") << QStringList{u"find"_s, u"-h"_s} << 0 << usage << QByteArray() << QByteArray();
    // clang-format on
}

void TestVmrBinary::runs()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, written);
    const QString outFile = m_paths[u"@out"_s];
    QFile::remove(outFile);
    QProcess process;
    process.start(VmrBinary, withPaths(arguments));
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.readAllStandardError(), err);
    QCOMPARE(process.readAllStandardOutput(), out);
    QCOMPARE(process.exitCode(), status);
    QCOMPARE(readFile(outFile), written.isNull() ? MissingFile : written);
}

void TestVmrBinary::fullDisk()
{
#ifdef Q_OS_LINUX
    if (!QFile::exists(u"/dev/full"_s))
        QSKIP("no /dev/full here");
    QProcess process;
    process.setStandardOutputFile(u"/dev/full"_s);
    process.start(VmrBinary, {u"tree"_s, m_list});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardError(), QByteArray("vmr: write error: No space left on device\n"));
#else
    QSKIP("/dev/full is Linux's");
#endif
}

void TestVmrBinary::fileSizeLimit_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@name" stands for a fixture's path
    QTest::addColumn<QByteArray>("err");

    // clang-format off
    QTest::newRow("apply -o") << QStringList{u"apply"_s, u"-o"_s, u"@out"_s, u"@358"_s, u"@diff"_s}
        << "vmr: " + m_paths[u"@out"_s].toUtf8() + ": The new list could not be written: File too large.\n";
    QTest::newRow("the output") << QStringList{u"apply"_s, u"@358"_s, u"@diff"_s}
        << QByteArray("vmr: write error: File too large\n");
    // clang-format on
}

// Beyond a file-size limit (ulimit -f) a write fails, and vmr says so instead of being ended by
// SIGXFSZ: status 1, and no temporary file left beside OUT.
void TestVmrBinary::fileSizeLimit()
{
#ifdef Q_OS_UNIX
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    const QString outFile = m_paths[u"@out"_s];
    QFile::remove(outFile);
    const QString stdoutFile = m_dir.filePath(u"stdout.txt"_s);
    const QStringList filesBefore = entriesOf(m_dir.path());
    QProcess process;
    process.setStandardOutputFile(stdoutFile);
    process.setChildProcessModifier([] {
        // Less than the new list, whose bytes go out in one write.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
    });
    process.start(VmrBinary, withPaths(arguments));
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.readAllStandardError(), err);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(readFile(outFile), MissingFile);
    QStringList filesAfter = entriesOf(m_dir.path());
    filesAfter.removeOne(u"stdout.txt"_s);
    QCOMPARE(filesAfter, filesBefore);
    QFile::remove(stdoutFile);
#else
    QSKIP("file-size limits are Unix's");
#endif
}

// A reader that has gone, as `vmr show L | head` leaves: vmr ends at once and says nothing.
void TestVmrBinary::closedPipe()
{
#ifdef Q_OS_UNIX
    QProcess process;
    // The output is a pipe whose reading end is closed before vmr starts, in a shell's default
    // for SIGPIPE.
    process.setChildProcessModifier([] {
        int ends[2];
        if (::pipe(ends) == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
        }
        ::signal(SIGPIPE, SIG_DFL);
    });
    process.start(VmrBinary, {u"show"_s, m_paths[u"@sample"_s]});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
#else
    QSKIP("SIGPIPE is Unix's");
#endif
}

// Memory that runs out while the list is read ends vmr with a message, not with an abort.
void TestVmrBinary::outOfMemoryEndsWithAMessage()
{
#ifdef VELMORA_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer needs more address space than the limit leaves");
#endif
#ifdef Q_OS_LINUX
    if (QStandardPaths::findExecutable(u"prlimit"_s).isEmpty())
        QSKIP("prlimit (util-linux) is not installed");
    QByteArray list = "Zone,1\r\n";
    const QByteArray node = ",1,Station_Name,Town,Sysop,1-555,300,CM,XA,V34,IBN,INA:node.example.org\r\n";
    while (list.size() < 400 * 1024 * 1024)
        list += node.repeated(1024);
    const QString path = m_dir.write(u"NODELIST.800"_s, list);
    list.clear();
    QProcess process;
    // 300 MiB of address space: the list alone is larger.
    process.start(u"prlimit"_s, {u"--as=314572800"_s, VmrBinary, u"tree"_s, path});
    QVERIFY(process.waitForFinished(60000));
    QFile::remove(path);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardError(), u"vmr: %1: Not enough memory\n"_s.arg(path).toUtf8());
#else
    QSKIP("address-space limits are set with Linux's prlimit here");
#endif
}

// `vmr info` counts a record whose first field is no keyword, such as one long line without a
// comma, as "(other)", and copies nothing of it: vmr needs the memory of the load and little more.
void TestVmrBinary::infoOfALongLineNeedsNoMoreThanTheLoad()
{
#ifdef VELMORA_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer needs more address space than the limit leaves");
#endif
#ifdef Q_OS_UNIX
    constexpr qint64 MiB = 1024 * 1024;
    const QString path = m_dir.write(u"long.001"_s, ";A header\r\n" + QByteArray(64 * MiB, 'A') + "\r\n");
    QProcess process;
    process.setChildProcessModifier([] {
        // The list mapped (64 MiB) and vmr itself (some 50 MiB of address space); a copy of the
        // line as a keyword takes 64 MiB at the least, and it took 380 MiB.
        const rlimit limit{192 * MiB, 192 * MiB};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    process.start(VmrBinary, {u"info"_s, path});
    QVERIFY(process.waitForFinished(30000));
    QFile::remove(path);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray info = process.readAllStandardOutput();
    QVERIFY2(info.contains("\nrecords\t1\nkeyword\t(other)\t1\ncomments\t;A\t1\n"), info.constData());
#else
    QSKIP("address-space limits are Unix's");
#endif
}

void TestVmrBinary::fileChangedWhileRead_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("packed"); // the list in a ZIP
    QTest::addColumn<QString>("change");

    // clang-format off
    QTest::newRow("tree, cut short") << "tree" << false << "cut";
    QTest::newRow("show, grown") << "show" << false << "grow";
    QTest::newRow("tree, the archive re-dated") << "tree" << true << "date";
    // clang-format on
}

// A list that changes while vmr reads it ends with what was written, then a word on it and status
// 1; for a list in an archive, the archive is looked at. vmr is held at its first output (the
// pipe is not read) while the file changes.
void TestVmrBinary::fileChangedWhileRead()
{
    QFETCH(QString, command);
    QFETCH(bool, packed);
    QFETCH(QString, change);
    QByteArray list = "Zone,1,Z\r\n";
    for (int node = 1; node <= 100000; ++node)
        list += "," + QByteArray::number(node) + ",Station,Town,Sysop,1-555,300,CM\r\n";
    const QString path = packed ? m_dir.write(u"changing.zip"_s, zipOf({{u"NODELIST.001"_s, list}}))
                                : m_dir.write(u"changing.001"_s, list);
    QProcess process;
    process.start(VmrBinary, {command, path});
    QVERIFY(process.waitForReadyRead(30000));
    QFile file(path);
    if (change == u"cut")
        QVERIFY(file.resize(file.size() / 2));
    else if (change == u"grow")
        QVERIFY(file.resize(file.size() * 2));
    else
        QVERIFY(file.open(QIODevice::ReadWrite)
                && file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(-60),
                                    QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(process.waitForFinished(60000));
    QFile::remove(path);
    QCOMPARE(process.readAllStandardError(), "vmr: " + path.toUtf8() + ": The file changed while it was read.\n");
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardOutput().startsWith("K1\t"));
}

// Operands are the bytes given: a file whose name is no UTF-8 is read and written, and its name's
// bytes are written as "\xNN" wherever it is named.
void TestVmrBinary::namesThatAreNoUtf8()
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(m_dir.path());
    const QByteArray list = folder + "/list\xFF.001";
    const int descriptor = ::open(list.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0)
        QSKIP("this file system takes no name that is no UTF-8");
    const QByteArray bytes = ";A sample\r\nZone,2,Europe\r\n";
    QCOMPARE(::write(descriptor, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(descriptor);

    auto [status, output, errors] = runWithBytes({"tree", list});
    QCOMPARE(errors, QByteArray());
    QCOMPARE(status, 0);
    QCOMPARE(output, QByteArray("K2\t1\tZone 2 - Europe\n"));
    std::tie(status, output, errors) = runWithBytes({"info", list});
    QVERIFY2(output.startsWith("file\t" + folder + "/list\\xff.001\n"), output.constData());
    std::tie(status, output, errors) = runWithBytes({"tree", folder + "/gone\xFF"});
    QCOMPARE(errors, "vmr: " + folder + "/gone\\xff: No such file or directory\n");
    QCOMPARE(status, 1);
    const QByteArray out = folder + "/out\xFE.txt";
    std::tie(status, output, errors) = runWithBytes(
        {"apply", "-o", out, m_paths[u"@358"_s].toUtf8(), m_paths[u"@diff"_s].toUtf8()});
    QCOMPARE(errors, QByteArray());
    QCOMPARE(status, 0);
    struct stat written = {};
    QCOMPARE(::stat(out.constData(), &written), 0);
    QVERIFY(written.st_size > 0);
    ::unlink(out.constData());
    ::unlink(list.constData());
#else
    QSKIP("file names are bytes on Unix");
#endif
}

VELMORA_TEST_GUILESS_MAIN(TestVmrBinary)
#include "tst_vmrbinary.moc"
