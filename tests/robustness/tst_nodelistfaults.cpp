#include "common/modCommonFunctions.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/tree/NodeDetails.h"
#include "nodelist/tree/NodeStore.h"
#include "nodelist/tree/NodelistLoader.h"
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TestCase.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <memory>

using namespace modCommonFunctions;
using namespace Qt::StringLiterals;

// Nodelists that go wrong: a file that is deleted, cut short, replaced by a directory or by a pipe
// between the test for it and its reading, and files far beyond any real nodelist, one of 200 MB
// and lines of 50 MB. Each is read through the real load path, the loader's and the main
// window's; the load ends in the state that the file's bytes give, never in a crash or a hang.
class TestNodelistFaults : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void fileChangesBetweenTestAndRead_data();
    void fileChangesBetweenTestAndRead();
    void fileChangesWhileShown_data();
    void fileChangesWhileShown();
    void hugeNodelist();
    void memoryRunsOutDuringTheLoad_data();
    void memoryRunsOutDuringTheLoad();
    void fileBeyondAnyNodelistIsNotRead();
    void hugeLine_data();
    void hugeLine();

private:
    QString path(const QString &name) const { return m_main.folder().filePath(name); }
    // Loads the file through the main window, as File > Open does, and checks the load is over.
    void loadInWindow(const QString &path);
    QString label(const char *name) const;
    bool searchEnabled() const;
    QString frameCaption() const;

    MainWindowFixture m_main;
};

namespace {

// A zone and then hosts of NodesPerHost nodes each, until the file holds at least `bytes` bytes.
// Host h is numbered h and its nodes 1 to NodesPerHost. Answers the number of hosts written.
constexpr int NodesPerHost = 60;

qsizetype writeHugeNodelist(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QByteArray nodes;
    for (int node = 1; node <= NodesPerHost; ++node)
        nodes += "," + QByteArray::number(node) + ",Node_Station,Some_Town,Sysop_Name,1-555-0000,9600,CM,XA,V34\r\n";
    QByteArray chunk = "Zone,1,Zone_One,Town,Zed,1-555,9600,CM\r\n";
    qsizetype hosts = 0;
    while (file.size() + chunk.size() < bytes) {
        ++hosts;
        chunk += "Host," + QByteArray::number(hosts) + ",Host_Station,Town,Hal,1-555,9600,CM\r\n" + nodes;
        if (chunk.size() >= 1024 * 1024) {
            if (file.write(chunk) != chunk.size())
                return 0;
            chunk.clear();
        }
    }
    return file.write(chunk) == chunk.size() ? hosts : 0;
}

} // namespace

void TestNodelistFaults::initTest()
{
    QVERIFY(m_main.start(MainWindowFixture::Show::Not));
    QVERIFY(m_main->Form_Load());
}

void TestNodelistFaults::cleanup()
{
    m_main.stop();
}

void TestNodelistFaults::loadInWindow(const QString &path)
{
    m_main->document().setPath(path);
    m_main->LoadNodelist();
    QVERIFY(!m_main->document().isBusy());
    for (const char *item : {"mnuFileOpen", "mnuFileClose", "mnuFileExit"})
        QVERIFY(m_main.child<QAction>(item)->isEnabled());
    QVERIFY(m_main.child<QTreeView>("Nodetree")->isEnabled());
}

QString TestNodelistFaults::label(const char *name) const
{
    return m_main.child<QLabel>(name)->text();
}

bool TestNodelistFaults::searchEnabled() const
{
    return m_main.child<QPushButton>("cmdSearch")->isEnabled();
}

QString TestNodelistFaults::frameCaption() const
{
    return m_main.child<QGroupBox>("fraNodelist")->title();
}

