/*
 * Tests the main window on lists as they are published: archives opened as their plain list,
 * refused archives and files that are too large, choosing a member, reopening at startup, a file
 * changed while it is read, List Information, the caption's note on a CRC mismatch, applying a
 * NODEDIFF, and Save As. initTestCase reads three published fixtures once. initTest starts the
 * window and installs file-dialog hooks that answer from m_openAnswer and m_saveAnswer and record
 * the save request. Each test sets the answer and then triggers a menu command, and a
 * MessageBoxRecorder records and answers the boxes. cleanup stops the window and then removes the
 * hooks.
 */
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PublishedLists.h"
#include "tests/support/TestCase.h"

#include "common/modCommonFunctions.h"
#include "settings/modVelmora.h"
#include "ui/ListInformationDialog.h"
#include "ui/MemberChooser.h"
#include "ui/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using modCommonFunctions::FileNameOf;

// The window on lists as they are published: lists in archives, File > List Information, the
// caption's word on a CRC that does not match, File > Apply Nodediff and File > Save As.
class TestPublishedLists : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void archivesOpenAsTheirList_data();
    void archivesOpenAsTheirList();
    void refusedArchivesLeaveNoFile_data();
    void refusedArchivesLeaveNoFile();
    void filesOf4GiBAreRefused();
    void ambiguousArchiveAsksForTheMember();
    void archiveInAnArchive();
    void startupOpensArchives_data();
    void startupOpensArchives();
    void changedArchiveOffersAReload_data();
    void changedArchiveOffersAReload();
    void listInformation();
    void listInformationCountsOtherFirstFields();
    void listInformationOfAPointlist_data();
    void listInformationOfAPointlist();
    void crcMismatchInTheCaption_data();
    void crcMismatchInTheCaption();
    void applyNodediffShowsTheNewList();
    void nodediffRefused_data();
    void nodediffRefused();
    void nodediffOpenedAsAList_data();
    void nodediffOpenedAsAList();
    void nodediffOpenedWithoutAList();
    void saveAs();

private:
    void initTest() override;
    QString path(const QString &name) const { return m_main.folder().filePath(name); }
    QString write(const QString &name, const QByteArray &bytes) const { return m_main.folder().write(name, bytes); }
    // The caption of the tree's group box, which names the open file and, when it applies, the CRC
    // mismatch.
    QString frameCaption() const { return m_main.child<QGroupBox>("fraNodelist")->title(); }
    // The window as it is without a file.
    void verifyNoFile() const;

    MainWindowFixture m_main;
    // The published list of day 358.
    QByteArray m_week358;
    // The published list of day 365.
    QByteArray m_week365;
    // The NODEDIFF that turns the day-358 list into the day-365 one, as
    // applyNodediffShowsTheNewList shows.
    QByteArray m_diff;
    // What the open-file hook returns; initTest clears it before each test.
    QString m_openAnswer;
    // The last request the save hook received; it stays empty until the save dialog is asked, so a
    // test can tell whether it was asked at all.
    std::optional<Platform::SaveFileRequest> m_saveRequest;
    QString m_saveAnswer;
};

void TestPublishedLists::initTestCase()
{
    m_week358 = publishedList("NODELIST.358");
    m_week365 = publishedList("NODELIST.365");
    m_diff = publishedList("NODEDIFF.365");
    // Fails the whole test case at once if any fixture could not be read.
    QVERIFY(m_week358 != MissingFile && m_week365 != MissingFile && m_diff != MissingFile);
}

void TestPublishedLists::initTest()
{
    QVERIFY(m_main.start());
    m_openAnswer.clear();
    m_saveRequest.reset();
    m_saveAnswer.clear();
    // The lambda reads m_openAnswer each time it is called, so a test can change the answer after
    // the hook is installed.
    Platform::setOpenFileDialog([this](QWidget *, const Platform::OpenFileRequest &) { return m_openAnswer; });
    Platform::setSaveFileDialog([this](QWidget *, const Platform::SaveFileRequest &request) {
        m_saveRequest = request;
        return m_saveAnswer;
    });
}

void TestPublishedLists::cleanup()
{
    // The window is stopped while the hooks are still in place, and only then are they removed.
    m_main.stop();
    Platform::setOpenFileDialog({});
    Platform::setSaveFileDialog({});
}

