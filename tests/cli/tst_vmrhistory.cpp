#include "common/FileNameBytes.h"
#include "history/HistoryImport.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "testdata/NodelistGenerator.h"
#include "testdata/SeriesFiles.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/StoreSql.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/Version1Store.h"
#include "tests/support/VmrRun.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace HistoryWeeks;

namespace {

// The lines a history command writes for 1:100/1 of the four weeks, and what it writes for a
// store that cannot be read.
const QString ChangingHistory = u"1996-01-05\t1996-01-12\t"_s + QString::fromLatin1(Changing)
    + u"\n1996-01-19\t1996-01-26\t"_s + QString::fromLatin1(Changed) + u'\n';

// What is wrong with the lists in the store, each against the week of the series it is: a list
// of no week, or one whose records are not the week's. Empty when every list is whole.
QString faultOfLists(HistoryStore &store, const GeneratedSeries &series)
{
    for (const HistoryQueries::ImportedList &list : HistoryQueries::importedLists(store)) {
        const auto week = std::find_if(series.weeks.cbegin(), series.weeks.cend(),
                                       [&list](const GeneratedSeries::Week &each) { return each.date == list.date; });
        if (week == series.weeks.cend())
            return u"a list of no week: "_s + list.date.toString(Qt::ISODate);
        if (recordsAt(store, list.date) != recordsOfList(week->list))
            return u"the records of "_s + list.date.toString(Qt::ISODate);
        const std::optional<HistoryQueries::ListText> text = HistoryQueries::listTextAt(store, list.date, list.network);
        if (!text || text->text != week->list)
            return u"the text of "_s + list.date.toString(Qt::ISODate);
    }
    return {};
}

// vmr run in process, its output as the bytes written.
struct VmrBytes
{
    int status;
    QByteArray out;
    QString err;
};

VmrBytes vmrBytes(const QStringList &arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = runVmr(arguments, out, err);
    return {status, out.data(), QString::fromUtf8(err.data())};
}

// A store as version 5 left it: no texts but that of each network's newest list, kept whole for a
// NODEDIFF in a table of its own.
bool markAsVersion5(const QString &db, const QByteArray &newest)
{
    const QByteArray sql = "CREATE TABLE kept_text(network INTEGER PRIMARY KEY REFERENCES network(id), "
                           "list INTEGER NOT NULL, text BLOB NOT NULL);"
                           "INSERT INTO kept_text SELECT network, id, x'"
        + qCompress(newest, 1).toHex()
        + "' FROM list WHERE date = (SELECT max(date) FROM list);"
          "DROP TABLE list_text; PRAGMA user_version = 5";
    return executeOnStoreFile(db, sql.constData());
}

// The answers a file of them holds: each "$ history ..." line with the output that follows it.
QStringList answersIn(const QString &path)
{
    QStringList answers;
    for (const QString &line : QString::fromUtf8(readFile(path)).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"$ "_s))
            answers.append(line + u'\n');
        else if (!answers.isEmpty())
            answers.last() += line + u'\n';
    }
    return answers;
}

// What vmr answers about the store at `db` now to the commands of the answers in `path`, written
// as they are there.
QStringList answersNow(const QString &path, const QString &db)
{
    QStringList answers;
    for (const QString &answer : answersIn(path)) {
        const QString command = answer.first(answer.indexOf(u'\n'));
        const VmrResult result = vmrInProcess(command.mid(2).split(u' ') + QStringList{u"--db"_s, db});
        answers.append(command + u'\n' + result.out + result.err);
    }
    return answers;
}

} // namespace

// vmr history: the import's summary and statuses, the questions' outputs, and a store whole after
// an import killed in the middle.
class TestVmrHistory : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void importSummary();
    void nothingToImport();
    void questions_data();
    void questions();
    void atOneNetwork_data();
    void atOneNetwork();
    void storesThatCannotBeRead_data();
    void storesThatCannotBeRead();
    void storePathsAreFilePaths_data();
    void storePathsAreFilePaths();
    void storesThatAreNoFiles_data();
    void storesThatAreNoFiles();
    void storeOfAReaderWhoCannotWrite();
    void storesMadeByTwoAtOnce();
    void fileSizeLimit();
    void countsThatContradictTheRecords_data();
    void countsThatContradictTheRecords();
    void defaultStore();
    void killedImportLeavesWholeLists();
    void progressOnATerminal();
    void storeOfVersion1();
    void atText_data();
    void atText();
    void atTextWrittenNowhere_data();
    void atTextWrittenNowhere();
    void textsOfAStoreOfVersion5();

