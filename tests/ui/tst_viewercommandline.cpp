/*
 * Checks which argument lists viewerCommandLineAnswer answers with text for standard output. An
 * answer must start with the expected text and end in a newline. An empty expected text means the
 * function returns nothing, so the window opens instead.
 */
#include "tests/support/TestCase.h"
#include "ui/ViewerCommandLine.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The command lines the viewer answers on its standard output, without a window; every other one
// names a nodelist.
class TestViewerCommandLine : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("begins"); // empty: no answer, the window opens

        // clang-format off
        QTest::newRow("help") << QStringList{u"--help"_s} << "usage: velmora [NODELIST [--with LIST]...]\n";
        QTest::newRow("help, short") << QStringList{u"-h"_s} << "usage: velmora [NODELIST [--with LIST]...]\n";
        QTest::newRow("version") << QStringList{u"--version"_s} << "Velmora 1.4.100101\n";
        QTest::newRow("nothing") << QStringList{} << "";
        QTest::newRow("a nodelist") << QStringList{u"NODELIST.123"_s} << "";
        // The old-style version switch gets no text answer here; it opens the window.
        QTest::newRow("the version box") << QStringList{u"/VER"_s} << "";
        // A second argument turns --help into a file name, so only a lone switch is answered.
        QTest::newRow("a name of two words") << QStringList{u"--help"_s, u"me.txt"_s} << "";
        // Switches are matched case-sensitively.
        QTest::newRow("another case") << QStringList{u"--Help"_s} << "";
        // clang-format on
    }
    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, begins);
        const std::optional<QString> answer = viewerCommandLineAnswer(arguments);
        // Whether an answer exists must match whether the case expects text.
        QCOMPARE(answer.has_value(), !begins.isEmpty());
        if (answer) {
            QVERIFY2(answer->startsWith(begins), qPrintable(*answer));
            QVERIFY(answer->endsWith(u'\n'));
        }
    }
};

VELMORA_TEST_GUILESS_MAIN(TestViewerCommandLine)
#include "tst_viewercommandline.moc"