// The state shared by every refused open: a bare title and caption, an empty path, a store with no
// items and no lines, nothing busy, search disabled, Open enabled and the three file commands that
// need a list disabled.
void TestPublishedLists::verifyNoFile() const
{
    QCOMPARE(m_main->windowTitle(), u"Velmora"_s);
    QCOMPARE(frameCaption(), u"Nodelist Tree"_s);
    QCOMPARE(m_main->document().path(), QString());
    QCOMPARE(m_main->document().store().count(), 0);
    QCOMPARE(m_main->document().store().lines().upperBound(), 0);
    QVERIFY(!m_main->document().isBusy());
    QVERIFY(!m_main.child<QLineEdit>("AddressSearch")->isEnabled());
    QVERIFY(m_main.child<QAction>("mnuFileOpen")->isEnabled());
    for (const char *item : {"mnuFileSaveAs", "mnuFileApplyNodediff", "mnuFileListInformation"})
        QVERIFY(!m_main.child<QAction>(item)->isEnabled());
}

void TestPublishedLists::archivesOpenAsTheirList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("member");

    // clang-format off
    QTest::newRow("ZIP") << "NODELIST.Z65" << zipOf({{u"NODELIST.365"_s, m_week365}}) << "NODELIST.365";
    // The outer ZIP's only member is itself a ZIP. memberName reports the outer member,
    // NODELIST.Z65, while the list comes from the inner one.
    QTest::newRow("ZIP in a ZIP: the outer member") << "lists.zip" << zipOf({{u"NODELIST.Z65"_s, zipOf({{u"NODELIST.365"_s, m_week365}})}}) << "NODELIST.Z65";
    QTest::newRow("gzip") << "NODELIST.365.gz" << publishedList("NODELIST.365.gz") << "NODELIST.365";
    QTest::newRow("LHA") << "NODELIST.L65" << publishedList("NODELIST.L65") << "NODELIST.365";
    // A plain list under an archive's name opens by its content, and memberName is empty.
    QTest::newRow("plain list named like a ZIP") << "NODELIST.Z65" << m_week365 << "";
    // clang-format on
}

// The title and caption name the archive; the tree is the plain list's; LastPath is the archive.
void TestPublishedLists::archivesOpenAsTheirList()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QString, member);

    // Loads the plain list first, so its item count and shown address can serve as the reference
    // for the archive.
    QVERIFY(m_main.load(write(u"NODELIST.365"_s, m_week365)));
    const qsizetype items = m_main->document().store().count();
    const QString address = m_main.child<QLabel>("FidoAddress")->text();

    const QString archive = write(name, file);
    MessageBoxRecorder boxes;
    m_openAnswer = archive;
    m_main.trigger("mnuFileOpen");
    // No box, so nothing asked the user to pick a member or warned of anything.
    QCOMPARE(boxes.shown().size(), 0);
    QCOMPARE(m_main->windowTitle(), u"Velmora - "_s + name);
    QCOMPARE(frameCaption(), u"Nodelist Tree ("_s + name + u')');
    QCOMPARE(m_main->document().store().count(), items);
    QCOMPARE(m_main.child<QLabel>("FidoAddress")->text(), address);
    // The store holds the very bytes of the list, unpacked from whichever archive was given.
    QCOMPARE(m_main->document().store().lines().content(), QByteArrayView(m_week365));
    QCOMPARE(m_main->document().origin().memberName(), member);
    // LastPath keeps the archive's path, not the member's name.
    QCOMPARE(modVelmora::GetLastPath(), archive);
    QVERIFY(m_main.child<QLineEdit>("AddressSearch")->isEnabled());
}

void TestPublishedLists::refusedArchivesLeaveNoFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    const QByteArray zip = zipOf({{u"NODELIST.365"_s, m_week365}});
    // clang-format off
    QTest::newRow("ARJ") << publishedList("NODELIST.J65")
        << "This archive format is not supported: ARJ. Unpack it with an ARJ tool first.";
    // An ARC header of 29 bytes: mark, method, a name of 13 bytes, sizes, date, time and CRC.
    QTest::newRow("ARC") << QByteArray("\x1A\x08NODELIST.365\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 29)
        << "This archive format is not supported: ARC. Unpack it with an ARC tool first.";
    // Half of a valid ZIP; its message is empty, so the test checks only the start of the box
    // text.
    QTest::newRow("truncated") << zip.first(zip.size() / 2) << "";
    // An archive holding only a directory entry.
    QTest::newRow("no member") << ArchiveBuilder("zip").addDirectory(u"lists/"_s).finish() << "The archive holds no file.";
    // Three levels of nesting, one more than archiveInAnArchive opens.
    QTest::newRow("ZIP in a ZIP in a ZIP") << zipOf({{u"lists.zip"_s, zipOf({{u"NODELIST.Z65"_s, zip}})}})
        << "An archive inside an archive inside an archive is not opened.";
    QTest::newRow("encrypted") << ArchiveBuilder("zip", "", "zip:encryption=zipcrypt", "secret").addFile(u"NODELIST.365"_s, m_week365).finish()
        << "The file \"NODELIST.365\" in the archive is encrypted. Unpack it with its password first.";
    // clang-format on
}