private:
    void initTest() override { QVERIFY(m_folder.renew()); }
    QString db() const { return m_folder.filePath(u"store/history.sqlite"_s); }
    // The four weeks in the folder "weeks", imported into db().
    void importWeeks();

    TemporaryFolder m_folder;
};

void TestVmrHistory::importWeeks()
{
    QVERIFY(m_folder.makeFolder(u"weeks"_s));
    for (int index = 0; index < 4; ++index)
        m_folder.write(u"weeks/NODELIST.%1"_s.arg(Weeks[index].dayOfYear()), week(index));
    const VmrResult result = vmrInProcess({u"history"_s, u"import"_s, u"--db"_s, db(), m_folder.filePath(u"weeks"_s)});
    QCOMPARE(result.err, u"imported 4\nalready present 0\nskipped 0\n"_s);
    QCOMPARE(result.status, 0);
}

void TestVmrHistory::importSummary()
{
    importWeeks();
    const QString readme = m_folder.write(u"README"_s, "Not a list\r\n");
    const VmrResult again = vmrInProcess(
        {u"history"_s, u"import"_s, m_folder.filePath(u"weeks/NODELIST.5"_s), readme, u"--db=%1"_s.arg(db())});
    QCOMPARE(again.out, QString());
    QCOMPARE(again.err,
             u"vmr: %1: skipped: it is neither a nodelist nor a NODEDIFF\n"
             u"imported 0\nalready present 1\nskipped 1\n"_s.arg(readme));
    QCOMPARE(again.status, 0);
}

// Nothing imported and nothing already there: status 1. A list whose CRC fails is kept out
// with --verified-only.
void TestVmrHistory::nothingToImport()
{
    const QString bad = m_folder.write(u"bad"_s, listOf(Weeks[0], WeekRecords[0], false));
    const VmrResult result = vmrInProcess({u"history"_s, u"import"_s, u"--verified-only"_s, u"--db"_s, db(), bad});
    QCOMPARE(result.err,
             u"vmr: %1: skipped: its CRC does not match\nimported 0\nalready present 0\nskipped 1\n"_s.arg(bad));
    QCOMPARE(result.status, 1);
    const VmrResult lists = vmrInProcess({u"history"_s, u"lists"_s, u"--db"_s, db()});
    QCOMPARE(lists.status, 3);
}

void TestVmrHistory::questions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("status");
    const QString json1 = uR"({"address":"1:100/1","from":"1996-01-05","to":"1996-01-12","from_day":5,"to_day":12,)"
                          uR"("record":",1,Changing_BBS,Town,Ann_Smith,1-555-0101,9600,CM","fields":[]})"
                          u"\n"
                          uR"({"address":"1:100/1","from":"1996-01-19","to":"1996-01-26","from_day":19,"to_day":26,)"
                          uR"("record":",1,Changing_BBS,Town,Ann_Smith,1-555-0199,9600,CM","fields":["phone"]})"
                          u"\n"_s;
    // clang-format off
    QTest::newRow("node") << QStringList{u"history"_s, u"node"_s, u"1:100/1"_s} << ChangingHistory << 0;
    QTest::newRow("node, --json after") << QStringList{u"history"_s, u"node"_s, u"1:100/1"_s, u"--json"_s} << json1 << 0;
    QTest::newRow("node nowhere") << QStringList{u"history"_s, u"node"_s, u"1:100/9"_s} << QString() << 3;
    QTest::newRow("node of no address") << QStringList{u"history"_s, u"node"_s, u"1:1"_s} << QString() << 2;
    QTest::newRow("find") << QStringList{u"history"_s, u"find"_s, u"twin b"_s}
        << u"1:100/4\t1996-01-05\t1996-01-19\tsysop\tTwin_B\n1:100/4\t1996-01-26\t1996-01-26\tsysop\tTwin_B_Moved\n"_s << 0;
    QTest::newRow("find --json") << QStringList{u"history"_s, u"--json"_s, u"find"_s, u"ELSEWHERE"_s} << QString() << 2;
    QTest::newRow("find, --json") << QStringList{u"history"_s, u"find"_s, u"--json"_s, u"ELSEWHERE"_s}
        << uR"({"address":"1:100/2","from":"1996-01-05","to":"1996-01-26","field":"location","value":"Elsewhere"})"
           u"\n"_s << 0;
    QTest::newRow("find nothing") << QStringList{u"history"_s, u"find"_s, u"zzz"_s} << QString() << 3;
    QTest::newRow("at") << QStringList{u"history"_s, u"at"_s, u"1996-01-20"_s}
        << u"1:1/0\t"_s + QString::fromLatin1(Zone) + u"\n1:100/0\t"_s + QString::fromLatin1(Host) + u"\n1:100/1\t"_s
           + QString::fromLatin1(Changed) + u"\n1:100/3\t"_s + QString::fromLatin1(Added) + u"\n1:100/4\t"_s
           + QString::fromLatin1(TwinA) + u"\n1:100/4\t"_s + QString::fromLatin1(TwinB) + u'\n' << 0;
    QTest::newRow("at before the first") << QStringList{u"history"_s, u"at"_s, u"1996-01-04"_s} << QString() << 3;
    QTest::newRow("at no date") << QStringList{u"history"_s, u"at"_s, u"20-01-1996"_s} << QString() << 2;
    QTest::newRow("lists") << QStringList{u"history"_s, u"lists"_s}
        << u"1996-01-05\t5\tFidoNet\t6\tverified\t%1/NODELIST.5\n"
           u"1996-01-12\t12\tFidoNet\t7\tverified\t%1/NODELIST.12\n"
           u"1996-01-19\t19\tFidoNet\t6\tverified\t%1/NODELIST.19\n"
           u"1996-01-26\t26\tFidoNet\t7\tverified\t%1/NODELIST.26\n"_s << 0;
    // clang-format on
}

