#include "settings/modVelmora.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "ui/NodelistDocument.h"

#include <QFile>
#include <QSignalSpy>
#include <QWidget>

using namespace Qt::StringLiterals;
using Phase = NodelistDocument::Phase;

Q_DECLARE_METATYPE(QList<NodelistDocument::Phase>)

// The open list without a window: each way in and out goes through the phases the window shows,
// records the path it takes, and leaves the state the commands are derived from.
class TestNodelistDocument : public TestCase
{
    Q_OBJECT

private:
    void initTest() override
    {
        QVERIFY(m_folder.renew());
        modVelmora::setProgramDirectory(m_folder.path());
        m_document = std::make_unique<NodelistDocument>(&m_owner);
    }

    // The phases the document goes through while `act` runs, in order.
    QList<Phase> phasesOf(const std::function<void()> &act)
    {
        QList<Phase> phases;
        connect(m_document.get(), &NodelistDocument::phaseChanged, this,
                [&phases](Phase phase) { phases.append(phase); });
        act();
        disconnect(m_document.get(), &NodelistDocument::phaseChanged, this, nullptr);
        return phases;
    }

    QStringList pathsTakenBy(const std::function<void()> &act)
    {
        QSignalSpy taken(m_document.get(), &NodelistDocument::pathTaken);
        act();
        QStringList paths;
        for (const QList<QVariant> &arguments : taken)
            paths.append(arguments.at(0).toString());
        return paths;
    }

private Q_SLOTS:
    void cleanup()
    {
        m_document.reset();
        modVelmora::setProgramDirectory({});
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // a null array: no file at all
        QTest::addColumn<QList<Phase>>("phases");
        QTest::addColumn<bool>("searchable");
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<bool>("pathKept");

        const QList<Phase> read{Phase::Clearing, Phase::Empty,    Phase::Reading,
                                Phase::Reading,  Phase::Building, Phase::Loaded};
        // clang-format off
        QTest::newRow("a list") << SmallNodelist << read << true << true << true;
        QTest::newRow("an empty file") << QByteArray("") << read << false << true << true;
        QTest::newRow("no file") << QByteArray() << QList<Phase>{Phase::Clearing, Phase::Empty} << false << false << true;
        QTest::newRow("an archive refused")
            << QByteArray("\x1A\x08NODELIST.365\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 29)
            << QList<Phase>{Phase::Clearing, Phase::Empty, Phase::Reading, Phase::Empty} << false << false << false;
        // clang-format on
    }
    void load()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<Phase>, phases);
        QFETCH(bool, searchable);
        QFETCH(bool, hasList);
        QFETCH(bool, pathKept);
        const QString path = bytes.isNull() ? m_folder.filePath(u"NODELIST.404"_s)
                                            : m_folder.write(u"NODELIST.123"_s, bytes);
        MessageBoxRecorder boxes;
        m_document->setPath(u"  "_s + path + u" "_s);
        QCOMPARE(m_document->path(), path);
        const quint64 generation = m_document->generation();