// A message box, then the window as without a file: nothing of the refused file nor of the list
// shown before.
void TestPublishedLists::refusedArchivesLeaveNoFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);

    // A list is opened first so the test can show that the refused file also takes away the list
    // shown before.
    QVERIFY(m_main.load(write(u"NODELIST.358"_s, m_week358)));
    const QString archive = write(u"NODELIST.Z65"_s, file);
    MessageBoxRecorder boxes;
    m_openAnswer = archive;
    m_main.trigger("mnuFileOpen");
    QCOMPARE(boxes.shown().size(), 1);
    const Platform::MessageBoxRequest &box = boxes.shown().constFirst().request;
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, u"Open Nodelist"_s);
    // An empty message marks a damaged archive, where only the start of the text is fixed.
    if (message.isEmpty())
        QVERIFY2(box.text.startsWith(u"NODELIST.Z65\n\nThe archive is damaged or truncated"_s), qPrintable(box.text));
    else
        QCOMPARE(box.text, u"NODELIST.Z65\n\n"_s + message);
    verifyNoFile();
}

// A file of 4 GiB, the first size too large for a nodelist, is refused unread: opened, it leaves
// the window without a file; chosen as a NODEDIFF, the open list stays.
void TestPublishedLists::filesOf4GiBAreRefused()
{
    // A sparse file of 4 << 30 = 4294967296 bytes, one more than the largest value 32 bits can
    // hold, written without writing its content.
    QFile file(path(u"NODELIST.365"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (!file.resize(qint64(4) << 30))
        QSKIP("this file system cannot hold a sparse file of 4 GiB");
    file.close();
    auto refusal = [](const MessageBoxRecorder &boxes, const QString &title) {
        QCOMPARE(boxes.shown().size(), 1);
        const Platform::MessageBoxRequest &box = boxes.shown().constFirst().request;
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, title);
        QCOMPARE(box.text, u"NODELIST.365\n\nFile too large"_s);
    };

    QVERIFY(m_main.load(write(u"NODELIST.358"_s, m_week358)));
    // The same file answers both commands.
    m_openAnswer = file.fileName();
    {
        MessageBoxRecorder boxes;
        // Apply Nodediff goes first, while a list is open; Open then leaves no list, and Apply
        // Nodediff needs one.
        m_main.trigger("mnuFileApplyNodediff");
        refusal(boxes, u"Apply Nodediff"_s);
        QCOMPARE(m_main->document().store().lines().content(), QByteArrayView(m_week358));
    }
    {
        MessageBoxRecorder boxes;
        m_main.trigger("mnuFileOpen");
        refusal(boxes, u"Open Nodelist"_s);
        verifyNoFile();
    }
    // The large file is removed even though it is sparse, so it does not stay in the test folder.
    file.remove();
}

void TestPublishedLists::ambiguousArchiveAsksForTheMember()
{
    // Two members with no nodelist name among them, so the window cannot choose one itself.
    const QString archive = write(u"weekly.zip"_s,
                                  zipOf({{u"README.TXT"_s, "read me\r\n"}, {u"week.txt"_s, m_week365}}));
    MessageBoxRecorder boxes;

    // Cancelled: no file, and no message.
    m_main->document().setPath(archive);
    QVERIFY(driveModal<MemberChooser>([this] { m_main->LoadNodelist(); },
                                      [](MemberChooser *chooser) {
                                          QCOMPARE(chooser->findChild<QListWidget *>(u"lstMembers"_s)->count(), 2);
                                          // Cancelling the chooser leaves no file and shows no
                                          // box.
                                          chooser->findChild<QPushButton *>(u"cmdCancel"_s)->click();
                                      }));
    QCOMPARE(boxes.shown().size(), 0);
    verifyNoFile();

    // Chosen: the member loads, and a reload for new options reads it again without asking.
    m_main->document().setPath(archive);
    QVERIFY(driveModal<MemberChooser>([this] { m_main->LoadNodelist(); },
                                      [](MemberChooser *chooser) {
                                          auto *members = chooser->findChild<QListWidget *>(u"lstMembers"_s);
                                          // The first member is preselected; choosing row 1 picks
                                          // week.txt.
                                          QCOMPARE(members->currentRow(), 0);
                                          members->setCurrentRow(1);
                                          chooser->findChild<QPushButton *>(u"cmdOK"_s)->click();
                                      }));
    QCOMPARE(boxes.shown().size(), 0);
    QCOMPARE(m_main->windowTitle(), u"Velmora - weekly.zip"_s);
    QCOMPARE(m_main->document().origin().memberName(), u"week.txt"_s);
    QCOMPARE(m_main->document().store().lines().content(), QByteArrayView(m_week365));
}

// The chooser offers the outer archive's files; the one chosen, an archive too, gives its list, and
// List Information shows both members.
void TestPublishedLists::archiveInAnArchive()
{
    const QString archive = write(u"weekly.zip"_s,
                                  zipOf({{u"README.TXT"_s, "read me\r\n"},
                                         {u"NODELIST.Z65"_s, zipOf({{u"NODELIST.365"_s, m_week365}})}}));
    MessageBoxRecorder boxes;
    m_main->document().setPath(archive);
    QVERIFY(driveModal<MemberChooser>([this] { m_main->LoadNodelist(); },
                                      [](MemberChooser *chooser) {
                                          auto *members = chooser->findChild<QListWidget *>(u"lstMembers"_s);
                                          QCOMPARE(members->count(), 2);
                                          // The nested archive is offered under its own name, as
                                          // one of the outer archive's files.
                                          QCOMPARE(members->item(1)->text(), u"NODELIST.Z65"_s);
                                          members->setCurrentRow(1);
                                          chooser->findChild<QPushButton *>(u"cmdOK"_s)->click();
                                      }));
    QCOMPARE(boxes.shown().size(), 0);
    QCOMPARE(m_main->document().origin().memberName(), u"NODELIST.Z65"_s);
    QCOMPARE(m_main->document().store().lines().content(), QByteArrayView(m_week365));

    m_main.trigger("mnuFileListInformation");
    auto *dialog = m_main->findChild<ListInformationDialog *>(u"ListInformationDialog"_s);
    QVERIFY(dialog);
    // Both member names, outer then inner, joined by U+203A with a blank on each side.
    QCOMPARE(dialog->findChild<QLabel *>(u"infoMember"_s)->text(), u"NODELIST.Z65 \u203A NODELIST.365"_s);
}

void TestPublishedLists::startupOpensArchives_data()
{
    QTest::addColumn<QString>("lastPath");
    QTest::addColumn<QString>("opened");

    QTest::newRow("stored archive") << u"NODELIST.Z58"_s << u"NODELIST.Z58"_s;
    // NODELIST.351 is never written, so startup falls back to the newest file of that name,
    // NODELIST.Z65, which is 10 minutes old against Z58's 20.
    QTest::newRow("stored list gone, the newest of its name an archive") << u"NODELIST.351"_s << u"NODELIST.Z65"_s;
}

void TestPublishedLists::startupOpensArchives()
{
    QFETCH(QString, lastPath);
    QFETCH(QString, opened);

    write(u"NODELIST.Z58"_s, zipOf({{u"NODELIST.358"_s, m_week358}}));
    write(u"NODELIST.Z65"_s, zipOf({{u"NODELIST.365"_s, m_week365}}));
    // The two ages settle which archive counts as the newest.
    QVERIFY(setMinutesOld(path(u"NODELIST.Z58"_s), 20));
    QVERIFY(setMinutesOld(path(u"NODELIST.Z65"_s), 10));
    // The settings are written before Form_Load, so startup reads LoadLastOnStartup and LastPath
    // from them.
    QVERIFY(writeFile(modVelmora::settingsFilePath(),
                      "ShowZoneStation=1\r\nShowRegionStation=1\r\nShowHostStation=1\r\nShowNodeStation=1\r\n"
                      "LoadLastOnStartup=1\r\nLastPath="
                          + path(lastPath).toUtf8() + "\r\n"));
    QVERIFY(m_main->Form_Load());
    QCOMPARE(m_main->windowTitle(), u"Velmora - "_s + opened);
    QCOMPARE(m_main->document().path(), path(opened));
    // LastPath now names the file that was actually opened, which differs from the one stored in
    // the second row.
    QCOMPARE(modVelmora::GetLastPath(), path(opened));
    QVERIFY(m_main->document().store().count() > 0);
}

void TestPublishedLists::changedArchiveOffersAReload_data()
{
    QTest::addColumn<bool>("reload"); // the answer to the offer
    QTest::newRow("reloaded") << true;
    QTest::newRow("declined") << false;
}

// An archive whose file changes while its list is read: a box says so once the load is over and
// offers to load it again; declined, the list stays as it was read.
void TestPublishedLists::changedArchiveOffersAReload()
{
    QFETCH(bool, reload);
    const QString archive = write(u"NODELIST.Z65"_s, zipOf({{u"NODELIST.365"_s, m_week365}}));
    QFile file(archive);
    const QDateTime dated = QFileInfo(archive).lastModified();
    // When the load reaches the Building phase, the file's modification time is set 60 seconds
    // back, so its time no longer matches the one seen when reading began. The lambda captures
    // file and dated by reference.
    connect(&m_main->document(), &NodelistDocument::phaseChanged, this, [&](NodelistDocument::Phase phase) {
        if (phase == NodelistDocument::Phase::Building)
            QVERIFY(file.open(QIODevice::ReadWrite)
                    && file.setFileTime(dated.addSecs(-60), QFileDevice::FileModificationTime));
        file.close();
    });
    MessageBoxRecorder boxes;
    // The answer to the box that offers a reload.
    boxes.setNextAnswer(reload ? QMessageBox::Yes : QMessageBox::No);
    QVERIFY(m_main.load(archive));
    // Disconnected right after the load, before the locals the lambda captures go out of scope and
    // before a reload could fire it again.
    disconnect(&m_main->document(), &NodelistDocument::phaseChanged, this, nullptr);
    // QTRY because the box shows only once the load is over.
    QTRY_COMPARE(boxes.shown().size(), 1);
    const Platform::MessageBoxRequest &box = boxes.shown().constFirst().request;
    QCOMPARE(box.objectName, u"fileChangedBox"_s);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.text,
             u"NODELIST.Z65\n\nThe file changed while it was read. What the window shows of it may be wrong."
             u"\n\nLoad it again?"_s);
    // A reload reads the file again and clears the changed mark; a decline keeps it.
    QCOMPARE(m_main->document().isFileChanged(), !reload);
    QCOMPARE(m_main->document().origin().memberName(), u"NODELIST.365"_s);
    QCOMPARE(m_main->document().store().lines().content(), QByteArrayView(m_week365));
    // After a short wait there is still one box: the reload did not raise the offer a second time.
    QTest::qWait(50);
    QCOMPARE(boxes.shown().size(), 1);
}