void TestVmrHistory::atOneNetwork_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("err"); // %1 the folder of the lists, %2 the store
    QTest::addColumn<int>("records"); // lines out
    QTest::addColumn<int>("status");
    // clang-format off
    QTest::newRow("the network with the most lists")
        << QStringList() << u"vmr: history at: FidoNet, the list of 1996-01-26, day 26, from %1/NODELIST.26\n"_s << 7 << 0;
    QTest::newRow("another, named in any case and blanks")
        << QStringList{u"--network"_s, u"fsx net"_s}
        << u"vmr: history at: fsxNet, the list of 1996-01-27, day 27, from %1/FSXNET.27\n"_s << 6 << 0;
    QTest::newRow("one the store lacks")
        << QStringList{u"--network=AmigaNet"_s}
        << u"vmr: The history store %2 holds no list of AmigaNet; it holds lists of FidoNet, fsxNet.\n"_s << 0 << 1;
    // clang-format on
}

// history at answers for one network: a newer list of a smaller network never hides the list of
// the network with the most lists, and stderr names the list it answers from.
void TestVmrHistory::atOneNetwork()
{
    QFETCH(QStringList, options);
    QFETCH(QString, err);
    QFETCH(int, records);
    QFETCH(int, status);
    importWeeks();
    // The newest list of all, a day after FidoNet's newest.
    const QString fsxNet = m_folder.write(u"weeks/FSXNET.27"_s,
                                          listOf(QDate(1996, 1, 27), WeekRecords[2]).replace("FidoNet", "fsxNet"));
    QCOMPARE(vmrInProcess({u"history"_s, u"import"_s, u"--db"_s, db(), fsxNet}).status, 0);
    const VmrResult result = vmrInProcess(QStringList{u"history"_s, u"at"_s, u"1996-01-30"_s, u"--db"_s, db()}
                                          + options);
    QCOMPARE(result.err, QString(err).replace(u"%1"_s, m_folder.filePath(u"weeks"_s)).replace(u"%2"_s, db()));
    QCOMPARE(result.out.count(u'\n'), records);
    QCOMPARE(result.status, status);
}

void TestVmrHistory::questions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(int, status);
    importWeeks();
    const VmrResult result = vmrInProcess(arguments << u"--db"_s << db());
    QCOMPARE(result.out, QString(out).replace(u"%1"_s, m_folder.filePath(u"weeks"_s)));
    QCOMPARE(result.status, status);
    // history at names the network and the list it answers from.
    const QString atFrom = u"vmr: history at: FidoNet, the list of 1996-01-19, day 19, from %1/NODELIST.19\n"_s.arg(
        m_folder.filePath(u"weeks"_s));
    if (status != 2)
        QCOMPARE(result.err, arguments.at(1) == u"at"_s && status == 0 ? atFrom : QString());
    else
        QVERIFY2(result.err.startsWith(u"vmr: history "_s) && result.err.contains(arguments.at(2)),
                 qPrintable(result.err));
}

