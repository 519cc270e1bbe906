#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/PublishedLists.h"
#include "tests/support/ShownToolTip.h"
#include "tests/support/TestCase.h"

#include "common/modCommonFunctions.h"
#include "ui/ListInformationDialog.h"
#include "ui/MemberChooser.h"
#include "ui/Platform.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using modCommonFunctions::FileNameOf;

namespace {

// What a list's header or record may hold: a heading, and a picture loaded from the disk.
const QString ListMarkup = u"<h1>PWNED</h1>"_s;

// Every label under `root` that holds `markup` shows it as plain text, and every tooltip there that
// holds it, as written or escaped, shows it as written. The calling test fails at the first that
// does not.
void verifyShownAsText(const QWidget *root, const QString &markup, const CallerPlace caller = VELMORA_CALLER_PLACE)
{
    const auto fail = [&](const QString &what) {
        QTest::qFail(qPrintable(u"%1 shows %2 as markup"_s.arg(what, markup)), caller.file, caller.line);
    };
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text().contains(markup) && label->textFormat() != Qt::PlainText)
            return fail(u"the label "_s + label->objectName());
    }
    QStringList toolTips;
    for (const QWidget *widget : root->findChildren<QWidget *>())
        toolTips.append(widget->toolTip());
    for (const QAction *action : root->findChildren<QAction *>())
        toolTips.append(action->toolTip());
    for (const QString &toolTip : std::as_const(toolTips)) {
        const bool holdsMarkup = toolTip.contains(markup) || toolTip.contains(markup.toHtmlEscaped());
        if (holdsMarkup && !shownToolTip(toolTip).contains(markup))
            return fail(u"the tooltip "_s + toolTip);
    }
}

// The text of the label `name` under `root`. The calling test fails when the label reads its text
// as markup.
QString plainLabelText(QWidget *root, const char *name, const CallerPlace caller = VELMORA_CALLER_PLACE)
{
    const QLabel *label = requireChild<QLabel>(root, name, caller);
    if (label->textFormat() != Qt::PlainText)
        QTest::qFail(qPrintable(u"%1 reads its text as markup"_s.arg(QLatin1StringView(name))), caller.file,
                     caller.line);
    return label->text();
}

} // namespace

// Names and texts taken from files show as they are written wherever the viewer shows them, never
// as markup: in message boxes, tooltips, labels and lists. Each test plants markup in a file's name
// or content and reads back what the real widgets show.
class TestMarkupAsText : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void messageBoxes_data();
    void messageBoxes();
    void recentFiles_data();
    void recentFiles();
    void newerListLine_data();
    void newerListLine();
    void memberChooser();
    void listInformation();

private:
    void initTest() override;
    // Writes the file `name` in the window's folder, making the folders its name holds ("<b>x</b>"
    // names a file in the folder "<b>x<"), and answers its path.
    QString write(const QString &name, const QByteArray &bytes) const;
    ListInformationDialog *openListInformation() const;

    MainWindowFixture m_main;
    QByteArray m_week358;
    QByteArray m_diff;
    QString m_openAnswer;
};

void TestMarkupAsText::initTestCase()
{
    m_week358 = publishedList("NODELIST.358");
    m_diff = publishedList("NODEDIFF.365");
    QVERIFY(m_week358 != MissingFile && m_diff != MissingFile);
}

void TestMarkupAsText::initTest()
{
    QVERIFY(m_main.start());
    m_openAnswer.clear();
    Platform::setOpenFileDialog([this](QWidget *, const Platform::OpenFileRequest &) { return m_openAnswer; });
}

void TestMarkupAsText::cleanup()
{
    m_main.stop();
    Platform::setOpenFileDialog({});
}

QString TestMarkupAsText::write(const QString &name, const QByteArray &bytes) const
{
    if (!QDir(m_main.folder().path()).mkpath(QFileInfo(name).path()))
        QTest::qFail(qPrintable(u"cannot make the folder of %1"_s.arg(name)), __FILE__, __LINE__);
    return m_main.folder().write(name, bytes);
}