void TestPublishedLists::listInformation()
{
    QVERIFY(!m_main.child<QAction>("mnuFileListInformation")->isEnabled());
    const QString archive = write(u"NODELIST.Z65"_s, zipOf({{u"NODELIST.365"_s, m_week365}}));
    QVERIFY(m_main.load(archive));
    QAction *action = m_main.child<QAction>("mnuFileListInformation");
    QVERIFY(action->isEnabled());
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    action->trigger();

    auto *dialog = m_main->findChild<ListInformationDialog *>(u"ListInformationDialog"_s);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The dialog is modeless, so the window stays usable while it shows.
    QVERIFY(!dialog->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    auto value = [dialog](const char *name) { return dialog->findChild<QLabel *>(QLatin1StringView(name))->text(); };
    QCOMPARE(value("infoFile"), archive);
    QCOMPARE(value("infoMember"), u"NODELIST.365"_s);
    QCOMPARE(value("infoNetwork"), u"Example"_s);
    QCOMPARE(value("infoDate"), u"Friday, December 31, 2027"_s);
    QCOMPARE(value("infoDay"), u"365"_s);
    // The CRC stated in the header, which the content matches.
    QCOMPARE(value("infoCrc"), u"verified: 27429"_s);
    QCOMPARE(value("infoKind"), u"Nodelist"_s);
    // The number of records in the day-365 fixture.
    QCOMPARE(value("infoRecords"), u"11"_s);
    QVERIFY(value("infoKeywords").startsWith(u"Zone: 1\nRegion: 1\nHost: 1\n"_s));
    // The comment lines' kinds in words, as the standard names their interest flags.
    QCOMPARE(value("infoComments"),
             u"For sysops (;S): 1\nFor BBS users (;U): 1\nFor everyone (;A): 3\nNo flag, may be skipped (;): 1"_s);
    auto *comments = dialog->findChild<QPlainTextEdit *>(u"txtCommentLines"_s);
    QVERIFY(comments->isReadOnly());
    QVERIFY(comments->toPlainText().startsWith(
        u";A Example Nodelist for Friday, December 31, 2027 -- Day number 365 : 27429\n"_s));

    // The window goes on while the dialog shows; File > Close takes the dialog with the list.
    m_main.trigger("mnuFileClose");
    // QTRY because the dialog is deleted after the close and not during it.
    QTRY_VERIFY(!m_main->findChild<ListInformationDialog *>(u"ListInformationDialog"_s));
    QVERIFY(!action->isEnabled());
}

// A first field that is no keyword, such as a whole line without a comma, is counted as
// "(other)", as `vmr info` counts it, and not shown.
void TestPublishedLists::listInformationCountsOtherFirstFields()
{
    // A line of 100000 characters with no comma, and a first field with a blank in it: neither is
    // a keyword, so both count as other.
    const QByteArray longLine(100000, 'A');
    // The ;A comment line is not counted among the first fields.
    QVERIFY(m_main.load(write(u"NODELIST.001"_s, ";A Test\r\nZone,1,Z\r\n" + longLine + "\r\nHo st,1,A\r\n")));
    m_main.trigger("mnuFileListInformation");
    auto *dialog = m_main->findChild<ListInformationDialog *>(u"ListInformationDialog"_s);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(u"infoKeywords"_s)->text(), u"Zone: 1\n(other): 2"_s);
}