void TestVmrHistory::storesThatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("content"); // of the store's file; none for no file
    QTest::addColumn<QString>("message");    // %1 the store's path
    // clang-format off
    QTest::newRow("missing") << QByteArray() << "vmr: There is no history store at %1; vmr history import makes one.\n";
    QTest::newRow("damaged") << QByteArray(4096, 'x')
                             << "vmr: The history store %1 is damaged or no history store: file is not a database.\n";
    // clang-format on
}

// Every question says why and answers 1; none makes a store.
void TestVmrHistory::storesThatCannotBeRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_folder.filePath(u"history.sqlite"_s);
    if (!content.isEmpty())
        m_folder.write(u"history.sqlite"_s, content);
    const QStringList questions[] = {{u"node"_s, u"1:1/0"_s},
                                     {u"find"_s, u"x"_s},
                                     {u"at"_s, u"2000-01-01"_s},
                                     {u"lists"_s}};
    for (const QStringList &question : questions) {
        const VmrResult result = vmrInProcess(QStringList{u"history"_s} + question + QStringList{u"--db"_s, path});
        QCOMPARE(result.err, message.arg(path));
        QCOMPARE(result.status, 1);
    }
    QCOMPARE(m_folder.entries(), content.isEmpty() ? QStringList() : QStringList{u"history.sqlite"_s});
}

void TestVmrHistory::storePathsAreFilePaths_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QByteArray>("file"); // the file's name in the folder, as the system keeps it
    // clang-format off
    QTest::newRow("SQLite's name of a store in memory") << ":memory:" << ":memory:"_ba;
    QTest::newRow("a URI")                    << "file:x?mode=memory" << "file:x?mode=memory"_ba;
    QTest::newRow("a colon and a name")       << ":name" << ":name"_ba;
    QTest::newRow("a name that is no UTF-8")  << FileNameBytes::decode("store-\xFF.sqlite") << "store-\xFF.sqlite"_ba;
    // clang-format on
}

// A --db names a file, whatever it looks like: the store is made there, byte for byte, and the
// questions find it.
void TestVmrHistory::storePathsAreFilePaths()
{
    QFETCH(QString, db);
    QFETCH(QByteArray, file);
    const QString list = m_folder.write(u"list"_s, week(0));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder.path()));
    const VmrResult imported = vmrInProcess({u"history"_s, u"import"_s, u"--db"_s, db, list});
    const VmrResult asked = vmrInProcess({u"history"_s, u"lists"_s, u"--db"_s, db});
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(imported.status, 0);
    QCOMPARE(asked.err, QString());
    QCOMPARE(asked.status, 0);
    QVERIFY(asked.out.startsWith(u"1996-01-05\t"_s));
    struct stat status;
    const QByteArray made = QFile::encodeName(m_folder.path()) + '/' + file;
    QVERIFY(::stat(made, &status) == 0 && S_ISREG(status.st_mode));
    // Qt cannot remove a name that is no UTF-8 with the folder.
    QCOMPARE(::unlink(made), 0);
}

void TestVmrHistory::storesThatAreNoFiles_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("a device")  << "/dev/null" << "vmr: /dev/null is no history store of Velmora: it is not a regular file.\n";
    QTest::newRow("a folder")  << "/" << "vmr: / is no history store of Velmora: it is not a regular file.\n";
    QTest::newRow("no path")   << "" << "vmr: The path of the history store is empty.\n";
    // clang-format on
}

// A --db that names no file, or something else than a file, is refused before SQLite sees it: it
// would make its journal beside a device.
void TestVmrHistory::storesThatAreNoFiles()
{
    QFETCH(QString, db);
    QFETCH(QString, message);
    const QString list = m_folder.write(u"list"_s, week(0));
    for (const QStringList &command : {QStringList{u"import"_s, list}, QStringList{u"lists"_s}}) {
        const VmrResult result = vmrInProcess(QStringList{u"history"_s} + command + QStringList{u"--db"_s, db});
        QCOMPARE(result.err, message);
        QCOMPARE(result.status, 1);
    }
    QVERIFY(!QFile::exists(u"/dev/null-journal"_s));
    QVERIFY(!QFile::exists(u"/dev/null-wal"_s));
}