void TestNodelistFaults::fileChangesBetweenTestAndRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("bytesRead");
    QTest::addColumn<qsizetype>("items");
    QTest::addColumn<QString>("frameCaption"); // after a load in the main window

    // clang-format off
    const QString loaded = u"Nodelist Tree (NODELIST.123)"_s;
    QTest::newRow("deleted") << "deleted" << QByteArray() << qsizetype(0) << "Nodelist Tree";
    QTest::newRow("cut short") << "cut short" << QByteArray(";S A small nodelist\r\nZone,1,Zone_One") << qsizetype(1)
                               << loaded;
    QTest::newRow("replaced by a directory") << "directory" << QByteArray() << qsizetype(0) << "Nodelist Tree";
#ifdef Q_OS_UNIX
    // A pipe exists but is no file: reading it could wait for a writer that never comes.
    QTest::newRow("replaced by a pipe") << "pipe" << QByteArray() << qsizetype(0) << loaded;
#endif
    // clang-format on
}

void TestNodelistFaults::fileChangesBetweenTestAndRead()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, bytesRead);
    QFETCH(qsizetype, items);
    QFETCH(QString, frameCaption);

    const QString nodelist = path(u"NODELIST.123"_s);
    QVERIFY(writeFile(nodelist, SmallNodelist));
    QVERIFY(FileExists(nodelist));
    if (change == u"cut short") {
        QVERIFY(QFile::resize(nodelist, bytesRead.size()));
    } else {
        QVERIFY(QFile::remove(nodelist));
        if (change == u"directory")
            QVERIFY(m_main.folder().makeFolder(u"NODELIST.123"_s));
#ifdef Q_OS_UNIX
        if (change == u"pipe")
            QCOMPARE(mkfifo(QFile::encodeName(nodelist).constData(), 0600), 0);
#endif
    }

    QCOMPARE(readWholeFileBytes(nodelist), bytesRead);
    QCOMPARE(ReadWholeFile(nodelist), QString::fromLatin1(bytesRead));
    const std::shared_ptr<const LineTable> lines = readNodelistLines(nodelist);
    QCOMPARE(lines->upperBound(), bytesRead.count('\n') + 1);
    QCOMPARE(buildNodeStore(lines, StationOptions()).count(), items);

    loadInWindow(nodelist);
    QCOMPARE(this->frameCaption(), frameCaption);
    QCOMPARE(m_main->document().store().count(), items);
    QCOMPARE(searchEnabled(), items > 0);
}

void TestNodelistFaults::fileChangesWhileShown_data()
{
    QTest::addColumn<QString>("change");

    QTest::newRow("cut to nothing") << "cut to nothing";
    QTest::newRow("cut in half") << "cut in half";
    QTest::newRow("cut, then written again") << "cut and rewritten";
    QTest::newRow("overwritten in place") << "overwritten";
    QTest::newRow("deleted") << "deleted";
}

// The file stays open while it is shown. Whatever another program does to it then, looking at
// every item, its details and searching never end the program; the window shows what it can.
void TestNodelistFaults::fileChangesWhileShown()
{
    QFETCH(QString, change);

    const QString nodelist = path(u"NODELIST.123"_s);
    QByteArray list = "Zone,1,Zone_One,Town,Zed,1-555,9600,CM\r\n";
    for (int host = 1; host <= 60; ++host) {
        list += "Host," + QByteArray::number(host) + ",Host_Station,Town,Hal,1-555,9600,CM\r\n";
        for (int node = 1; node <= 10; ++node)
            list += "," + QByteArray::number(node) + ",Node_Station,Town,Sysop_Name,1-555-0000,9600,CM,XA\r\n";
    }
    QVERIFY(list.size() > 8 * 4096); // whole pages lie past the cuts
    QVERIFY(writeFile(nodelist, list));
    loadInWindow(nodelist);
    const qsizetype items = m_main->document().store().count();
    QCOMPARE(items, 1 + 60 * 11);

    if (change == u"cut to nothing") {
        QVERIFY(QFile::resize(nodelist, 0));
    } else if (change == u"cut in half") {
        QVERIFY(QFile::resize(nodelist, list.size() / 2));
    } else if (change == u"cut and rewritten") {
        QVERIFY(QFile::resize(nodelist, 0));
        QVERIFY(writeFile(nodelist, QByteArray(list.size(), ',')));
    } else if (change == u"overwritten") {
        QFile file(nodelist);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(QByteArray(list.size(), '\n')), list.size());
    } else {
        QVERIFY(QFile::remove(nodelist));
    }

    for (qsizetype item = 0; item < items; ++item) {
        m_main->ShowNodeDetails(item);
        QVERIFY(label("FidoAddress").size() <= ShownTextLimit);
    }
    const QAbstractItemModel *model = m_main.child<QTreeView>("Nodetree")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex zone = model->index(row, 0);
        QVERIFY(zone.data().isValid());
        for (int child = 0; child < model->rowCount(zone); ++child)
            QVERIFY(model->index(child, 0, zone).data().isValid());
    }
    const MessageBoxRecorder messages;
    for (const QString &query : {u"1:60/10"_s, u"sysop:name"_s, u"xa"_s}) {
        m_main.child<QLineEdit>("AddressSearch")->setText(query);
        m_main.child<QPushButton>("cmdSearch")->click();
    }
    QVERIFY(!m_main->document().isBusy());
}