void TestPublishedLists::listInformationOfAPointlist_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");

    // clang-format off
    QTest::newRow("Boss") << "boss-zone.pnt" << "Boss pointlist: 5 points under 2 bosses";
    // The counts come from the fixtures in the test data folder.
    QTest::newRow("Boss without zones") << "boss-nozone.pnt" << "Boss pointlist: 4 points under 3 bosses";
    QTest::newRow("Point") << "point-nozone.pnt" << "Point pointlist: 3 points under 2 bosses";
    // clang-format on
}

// The kind of list, as `vmr info` tells it, in words. A list whose bosses lack a zone asks for the
// default zone first.
void TestPublishedLists::listInformationOfAPointlist()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    // The fixture is copied into the test folder so that the load reads it from there.
    QFile fixture(QString::fromUtf8(VELMORA_TEST_DATA "/points/") + name);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QString path = write(name, fixture.readAll());
    bool loaded = false;
    // driveModal returns whether the input dialog appeared within 500 ms; if it does, it is
    // answered with zone 2.
    const bool asked = driveModal<QInputDialog>([&] { loaded = m_main.load(path); },
                                                [](QInputDialog *dialog) {
                                                    dialog->setIntValue(2);
                                                    dialog->accept();
                                                },
                                                std::chrono::milliseconds(500));
    // Only the fixtures named nozone ask for the default zone.
    QCOMPARE(asked, name.contains(u"nozone"_s));
    QVERIFY(loaded);
    m_main.trigger("mnuFileListInformation");
    auto *dialog = m_main->findChild<ListInformationDialog *>(u"ListInformationDialog"_s);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(u"infoKind"_s)->text(), kind);
}