// A store in a folder its reader may not write answers every question. Run as the superuser, the
// question is asked by the user nobody, for whom the folder is another's.
void TestVmrHistory::storeOfAReaderWhoCannotWrite()
{
    importWeeks();
    const QString folder = m_folder.filePath(u"store"_s);
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions enterable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup
        | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(db(), readable));
    QStringList command{u"history"_s, u"lists"_s, u"--db"_s, db()};
    QString program = QString::fromUtf8(VMR_BINARY);
    if (::geteuid() == 0) {
        // nobody must reach the store and run vmr: a copy beside it, every folder open to read.
        QVERIFY(QFile::copy(program, m_folder.filePath(u"vmr"_s)));
        QVERIFY(QFile::setPermissions(m_folder.filePath(u"vmr"_s), enterable));
        QVERIFY(QFile::setPermissions(m_folder.path(), enterable | QFileDevice::WriteOwner));
        command.prepend(m_folder.filePath(u"vmr"_s));
        command = QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"--"_s} + command;
        program = u"setpriv"_s;
    }
    QVERIFY(QFile::setPermissions(folder, enterable));
    QProcess vmr;
    vmr.start(program, command);
    QVERIFY(vmr.waitForFinished());
    QVERIFY(QFile::setPermissions(folder, enterable | QFileDevice::WriteOwner));
    QCOMPARE(QString::fromUtf8(vmr.readAllStandardError()), QString());
    QCOMPARE(vmr.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(vmr.readAllStandardOutput()).count(u'\n'), 4);
    QCOMPARE(entriesOf(folder), QStringList{u"history.sqlite"_s});
}

// Two imports that make a new store at the same moment both succeed, one after the other.
void TestVmrHistory::storesMadeByTwoAtOnce()
{
    const QString list = m_folder.write(u"list"_s, week(0));
    for (int round = 0; round < 6; ++round) {
        const QString store = m_folder.filePath(u"store-%1/history.sqlite"_s.arg(round));
        QProcess first;
        QProcess second;
        for (QProcess *vmr : {&first, &second})
            vmr->start(QString::fromUtf8(VMR_BINARY), {u"history"_s, u"import"_s, u"--db"_s, store, list});
        for (QProcess *vmr : {&first, &second}) {
            QVERIFY(vmr->waitForFinished());
            const QString err = QString::fromUtf8(vmr->readAllStandardError());
            QVERIFY2(vmr->exitCode() == 0 && !err.contains(u"history store"_s), qPrintable(err));
        }
        QCOMPARE(vmrInProcess({u"history"_s, u"lists"_s, u"--db"_s, store}).out.count(u'\n'), 1);
    }
}

// Under a file-size limit the import stops at the list that passes it, says why in plain words,
// and counts the lists it committed; a question that cannot make its shared memory says so, and
// never calls the store damaged.
void TestVmrHistory::fileSizeLimit()
{
    const GeneratedSeries series = generateSeries({.records = 400, .weeks = 12, .changes = {40, 20, 20}, .forms = {}});
    const QStringList files = writeSeries(series, m_folder.filePath(u"series"_s));
    const QString vmr = QString::fromUtf8(VMR_BINARY);
    QProcess limited;
    limited.start(u"bash"_s,
                  // A commit a list, so that some lists are in before the limit stops it.
                  QStringList{u"-c"_s, u"ulimit -f 400; VELMORA_HISTORY_COMMIT_MS=0 exec \"$0\" \"$@\""_s, vmr,
                              u"history"_s, u"import"_s, u"--db"_s, db()}
                      + files);
    QVERIFY(limited.waitForFinished());
    const QString err = QString::fromUtf8(limited.readAllStandardError());
    QVERIFY2(err.contains(u"File too large"_s), qPrintable(err));
    QCOMPARE(limited.exitCode(), 1);
    const qsizetype imported = err.section(u"imported "_s, 1).section(u'\n', 0, 0).toLongLong();
    QVERIFY(imported > 0);
    QCOMPARE(vmrInProcess({u"history"_s, u"lists"_s, u"--db"_s, db()}).out.count(u'\n'), imported);

    QProcess asked;
    asked.start(u"bash"_s,
                {u"-c"_s, u"ulimit -f 8; exec \"$0\" \"$@\""_s, vmr, u"history"_s, u"lists"_s, u"--db"_s, db()});
    QVERIFY(asked.waitForFinished());
    const QString answer = QString::fromUtf8(asked.readAllStandardError());
    QVERIFY2(!answer.contains(u"damaged"_s), qPrintable(answer));
    QVERIFY2(asked.exitCode() == 0 || answer.contains(u"File too large"_s), qPrintable(answer));
}

void TestVmrHistory::countsThatContradictTheRecords_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::newRow("below nothing") << "-1"_ba;
    QTest::newRow("more than memory holds") << "4611686018427387904"_ba;
    QTest::newRow("one more") << "(SELECT records + 1 FROM list WHERE day = 12)"_ba;
}