void TestNodelistFaults::hugeNodelist()
{
    const qint64 size = 200 * 1024 * 1024;
    const QString nodelist = path(u"NODELIST.200"_s);
    const qsizetype hosts = writeHugeNodelist(nodelist, size);
    QVERIFY(hosts > 0);
    const qsizetype items = 1 + hosts * (1 + NodesPerHost);
    const QString lastAddress = u"1:"_s + QString::number(hosts) + u"/"_s + QString::number(NodesPerHost);

    {
        const std::shared_ptr<const LineTable> lines = readNodelistLines(nodelist);
        QVERIFY(lines->byteCount() >= size - 64 * 1024);
        QCOMPARE(lines->upperBound(), items + 1); // and the empty line after the last line end
        const NodeStore tree = buildNodeStore(lines, StationOptions());
        QCOMPARE(tree.count(), items);
        QCOMPARE(deriveNodeDetails(tree, 0)->address, u"1:1/0  (Zone)"_s);
        QCOMPARE(deriveNodeDetails(tree, tree.count() - 1)->address, lastAddress);
    }

    loadInWindow(nodelist);
    QCOMPARE(frameCaption(), u"Nodelist Tree (NODELIST.200)"_s);
    QCOMPARE(m_main->document().store().count(), items);
    QCOMPARE(label("FidoAddress"), u"1:1/0  (Zone)"_s);
    QCOMPARE(label("FidoStation"), u"Zone One"_s);
    QVERIFY(searchEnabled());
}

void TestNodelistFaults::memoryRunsOutDuringTheLoad_data()
{
    QTest::addColumn<int>("marginMiB");
    QTest::addColumn<QString>("frameCaption");
    // clang-format off
    // The list is 192 MiB: it cannot even be mapped, and reads as a file that cannot be read.
    QTest::newRow("no room for the file") << 64 << "Nodelist Tree (NODELIST.192)";
    // Mapped, but its 64 million records need more than a gigabyte of tree and line table: the
    // load ends through its failure path, which leaves the frame's caption as it was.
    QTest::newRow("no room for the tree") << 400 << "Nodelist Tree (Loading...)";
    // clang-format on
}

// The window goes on without the list, its controls back as after any load: no abort, no half
// tree.
void TestNodelistFaults::memoryRunsOutDuringTheLoad()
{
#ifdef VELMORA_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer needs more address space than the limit leaves");
#endif
#ifdef LOAD_UNDER_LIMIT
    QFETCH(int, marginMiB);
    QFETCH(QString, frameCaption);
    const QString list = path(u"NODELIST.192"_s);
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray block = QByteArray("Zone,1\r\n") + QByteArray(",1\n").repeated(1024 * 1024 / 3);
    for (int i = 0; i < 192; ++i)
        QCOMPARE(file.write(block), block.size());
    file.close();
    QProcess process;
    process.start(QString::fromUtf8(LOAD_UNDER_LIMIT), {list, QString::number(marginMiB)});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             u"busy 0\nitems 0\nopen enabled 1\ntree enabled 1\ncaption "_s + frameCaption + u'\n');
    QFile::remove(list);