void TestPublishedLists::crcMismatchInTheCaption_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("caption");

    QByteArray edited = m_week358;
    // Changing one sysop's name leaves the stated CRC in place but no longer matching the content.
    edited.replace("Sysop_One", "Sysop_Two");
    QByteArray noCrc = m_week358;
    // The header keeps its day number but states no CRC, so there is nothing to compare.
    noCrc.replace("Day number 358 : 62158", "Day number 358");
    QByteArray lf = edited;
    // The edited list with LF line ends, which still shows a mismatch.
    lf.replace("\r\n", "\n");

    // clang-format off
    QTest::newRow("verified") << m_week358 << "Nodelist Tree (NODELIST&&358)";
    QTest::newRow("no CRC") << noCrc << "Nodelist Tree (NODELIST&&358)";
    QTest::newRow("mismatch") << edited << "Nodelist Tree (NODELIST&&358, CRC mismatch)";
    QTest::newRow("mismatch, LF line ends") << lf << "Nodelist Tree (NODELIST&&358, CRC mismatch)";
    // clang-format on
}

// Only a stated CRC that does not match changes the frame caption, once the tree shows.
void TestPublishedLists::crcMismatchInTheCaption()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, caption);

    QVERIFY(m_main.load(write(u"NODELIST&358"_s, list)));
    // QTRY because the note is added once the tree shows; the second check, after 50 ms, proves
    // the caption has settled.
    QTRY_COMPARE(frameCaption(), caption);
    QTest::qWait(50);
    QCOMPARE(frameCaption(), caption);
}

void TestPublishedLists::applyNodediffShowsTheNewList()
{
    // Apply Nodediff is disabled while no list is open.
    QVERIFY(!m_main.child<QAction>("mnuFileApplyNodediff")->isEnabled());
    const QString list = write(u"NODELIST.358"_s, m_week358);
    QVERIFY(m_main.load(list));
    MessageBoxRecorder boxes;
    // A NODEDIFF inside a ZIP is unpacked before it is applied.
    m_openAnswer = write(u"NODEDIFF.Z65"_s, zipOf({{u"NODEDIFF.365"_s, m_diff}}));
    m_main.trigger("mnuFileApplyNodediff");
    QCOMPARE(boxes.shown().size(), 0);
    QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST.365"_s);
    QCOMPARE(frameCaption(), u"Nodelist Tree (NODELIST.365)"_s);
    QCOMPARE(m_main->document().store().lines().content(), QByteArrayView(m_week365));
    // The new list exists only in memory until it is saved.
    QVERIFY(m_main->document().origin().isInMemory());
    // The file on disk is still the one the window opened.
    QCOMPARE(m_main->document().path(), list);
    QCOMPARE(modVelmora::GetLastPath(), list);
    QVERIFY(m_main.child<QAction>("mnuFileListInformation")->isEnabled());
    QVERIFY(m_main.child<QLineEdit>("AddressSearch")->isEnabled());
}