ListInformationDialog *TestMarkupAsText::openListInformation() const
{
    m_main.trigger("mnuFileListInformation");
    auto *dialog = m_main->findChild<ListInformationDialog *>(u"ListInformationDialog"_s);
    if (!dialog)
        QTest::qFail("File > List Information shows no dialog", __FILE__, __LINE__);
    return dialog;
}

void TestMarkupAsText::messageBoxes_data()
{
    QTest::addColumn<bool>("listOpen");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("markup"); // what the box's text holds as written

    const QByteArray arj = QByteArray("\x60\xEA") + QByteArray(64, '\0');
    const QByteArray markupLine = "<h1>PWNED</h1><img src=/path/e.png>\r\n";
    const QByteArray diffWithMarkup = m_diff.first(m_diff.indexOf('\n') + 1) + markupLine;
    // clang-format off
    QTest::newRow("archive refused") << false << "mnuFileOpen" << "<h1>BIG<i>.zip" << arj
        << "archiveRefusedBox" << "<h1>BIG<i>.zip\n\n";
    QTest::newRow("archive refused as a NODEDIFF") << true << "mnuFileApplyNodediff" << "<h1>BIG<i>.zip" << arj
        << "archiveRefusedBox" << "<h1>BIG<i>.zip\n\n";
    QTest::newRow("NODEDIFF line refused") << true << "mnuFileApplyNodediff" << "NODEDIFF.365" << diffWithMarkup
        << "nodediffRefusedBox" << "\"<h1>PWNED</h1><img src=/path/e.png>\"";
    QTest::newRow("NODEDIFF offered to the open list") << true << "mnuFileOpen" << "<h1>BIG<i>.365" << m_diff
        << "applyNodediffBox" << "<h1>BIG<i>.365 is a NODEDIFF";
    QTest::newRow("NODEDIFF without a list") << false << "mnuFileOpen" << "<h1>BIG<i>.365" << m_diff
        << "nodediffWithoutListBox" << "<h1>BIG<i>.365 is a NODEDIFF";
    // clang-format on
}

// The real message box, with the seam out of the way: its text is plain text, markup and all.
void TestMarkupAsText::messageBoxes()
{
    QFETCH(bool, listOpen);
    QFETCH(QString, command);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, file);
    QFETCH(QString, boxName);
    QFETCH(QString, markup);

    if (listOpen)
        QVERIFY(m_main.load(write(u"NODELIST.358"_s, m_week358)));
    m_openAnswer = write(fileName, file);
    QString shownBox;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    QVERIFY(driveModal<QMessageBox>([&] { m_main.trigger(qPrintable(command)); },
                                    [&](QMessageBox *box) {
                                        shownBox = box->objectName();
                                        format = box->textFormat();
                                        text = box->text();
                                    }));
    QCOMPARE(shownBox, boxName);
    QCOMPARE(format, Qt::PlainText);
    QVERIFY2(text.contains(markup), qPrintable(text));
}

void TestMarkupAsText::recentFiles_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("markup in the folder's name") << "<b>x</b>.txt";
    QTest::newRow("markup in the file's name") << "<h1>BIG<i>.txt";
}

void TestMarkupAsText::recentFiles()
{
    QFETCH(QString, name);

    const QString path = write(name, SmallNodelist);
    QVERIFY(m_main.load(path));
    // What the File menu holds just before it shows.
    Q_EMIT m_main.child<QMenu>("mnuFile")->aboutToShow();
    const QAction *item = m_main.child<QAction>("mnuFileRecent1");
    QVERIFY2(item->text().contains(name), qPrintable(item->text()));
    QCOMPARE(shownToolTip(item->toolTip()), QDir::toNativeSeparators(path));
    verifyShownAsText(m_main.window(), name);
}