#else
    QSKIP("the address space is limited with Linux's setrlimit here");
#endif
}

// A file far beyond any nodelist is not read at all: the window shows the list loaded with no
// items at once, however large the file claims to be.
void TestNodelistFaults::fileBeyondAnyNodelistIsNotRead()
{
    QFile huge(path(u"NODELIST.999"_s));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    if (!huge.resize(qint64(40) << 30))
        QSKIP("this file system cannot hold a sparse file of 40 GiB");
    huge.close();
    MessageBoxRecorder boxes;
    loadInWindow(huge.fileName());
    // Refused unread with a word, and the window is left without a file.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().constFirst().request.text, u"NODELIST.999\n\nFile too large"_s);
    QCOMPARE(frameCaption(), u"Nodelist Tree"_s);
    QCOMPARE(m_main->document().path(), QString());
    QCOMPARE(m_main->document().store().count(), 0);
    QVERIFY(!searchEnabled());
    QFile::remove(huge.fileName());
}

void TestNodelistFaults::hugeLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<qsizetype>("items");
    QTest::addColumn<QString>("firstAddress");

    // clang-format off
    QTest::newRow("station of the first zone")
        << QByteArray("Zone,1,") << QByteArray(",Town,Zed\r\n,2,Node\r\n") << QByteArray("x") << qsizetype(2)
        << "1:1/0  (Zone)";
    QTest::newRow("flags of a node") << QByteArray("Zone,1,Zone_One\r\n,2,Node,Town,Sysop,1-555,9600,CM,")
                                     << QByteArray(",XA\r\n") << QByteArray("V34,") << qsizetype(2)
                                     << "1:1/0  (Zone)";
    QTest::newRow("comment") << QByteArray(";") << QByteArray("\r\nZone,1,Zone_One") << QByteArray("x")
                             << qsizetype(1) << "1:1/0  (Zone)";
    QTest::newRow("keyword of a line without comma or line end")
        << QByteArray() << QByteArray() << QByteArray("x") << qsizetype(0) << QString();
    // Not plain ASCII: such a keyword is decoded and put in upper case before it is compared.
    QTest::newRow("keyword of letters beyond ASCII")
        << QByteArray() << QByteArray(",1\r\nZone,2") << QByteArray("\xc3\xa9") << qsizetype(1) << "2:2/0  (Zone)";
    // clang-format on
}

void TestNodelistFaults::hugeLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, filler);
    QFETCH(qsizetype, items);
    QFETCH(QString, firstAddress);
    const QString nodelist = path(u"NODELIST.050"_s);
    QVERIFY(writeFile(nodelist, before + filler.repeated(50 * 1024 * 1024 / filler.size()) + after));

    {
        const std::shared_ptr<const LineTable> lines = readNodelistLines(nodelist);
        const NodeStore tree = buildNodeStore(lines, StationOptions());
        QCOMPARE(tree.count(), items);
        if (items > 0)
            QCOMPARE(deriveNodeDetails(tree, 0)->address, firstAddress);
        if (items > 1)
            QVERIFY(deriveNodeDetails(tree, 1).has_value());
    }

    loadInWindow(nodelist);
    QCOMPARE(frameCaption(), u"Nodelist Tree (NODELIST.050)"_s);
    QCOMPARE(m_main->document().store().count(), items);
    QCOMPARE(searchEnabled(), items > 0);
    QCOMPARE(label("FidoAddress"), firstAddress);
    // What is shown is cut to a length a label can lay out.
    for (const char *name : {"FidoStation", "FidoSysop", "FidoLocation", "FidoPhone", "FidoSpeed", "FidoFlags"})
        QVERIFY(label(name).size() <= ShownTextLimit);
    const auto *view = m_main.child<QTreeView>("Nodetree");
    if (items > 0)
        QVERIFY(view->model()->index(0, 0).data().toString().size() <= ShownTextLimit);
}

VELMORA_TEST_MAIN(TestNodelistFaults)
#include "tst_nodelistfaults.moc"