// A list's count of records is read from the store: a damaged one is said to be damaged, never
// trusted for the room its records take.
void TestVmrHistory::countsThatContradictTheRecords()
{
    QFETCH(QByteArray, records);
    importWeeks();
    QVERIFY(executeOnStoreFile(db(), "UPDATE list SET records = " + records + " WHERE day = 12"));
    const VmrResult result = vmrInProcess({u"history"_s, u"at"_s, u"1996-01-12"_s, u"--db"_s, db()});
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.startsWith(u"vmr: The history store %1 is damaged: the list of 1996-01-12 counts "_s.arg(db())),
             qPrintable(result.err));
    QCOMPARE(vmrInProcess({u"history"_s, u"at"_s, u"1996-01-19"_s, u"--db"_s, db()}).status, 0);
}

// Without --db the store lives in the XDG data folder, made by the first import.
void TestVmrHistory::defaultStore()
{
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    const QString list = m_folder.write(u"list"_s, week(0));
    qputenv("XDG_DATA_HOME", m_folder.filePath(u"data"_s).toLocal8Bit());
    QCOMPARE(vmrInProcess({u"history"_s, u"lists"_s}).status, 1);
    QCOMPARE(vmrInProcess({u"history"_s, u"import"_s, list}).status, 0);
    QVERIFY(QFile::exists(m_folder.filePath(u"data/Velmora/history.sqlite"_s)));
    qputenv("XDG_DATA_HOME", QByteArray());
    qputenv("HOME", m_folder.filePath(u"home"_s).toLocal8Bit());
    QCOMPARE(vmrInProcess({u"history"_s, u"import"_s, list}).status, 0);
    QVERIFY(QFile::exists(m_folder.filePath(u"home/.local/share/Velmora/history.sqlite"_s)));
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("HOME", oldHome);
}

// vmr killed while it imports a series: the store holds whole lists, each giving back its
// records, and an import run again completes it.
void TestVmrHistory::killedImportLeavesWholeLists()
{
    const GeneratedSeries series = generateSeries(
        {.seed = 5, .records = 3000, .weeks = 40, .changes = {30, 10, 10}, .forms = {}});
    QCOMPARE(writeSeries(series, m_folder.filePath(u"series"_s)).size(), 40);

    QProcess vmr;
    // Short batches, so that the kill falls while one is being written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VELMORA_HISTORY_COMMIT_MS"_s, u"30"_s);
    vmr.setProcessEnvironment(environment);
    vmr.start(QStringLiteral(VMR_BINARY), {u"history"_s, u"import"_s, u"--db"_s, db(), m_folder.filePath(u"series"_s)});
    QVERIFY(vmr.waitForStarted());
    // Killed once a few lists are in: a reader reads on while the import writes.
    QElapsedTimer waited;
    waited.start();
    std::size_t imported = 0;
    while (imported < 3 && vmr.state() == QProcess::Running && waited.elapsed() < 60'000) {
        QThread::msleep(5);
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(db(), HistoryStore::Purpose::Questions);
        imported = store->isOpen() ? HistoryQueries::importedLists(*store).size() : 0;
    }
    vmr.kill();
    QVERIFY(vmr.waitForFinished());
    QVERIFY2(imported >= 3, "the import ended before it was killed");

    {
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(db(), HistoryStore::Purpose::Questions);
        QVERIFY(store->isOpen());
        QCOMPARE(faultOfLists(*store, series), QString());
        QVERIFY(HistoryQueries::importedLists(*store).size() < 40);
    }
    const VmrResult again = vmrInProcess({u"history"_s, u"import"_s, u"--db"_s, db(), m_folder.filePath(u"series"_s)});
    QCOMPARE(again.status, 0);
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(db(), HistoryStore::Purpose::Questions);
    QCOMPARE(faultOfLists(*store, series), QString());
    QCOMPARE(HistoryQueries::importedLists(*store).size(), size_t(40));
}