        QStringList taken;
        QCOMPARE(phasesOf([&] { taken = pathsTakenBy([&] { m_document->load(); }); }), phases);
        QCOMPARE(boxes.shown().size(), pathKept ? 0 : 1);
        const QStringList expectedTaken = pathKept ? QStringList{path} : QStringList{path, QString()};
        QCOMPARE(taken, expectedTaken);
        QCOMPARE(m_document->path(), pathKept ? path : QString());
        // Recorded before the file was looked for.
        QCOMPARE(modVelmora::GetLastPath(), path);
        QCOMPARE(m_document->isSearchable(), searchable);
        QCOMPARE(m_document->hasList(), hasList);
        QVERIFY(!m_document->isBusy());
        QVERIFY(!m_document->isLoading());
        QCOMPARE(m_document->generation(), generation + 1);
    }

    // While a load runs the search box keeps what it had, the File commands wait and the window is
    // busy; the list of before is gone from the store at once.
    void stateWhileLoading()
    {
        const QString path = m_folder.write(u"NODELIST.123"_s, SmallNodelist);
        QVERIFY(m_document->open(path));
        QVERIFY(m_document->isSearchable());

        bool seenReading = false;
        connect(m_document.get(), &NodelistDocument::phaseChanged, this, [&](Phase phase) {
            if (phase != Phase::Reading)
                return;
            seenReading = true;
            QVERIFY(m_document->isSearchable());
            QVERIFY(m_document->isBusy());
            QVERIFY(m_document->isLoading());
            QVERIFY(!m_document->hasList());
            QVERIFY(m_document->store().isEmpty());
            // Every way in waits for the load.
            QVERIFY(!m_document->open(path));
        });
        m_document->reload();
        QVERIFY(seenReading);
        QVERIFY(!m_document->store().isEmpty());
    }

    void closeForgetsTheList()
    {
        const QString path = m_folder.write(u"NODELIST.123"_s, SmallNodelist);
        QVERIFY(m_document->open(path));
        QStringList taken;
        QCOMPARE(phasesOf([&] { taken = pathsTakenBy([&] { m_document->close(); }); }),
                 (QList<Phase>{Phase::Clearing, Phase::Empty}));
        QCOMPARE(taken, QStringList{QString()});
        QVERIFY(m_document->path().isEmpty());
        QVERIFY(m_document->store().isEmpty());
        QVERIFY(!m_document->isSearchable());
        QVERIFY(!m_document->hasList());
        QCOMPARE(modVelmora::GetLastPath(), m_folder.path()); // the stored path is empty
    }

    // Opening refuses a path that names no file, and anything while the start is busy; neither
    // changes a thing.
    void openRefuses()
    {
        const QString path = m_folder.write(u"NODELIST.123"_s, SmallNodelist);
        QCOMPARE(phasesOf([&] { QVERIFY(!m_document->open(m_folder.filePath(u"NODELIST.404"_s))); }), QList<Phase>());
        m_document->setBusy(true);
        QCOMPARE(phasesOf([&] { QVERIFY(!m_document->open(path)); }), QList<Phase>());
        m_document->setBusy(false);
        QVERIFY(m_document->open(path));
        QCOMPARE(m_document->store().count(), qsizetype(6));
    }

    // A list made in memory is read again as it was, under its own name, until another list is
    // opened.
    void listInMemory()
    {
        const QString path = m_folder.write(u"NODELIST.123"_s, SmallNodelist);
        QVERIFY(m_document->open(path));
        const QByteArray other = ";A other\r\nZone,2,Zone_Two,Town,Zed,1-555,9600,CM\r\n";
        m_document->showListInMemory(other, u"NODELIST.200"_s);
        QCOMPARE(m_document->displayName(), u"NODELIST.200"_s);
        QCOMPARE(m_document->path(), path);
        QCOMPARE(m_document->store().lines().content(), QByteArrayView(other));
        m_document->reload();
        QCOMPARE(m_document->store().lines().content(), QByteArrayView(other));
        QVERIFY(m_document->open(path));
        QCOMPARE(m_document->displayName(), u"NODELIST.123"_s);
        QCOMPARE(m_document->store().lines().content(), QByteArrayView(SmallNodelist));
    }

    void fileChanged_data()
    {
        QTest::addColumn<bool>("duringTheLoad"); // else after it
        QTest::addColumn<qint64>("size");        // the file's new size; 0: unchanged
        // clang-format off
        QTest::newRow("unchanged") << true << qint64(0);
        QTest::newRow("cut short while its tree is built") << true << qint64(40);
        QTest::newRow("grown while its tree is built") << true << qint64(4000);
        QTest::newRow("cut short after the load") << false << qint64(40);
        // clang-format on
    }
    // A file that changes while it is read, or while it is shown, is told of once for each load,
    // as the load ends or as the watch on it finds it; a load reads it anew.
    void fileChanged()
    {
        QFETCH(bool, duringTheLoad);
        QFETCH(qint64, size);
        const QString path = m_folder.write(u"NODELIST.123"_s, SmallNodelist);
        QFile file(path);
        if (duringTheLoad && size > 0) {
            connect(m_document.get(), &NodelistDocument::phaseChanged, this, [&file, size](Phase phase) {
                if (phase == Phase::Building)
                    QVERIFY(file.resize(size));
            });
        }
        QSignalSpy changes(m_document.get(), &NodelistDocument::fileChanged);
        QVERIFY(m_document->open(path));
        disconnect(m_document.get(), &NodelistDocument::phaseChanged, this, nullptr);
        if (!duringTheLoad) {
            QCOMPARE(changes.size(), 0);
            QVERIFY(file.resize(size));
            QVERIFY(changes.wait());
        }
        QCOMPARE(changes.size(), size > 0 ? 1 : 0);
        QCOMPARE(m_document->isFileChanged(), size > 0);
        if (size == 0)
            return;

        QVERIFY(file.resize(size + 10));
        QTest::qWait(100);
        QCOMPARE(changes.size(), 1);
        m_document->reload();
        QVERIFY(!m_document->isFileChanged());
        QCOMPARE(m_document->store().lines().content().size(), size + 10);
    }

private:
    TemporaryFolder m_folder;
    QWidget m_owner;
    std::unique_ptr<NodelistDocument> m_document;
};

VELMORA_TEST_MAIN(TestNodelistDocument)
#include "tst_nodelistdocument.moc"