void TestMarkupAsText::newerListLine_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("newer");

    QTest::newRow("markup in the folder's name") << "<b>x</b>.001"
                                                 << "<b>x</b>.txt";
    QTest::newRow("markup in the file's name") << "<h1>BIG<i>.001"
                                               << "<h1>BIG<i>.txt";
}

void TestMarkupAsText::newerListLine()
{
    QFETCH(QString, open);
    QFETCH(QString, newer);

    const QString openPath = write(open, SmallNodelist);
    QVERIFY(setMinutesOld(openPath, 60));
    const QString newerPath = write(newer, SmallNodelist);
    QVERIFY(m_main.load(openPath));
    const auto *line = m_main.child<QLabel>("NewerListText");
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(plainLabelText(m_main.window(), "NewerListText"),
             u"A newer list lies beside this one: "_s + FileNameOf(newerPath));
    QCOMPARE(shownToolTip(line->toolTip()), QDir::toNativeSeparators(newerPath));
    verifyShownAsText(m_main.window(), newer);
}

// The small list that asks for the member, and List Information on the member chosen.
void TestMarkupAsText::memberChooser()
{
    const QString archiveName = u"<h1>BIG<i>.zip"_s;
    const QStringList members{u"<b>x</b>.txt"_s, ListMarkup + u".txt"_s};
    const QString archive = write(archiveName, zipOf({{members.at(0), SmallNodelist}, {members.at(1), "read me\r\n"}}));
    m_main->document().setPath(archive);
    QVERIFY(driveModal<MemberChooser>([this] { m_main->LoadNodelist(); },
                                      [&](MemberChooser *chooser) {
                                          const QString prompt = plainLabelText(chooser, "lblMembers");
                                          QVERIFY2(prompt.contains(archiveName), qPrintable(prompt));
                                          const auto *list = requireChild<QListWidget>(chooser, "lstMembers");
                                          QStringList shown;
                                          for (int row = 0; row < list->count(); ++row)
                                              shown.append(list->item(row)->text());
                                          QCOMPARE(shown, members);
                                          for (const QString &markup : members + QStringList{archiveName})
                                              verifyShownAsText(chooser, markup);
                                          requireChild<QPushButton>(chooser, "cmdOK")->click();
                                      }));
    QCOMPARE(m_main->document().origin().memberName(), members.at(0));

    ListInformationDialog *dialog = openListInformation();
    QVERIFY(dialog);
    QCOMPARE(plainLabelText(dialog, "infoFile"), archive);
    QCOMPARE(plainLabelText(dialog, "infoMember"), members.at(0));
    verifyShownAsText(dialog, members.at(0));
    verifyShownAsText(dialog, archiveName);
}

// A list whose header and records hold markup, in a file whose name holds markup: List Information
// and the main window's captions, labels and tooltips show it as written.
void TestMarkupAsText::listInformation()
{
    const QString name = u"<h1>BIG<i>.358"_s;
    QByteArray list = m_week358;
    list.replace("Example", ListMarkup.toUtf8());
    list.replace(",CM,IBN:zc.example.org", ",CM,<b>x</b>,IBN:zc.example.org");
    const QString path = write(name, list);
    QVERIFY(m_main.load(path));
    QVERIFY2(m_main->windowTitle().contains(name), qPrintable(m_main->windowTitle()));
    m_main->showItem(0);
    verifyShownAsText(m_main.window(), ListMarkup);
    verifyShownAsText(m_main.window(), u"<b>x</b>"_s);
    verifyShownAsText(m_main.window(), name);

    ListInformationDialog *dialog = openListInformation();
    QVERIFY(dialog);
    QCOMPARE(plainLabelText(dialog, "infoFile"), path);
    QCOMPARE(plainLabelText(dialog, "infoNetwork"), ListMarkup);
    verifyShownAsText(dialog, ListMarkup);
    verifyShownAsText(dialog, name);
}

VELMORA_TEST_MAIN(TestMarkupAsText)
#include "tst_markupastext.moc"