// On a terminal the import redraws one line: the list read, the lists done of all and those in the
// store, then the pace and the time left once a list was read; the summary follows on a clean line.
void TestVmrHistory::progressOnATerminal()
{
    const QString script = QStandardPaths::findExecutable(u"script"_s);
    if (script.isEmpty())
        QSKIP("script(1), which gives vmr a terminal, is missing");
    QVERIFY(m_folder.makeFolder(u"weeks"_s));
    for (int index = 0; index < 4; ++index)
        m_folder.write(u"weeks/NODELIST.%1"_s.arg(Weeks[index].dayOfYear()), week(index));
    const auto quoted = [](QString text) { return u"'"_s + text.replace(u"'"_s, u"'\\''"_s) + u"'"_s; };
    QProcess terminal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VELMORA_HISTORY_COMMIT_MS"_s, u"0"_s);
    terminal.setProcessEnvironment(environment);
    terminal.start(script,
                   {u"-qec"_s,
                    QStringList{quoted(QStringLiteral(VMR_BINARY)), u"history"_s, u"import"_s, u"--db"_s, quoted(db()),
                                quoted(m_folder.filePath(u"weeks"_s))}
                        .join(u' '),
                    u"/dev/null"_s});
    QVERIFY(terminal.waitForFinished());
    QCOMPARE(terminal.exitCode(), 0);
    // The terminal ends lines with CR LF.
    const QString shown = QString::fromUtf8(terminal.readAllStandardOutput()).remove(u'\r');
    const QString weeks = m_folder.filePath(u"weeks"_s);
    QVERIFY2(shown.startsWith(u"importing 1/4, 0 in the store: %1/NODELIST.5\x1B[K"_s.arg(weeks)), qPrintable(shown));
    QVERIFY2(shown.contains(u"importing 4/4, 3 in the store, "_s), qPrintable(shown));
    QVERIFY2(shown.contains(u" lists/s, "_s) && shown.contains(u" s left: %1/NODELIST.26"_s.arg(weeks)),
             qPrintable(shown));
    QVERIFY2(shown.endsWith(u"\x1B[Kimported 4\nalready present 0\nskipped 0\n"_s), qPrintable(shown));
}

// A store that version 1 made, its lists under FidoNet and Fidonet, answers as it did until an
// import upgrades it; then as the same lists imported under one name: every list, record and
// version still there, the two timelines one. The text of its newest list is still kept for the
// NODEDIFF of the week after.
void TestVmrHistory::storeOfVersion1()
{
    QVERIFY(m_folder.makeFolder(u"store"_s));
    QVERIFY(copyVersion1Store(db()));
    const QString before = version1File(u"before.txt"_s);
    QCOMPARE(answersNow(before, db()), answersIn(before));

    QVERIFY(HistoryStore::open(db(), HistoryStore::Purpose::Import)->isOpen());
    const QString oneName = version1File(u"one-name.txt"_s);
    QCOMPARE(answersNow(oneName, db()), answersIn(oneName));

    const QString diff = version1File(u"NODEDIFF.054"_s);
    QCOMPARE(vmrInProcess({u"history"_s, u"import"_s, u"--db"_s, db(), diff}).err,
             u"imported 1\nalready present 0\nskipped 0\n"_s);
    const QString lists = vmrInProcess({u"history"_s, u"lists"_s, u"--db"_s, db()}).out;
    QVERIFY2(lists.endsWith(u"1990-02-16\t47\tFidoNet\t30\tverified\tweeks/NODELIST.047\n"
                            u"1990-02-23\t54\tFidoNet\t30\tverified\t%1\n"_s.arg(diff)),
             qPrintable(lists));
}

void TestVmrHistory::atText_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("week"); // whose text it writes
    QTest::addColumn<bool>("toFile");
    // clang-format off
    QTest::newRow("the first week")                << "1996-01-05" << 0 << false;
    QTest::newRow("a date between two weeks")      << "1996-01-18" << 1 << false;
    QTest::newRow("the last week, to a file")      << "1996-01-26" << 3 << true;
    QTest::newRow("a week between, to a file")     << "1996-01-19" << 2 << true;
    // clang-format on
}

// history at --text writes the list as it was imported, byte for byte (CR LF and the EOF mark), to
// stdout or to a file made whole, naming the list on stderr as history at does.
void TestVmrHistory::atText()
{
    QFETCH(QString, date);
    QFETCH(int, week);
    QFETCH(bool, toFile);
    importWeeks();
    const QString out = m_folder.filePath(u"out/list"_s);
    QVERIFY(m_folder.makeFolder(u"out"_s));
    QStringList arguments{u"history"_s, u"at"_s, u"--text"_s, date, u"--db"_s, db()};
    if (toFile)
        arguments += {u"-o"_s, out};
    const VmrBytes result = vmrBytes(arguments);
    QCOMPARE(result.err,
             u"vmr: history at: FidoNet, the list of %1, day %2, from %3/NODELIST.%2\n"_s
                 .arg(Weeks[week].toString(Qt::ISODate), QString::number(Weeks[week].dayOfYear()),
                      m_folder.filePath(u"weeks"_s)));
    QCOMPARE(result.status, 0);
    QCOMPARE(toFile ? readFile(out) : result.out, HistoryWeeks::week(week));
    QCOMPARE(result.out.isEmpty(), toFile);
    QCOMPARE(entriesOf(m_folder.filePath(u"out"_s)), toFile ? QStringList{u"list"_s} : QStringList());
}