void TestPublishedLists::nodediffRefused_data()
{
    QTest::addColumn<QByteArray>("diff");
    QTest::addColumn<QString>("message");

    QByteArray wrongResult = m_diff;
    // Changing one name in the diff's text makes the result's CRC fail.
    wrongResult.replace("New_Arrival", "New_Arrivel");
    // clang-format off
    QTest::newRow("another week") << m_week365.first(m_week365.indexOf('\n') + 1) + "C10\r\n"
        << "This NODEDIFF is for day 365; the open list is day 358.";
    QTest::newRow("result's CRC fails") << wrongResult << "";
    // Raises a copy count so that it reaches past the end of the old list.
    QTest::newRow("past the end") << QByteArray(m_diff).replace("C3\r\n", "C300\r\n") << "";
    QTest::newRow("malformed command") << QByteArray(m_diff).replace("C3\r\n", "X3\r\n") << "";
    // An ARJ archive is refused as it is when opened as a list.
    QTest::newRow("ARJ archive") << publishedList("NODELIST.J65") << "";
    // clang-format on
}

void TestPublishedLists::nodediffOpenedAsAList_data()
{
    QTest::addColumn<QString>("how"); // "open", "drop" (any way in but the Open dialog)
    QTest::addColumn<bool>("packed"); // the NODEDIFF in a ZIP
    QTest::addColumn<bool>("apply");  // the answer to the offer
    // clang-format off
    QTest::newRow("opened, applied") << "open" << false << true;
    QTest::newRow("opened packed, applied") << "open" << true << true;
    QTest::newRow("opened, declined") << "open" << false << false;
    QTest::newRow("dropped, applied") << "drop" << false << true;
    // clang-format on
}

// A NODEDIFF opened as if it were a list is known by its content and offered to the open list;
// declined, the open list stays as it was, its path and the recent files untouched.
void TestPublishedLists::nodediffOpenedAsAList()
{
    QFETCH(QString, how);
    QFETCH(bool, packed);
    QFETCH(bool, apply);
    const QString list = write(u"NODELIST.358"_s, m_week358);
    QVERIFY(m_main.load(list));
    const QString diff = packed ? write(u"NODEDIFF.Z65"_s, zipOf({{u"NODEDIFF.365"_s, m_diff}}))
                                : write(u"NODEDIFF.365"_s, m_diff);
    MessageBoxRecorder boxes;
    boxes.setNextAnswer(apply ? QMessageBox::Yes : QMessageBox::No);
    // Counts the phases, so the declined case can prove the list was never emptied or rebuilt.
    QSignalSpy phases(&m_main->document(), &NodelistDocument::phaseChanged);
    if (how == u"open") {
        m_openAnswer = diff;
        m_main.trigger("mnuFileOpen");
    } else {
        // document().open stands for every way in except the Open dialog.
        QVERIFY(m_main->document().open(diff));
    }

    QCOMPARE(boxes.shown().size(), 1);
    const Platform::MessageBoxRequest &offer = boxes.shown().constFirst().request;
    QCOMPARE(offer.objectName, u"applyNodediffBox"_s);
    QCOMPARE(offer.text,
             FileNameOf(diff) + u" is a NODEDIFF, not a nodelist.\n\nApply it to the open list, NODELIST.358?"_s);
    // Applied or declined, the path and LastPath stay on the list file; applying only changes what
    // shows.
    QCOMPARE(m_main->document().path(), list);
    QCOMPARE(modVelmora::GetLastPath(), list);
    if (apply) {
        QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST.365"_s);
        QCOMPARE(m_main->document().store().lines().content(), QByteArrayView(m_week365));
        QVERIFY(m_main->document().origin().isInMemory());
    } else {
        QCOMPARE(phases.size(), 0); // the list was never emptied
        QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST.358"_s);
        QCOMPARE(m_main->document().store().lines().content(), QByteArrayView(m_week358));
    }
}