void TestVmrHistory::atTextWrittenNowhere_data()
{
    QTest::addColumn<QString>("out"); // in the test's folder
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("a folder that is missing")          << "missing/list"     << "No such file or directory";
    QTest::newRow("a folder that cannot be written")   << "locked/list"      << "Permission denied";
    QTest::newRow("a file where its folder should be") << "locked/list/list" << "Not a directory";
    // clang-format on
}

// -o to where no file can be made: the reason, status 1, and nothing left behind (no temporary
// file, the list that was there as it was).
void TestVmrHistory::atTextWrittenNowhere()
{
    QFETCH(QString, out);
    QFETCH(QString, reason);
    if (out == u"locked/list"_s && runsAsRoot())
        QSKIP("the superuser writes into any folder");
    importWeeks();
    QVERIFY(m_folder.makeFolder(u"locked"_s));
    m_folder.write(u"locked/list"_s, "the list that was there");
    QVERIFY(QFile::setPermissions(m_folder.filePath(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner));
    const VmrBytes result = vmrBytes(
        {u"history"_s, u"at"_s, u"--text"_s, u"1996-01-19"_s, u"-o"_s, m_folder.filePath(out), u"--db"_s, db()});
    QVERIFY(
        QFile::setPermissions(m_folder.filePath(u"locked"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY2(result.err.endsWith(u"vmr: %1: The list could not be written: %2.\n"_s.arg(m_folder.filePath(out), reason)),
             qPrintable(result.err));
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(m_folder.read(u"locked/list"_s), "the list that was there"_ba);
    QCOMPARE(entriesOf(m_folder.filePath(u"locked"_s)), QStringList{u"list"_s});
    QVERIFY(!QFile::exists(m_folder.filePath(u"missing"_s)));
}

// A store of version 5 keeps the text of its newest list alone: until it is upgraded, and after,
// --text of another list says to import its file again; the upgrade keeps the newest list's text,
// and the files imported again give theirs.
void TestVmrHistory::textsOfAStoreOfVersion5()
{
    importWeeks();
    QVERIFY(markAsVersion5(db(), week(3)));
    const QStringList atSecondWeek{u"history"_s, u"at"_s, u"--text"_s, u"1996-01-12"_s, u"--db"_s, db()};
    const QString noText = u"vmr: history at: FidoNet, the list of 1996-01-12, day 12, from %1/NODELIST.12\n"
                           u"vmr: history at: the store keeps no text of this list, imported before it kept the "
                           u"texts of lists; import its file again\n"_s.arg(m_folder.filePath(u"weeks"_s));
    VmrBytes result = vmrBytes(atSecondWeek);
    QCOMPARE(result.err, noText);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QByteArray());
    // history at answers from the versions meanwhile.
    QCOMPARE(vmrInProcess({u"history"_s, u"at"_s, u"1996-01-12"_s, u"--db"_s, db()}).out.count(u'\n'), 7);

    // The newest list again: already present, its text kept by the upgrade.
    const VmrResult upgraded = vmrInProcess(
        {u"history"_s, u"import"_s, m_folder.filePath(u"weeks/NODELIST.26"_s), u"--db"_s, db()});
    QCOMPARE(upgraded.err, u"imported 0\nalready present 1\nskipped 0\n"_s);
    QCOMPARE(vmrBytes({u"history"_s, u"at"_s, u"--text"_s, u"1996-01-26"_s, u"--db"_s, db()}).out, week(3));
    result = vmrBytes(atSecondWeek);
    QCOMPARE(result.err, noText);
    QCOMPARE(result.status, 1);

    const VmrResult again = vmrInProcess({u"history"_s, u"import"_s, m_folder.filePath(u"weeks"_s), u"--db"_s, db()});
    QCOMPARE(again.err, u"imported 0\nalready present 4\nskipped 0\n"_s);
    for (int index = 0; index < 4; ++index) {
        result = vmrBytes({u"history"_s, u"at"_s, u"--text"_s, Weeks[index].toString(Qt::ISODate), u"--db"_s, db()});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, week(index));
    }
}

VELMORA_TEST_GUILESS_MAIN(TestVmrHistory)
#include "tst_vmrhistory.moc"