// With no list open, the window says what a NODEDIFF is and what to do with it.
void TestPublishedLists::nodediffOpenedWithoutAList()
{
    MessageBoxRecorder boxes;
    m_openAnswer = write(u"NODEDIFF.365"_s, m_diff);
    m_main.trigger("mnuFileOpen");
    QCOMPARE(boxes.shown().size(), 1);
    const Platform::MessageBoxRequest &box = boxes.shown().constFirst().request;
    QCOMPARE(box.objectName, u"nodediffWithoutListBox"_s);
    QVERIFY(box.text.startsWith(u"NODEDIFF.365 is a NODEDIFF"_s));
    QVERIFY(box.text.contains(u"File > Apply Nodediff"_s));
    verifyNoFile();
}

// A message, and the list shown stays as it was.
void TestPublishedLists::nodediffRefused()
{
    QFETCH(QByteArray, diff);
    QFETCH(QString, message);

    // Loads day 358 and keeps its item count, so the test can prove that nothing of it changed.
    QVERIFY(m_main.load(write(u"NODELIST.358"_s, m_week358)));
    const qsizetype items = m_main->document().store().count();
    MessageBoxRecorder boxes;
    m_openAnswer = write(u"NODEDIFF.365"_s, diff);
    m_main.trigger("mnuFileApplyNodediff");
    QCOMPARE(boxes.shown().size(), 1);
    const Platform::MessageBoxRequest &box = boxes.shown().constFirst().request;
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, u"Apply Nodediff"_s);
    // An empty message means the test checks only the box's icon and title.
    if (!message.isEmpty())
        QCOMPARE(box.text, message + u"\n\nThe open list stays as it was."_s);
    QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST.358"_s);
    QCOMPARE(m_main->document().store().lines().content(), QByteArrayView(m_week358));
    QCOMPARE(m_main->document().store().count(), items);
    // A refused diff leaves the list as the file on disk, not an in-memory result.
    QVERIFY(!m_main->document().origin().isInMemory());
}

void TestPublishedLists::saveAs()
{
    // Save As is disabled while no list is open.
    QVERIFY(!m_main.child<QAction>("mnuFileSaveAs")->isEnabled());
    // A member of an archive is saved as the plain list, under its standard name.
    QVERIFY(m_main.load(write(u"NODELIST.Z58"_s, zipOf({{u"nodelist.358"_s, m_week358}}))));
    m_saveAnswer = path(u"unpacked.358"_s);
    MessageBoxRecorder boxes;
    m_main.trigger("mnuFileSaveAs");
    QVERIFY(m_saveRequest);
    QCOMPARE(m_saveRequest->initialPath, path(u"NODELIST.358"_s));
    // The saved file holds the member's bytes unpacked.
    QCOMPARE(readFile(m_saveAnswer), m_week358);
    QCOMPARE(boxes.shown().size(), 0);

    // The list a NODEDIFF made: asked before replacing a file, and then shown as the file saved.
    m_openAnswer = write(u"NODEDIFF.365"_s, m_diff);
    m_main.trigger("mnuFileApplyNodediff");
    QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST.365"_s);
    // A file already standing under the suggested name, so Save As must ask before replacing it.
    const QString target = write(u"NODELIST.365"_s, "older");
    m_saveAnswer = target;
    // Declining keeps the old file and the in-memory list.
    boxes.setNextAnswer(QMessageBox::No);
    m_main.trigger("mnuFileSaveAs");
    QCOMPARE(m_saveRequest->initialPath, target);
    QCOMPARE(boxes.shown().size(), 1);
    const Platform::MessageBoxRequest &confirm = boxes.shown().constFirst().request;
    QCOMPARE(confirm.text, u"NODELIST.365 already exists.\nDo you want to replace it?"_s);
    // No is the default button, so pressing Enter does not replace the file.
    QCOMPARE(confirm.defaultButton, QMessageBox::No);
    QCOMPARE(readFile(target), QByteArray("older"));
    QVERIFY(m_main->document().origin().isInMemory());

    // Accepting writes the list, and the window then treats the saved file as its open file.
    boxes.setNextAnswer(QMessageBox::Yes);
    m_main.trigger("mnuFileSaveAs");
    QCOMPARE(readFile(target), m_week365);
    QCOMPARE(m_main->document().path(), target);
    QVERIFY(!m_main->document().origin().isInMemory());
    QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST.365"_s);
    QCOMPARE(modVelmora::GetLastPath(), target);

    // A file that cannot be written: a message, and the file stays.
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
    boxes.clear();
    boxes.setNextAnswer(QMessageBox::Yes);
    m_main.trigger("mnuFileSaveAs");
    // Two boxes: the request to replace the file, then the message that it could not be written.
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.shown().at(1).request.text, u"NODELIST.365 could not be written. The file is left as it was."_s);
    QCOMPARE(readFile(target), m_week365);
}

VELMORA_TEST_MAIN(TestPublishedLists)
#include "tst_publishedlists.moc"
