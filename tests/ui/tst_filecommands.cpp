/*
 * Qt Test cases for the main window's File menu (open, close and exit) and for what the window
 * does while a nodelist loads. initTest starts the window fixture and writes a small nodelist into
 * its temporary folder. It then swaps the platform open-file dialog for a lambda that records the
 * request and returns a preset answer, so menu triggers run without a real dialog. cleanup stops
 * the window and takes that stub out again. The last test drives the real QFileDialog through
 * driveModal.
 */
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/OptionDigits.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "ui/Platform.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <optional>

using namespace Qt::StringLiterals;

class TestFileCommands : public TestCase
{
    Q_OBJECT

protected:
    // Resetting the recorded request lets a test prove the dialog was asked for. Clearing the
    // answer makes the stub behave like a cancelled dialog unless a test sets a path.
    void initTest() override
    {
        QVERIFY(m_main.start());
        m_nodelist = m_main.folder().write(u"NODELIST.123"_s, SmallNodelist);

        m_request.reset();
        m_answer.clear();
        // The parent widget is ignored; only the request is kept, and the answer is read when the
        // dialog is called rather than when the stub is installed.
        Platform::setOpenFileDialog([this](QWidget *, const Platform::OpenFileRequest &request) {
            m_request = request;
            return m_answer;
        });
    }

private Q_SLOTS:
    void cleanup()
    {
        m_main.stop();
        // Installing an empty handler removes the stub, so later code gets the real dialog.
        Platform::setOpenFileDialog({});
    }

    void openLoadsTheChosenFile()
    {
        m_answer = u"  "_s + m_nodelist + u" "_s; // blanks at both ends are removed
        m_main.trigger("mnuFileOpen");

        QVERIFY(m_request);
        QCOMPARE(m_request->title, u"Select Nodelist"_s);
        QCOMPARE(m_request->initialDirectory, m_main.folder().path()); // no nodelist stored yet
        QCOMPARE(m_main->document().path(), m_nodelist);
        // The caption shows only the file name, not the folder it came from.
        QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST.123"_s);
        QCOMPARE(m_main->document().store().text(0), u"Zone 1 - Zone One"_s);
        QVERIFY(!m_main.child<QLabel>("FidoAddress")->text().isEmpty());
        QVERIFY(m_main.child<QLineEdit>("AddressSearch")->isEnabled());
        // A successful open also stores the file as the last path.
        QCOMPARE(modVelmora::GetLastPath(), m_nodelist);
    }

    void fileNameShowsInTheCaptionAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("one ampersand") << u"a&b.txt"_s;
        QTest::newRow("two together") << u"R&&D.123"_s;
        QTest::newRow("at the end") << u"list&"_s;
        QTest::newRow("a title's modified mark") << u"x [*] y.txt"_s;
        QTest::newRow("two of them") << u"[*][*].txt"_s;
        // clang-format on
    }
    // Each name holds characters that Qt captions treat specially, so the test checks that the
    // name still reads exactly as written.
    void fileNameShowsInTheCaptionAsWritten()
    {
        QFETCH(QString, name);
        QVERIFY(m_main.load(m_main.folder().write(name, SmallNodelist)));

        // A group box caption reads "&&" as "&" and underlines the letter after a lone "&".
        const QString caption = m_main.child<QGroupBox>("fraNodelist")->title();
        QString shown;
        // This undoes the group box escaping. For "R&&D.123", which is shown as "R&&&&D.123", each
        // "&" is skipped and the character after it is kept, giving back "R&&D.123". A lone "&" at
        // the very end stops the loop.
        for (qsizetype at = 0; at < caption.size(); ++at) {
            if (caption.at(at) == u'&' && ++at == caption.size())
                break;
            shown += caption.at(at);
        }
        QCOMPARE(shown, u"Nodelist Tree ("_s + name + u")"_s);
        // The title the window system shows.
        QCOMPARE(m_main->windowHandle()->title(), u"Velmora - "_s + name);
    }

    void openStartsWhereTheLastNodelistWas()
    {
        QVERIFY(m_main.load(m_nodelist));
        m_answer = m_nodelist;
        m_main.trigger("mnuFileOpen");
        QVERIFY(m_request);
        QCOMPARE(m_request->initialDirectory, m_nodelist); // the file itself: the dialog opens beside it
    }

    void openingTheShownFileReadsItAgain()
    {
        QVERIFY(m_main.load(m_nodelist));
        // A fourth node is appended to the same file, so only a real re-read can show it.
        QVERIFY(writeFile(m_nodelist, SmallNodelist + ",4,Node_Four,Town_D,Dan,1-555-0004,9600,CM\r\n"));
        m_answer = m_nodelist;
        m_main.trigger("mnuFileOpen");
        // The new node is the last row, and its underscores show as spaces.
        QCOMPARE(m_main->document().store().text(m_main->document().store().count() - 1), u"4 - Node Four"_s);
    }

    void cancelChangesNothing()
    {
        QVERIFY(m_main.load(m_nodelist));
        const auto *tree = m_main.child<QTreeView>("Nodetree");
        const QModelIndex zone = tree->model()->index(0, 0);
        // The second row under the first zone is selected, so the check at 130 can show that
        // cancelling keeps the selection.
        tree->selectionModel()->setCurrentIndex(tree->model()->index(1, 0, zone), QItemSelectionModel::ClearAndSelect);
        const qsizetype selected = m_main->selectedItem();
        // A cancelled open must not reset the tree model.
        QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);

        // An empty answer is how the stub reports a cancelled dialog.
        m_answer.clear();
        m_main.trigger("mnuFileOpen");

        QVERIFY(m_request);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m_main->selectedItem(), selected);
        QCOMPARE(m_main->document().path(), m_nodelist);
        QCOMPARE(modVelmora::GetLastPath(), m_nodelist);
    }

    void closeEmptiesTheViewAndForgetsTheNodelist_data()
    {
        QTest::addColumn<bool>("nodelistShown");
        // clang-format off
        QTest::newRow("with a nodelist shown") << true;
        QTest::newRow("with none shown") << false;
        // clang-format on
    }
    void closeEmptiesTheViewAndForgetsTheNodelist()
    {
        QFETCH(bool, nodelistShown);
        // In the second row nothing is loaded and only a last path is stored, so Close must clear
        // the stored path even when no nodelist is shown.
        if (nodelistShown)
            QVERIFY(m_main.load(m_nodelist));
        else
            modVelmora::SaveLastPath(m_nodelist);

        m_main.trigger("mnuFileClose");

        QVERIFY(m_main->document().store().isEmpty());
        QCOMPARE(m_main.child<QTreeView>("Nodetree")->model()->rowCount(), 0);
        QCOMPARE(m_main->windowTitle(), u"Velmora"_s);
        QCOMPARE(m_main.child<QGroupBox>("fraNodelist")->title(), u"Nodelist Tree"_s);
        QCOMPARE(m_main.child<QLabel>("FidoAddress")->text(), QString());
        QCOMPARE(m_main.child<QLabel>("FidoFlags")->text(), QString());
        QCOMPARE(m_main->document().store().lines().upperBound(), 0);
        QVERIFY(!m_main.child<QLineEdit>("AddressSearch")->isEnabled());
        QVERIFY(!m_main.child<QPushButton>("cmdSearch")->isEnabled());
        QCOMPARE(m_main->document().path(), QString());
        // Forgetting the nodelist stores the program directory as the last path, not an empty
        // string.
        QCOMPARE(modVelmora::GetLastPath(), modVelmora::programDirectory());
    }

    void exitClosesTheWindowAndSavesTheOptions()
    {
        // The stored options differ between Form_Load and Exit. So the result at 173 shows that
        // Exit writes the options the window took and overwrites "11111".
        modVelmora::SaveSettings(optionsOf(u"11101"));
        QVERIFY(m_main->Form_Load()); // the window takes the options
        modVelmora::SaveSettings(optionsOf(u"11111"));
        m_main.trigger("mnuFileExit");
        QVERIFY(!m_main->isVisible());
        QCOMPARE(modVelmora::LoadSettings(), optionsOf(u"11101"));
    }

    void loadDisablesTheFileItemsAndConfiguration()
    {
        const char *guarded[] = {"mnuFileOpen", "mnuFileClose", "mnuFileExit", "mnuSettingsConfig"};
        std::optional<bool> busy;
        QStringList enabledDuringLoad;
        // Runs while the load lets pending events through.
        QTimer::singleShot(0, [&] {
            busy = m_main->document().isBusy();
            for (const char *name : guarded) {
                if (m_main.child<QAction>(name)->isEnabled())
                    enabledDuringLoad += QLatin1StringView(name);
            }
        });
        QVERIFY(m_main.load(m_nodelist));

        QCOMPARE(busy, std::optional<bool>(true));
        QCOMPARE(enabledDuringLoad, QStringList());
        // Once loading ends, every guarded item is enabled again, and QVERIFY2 names any that is
        // not.
        for (const char *name : guarded)
            QVERIFY2(m_main.child<QAction>(name)->isEnabled(), name);
    }

    // The real dialog, with the seam out of the way.
    void realDialogOffersEveryFile()
    {
        Platform::setOpenFileDialog({});
        // The nodelist has no extension; the dialog must still let it be chosen under its single
        // filter.
        const QString withoutExtension = m_main.folder().filePath(u"NODELIST"_s);
        QVERIFY(writeFile(withoutExtension, SmallNodelist));

        QString chosen;
        const bool cameUp = driveModal<QFileDialog>(
            [&] {
                // The initial directory given is the file itself, and 211 expects the dialog to
                // open in the folder that holds it.
                chosen = Platform::getOpenFileName(m_main.window(), {u"Select Nodelist"_s, m_nodelist});
            },
            [&](QFileDialog *dialog) {
                QCOMPARE(dialog->windowTitle(), u"Select Nodelist"_s);
                QCOMPARE(QDir(dialog->directory()), QDir(m_main.folder().path()));
                QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
                QCOMPARE(dialog->nameFilters().size(), 1);
                QVERIFY(dialog->nameFilters().constFirst().startsWith(u"All Files (*.*)"_s));
                dialog->selectFile(u"NODELIST"_s);
                static_cast<QDialog *>(dialog)->accept(); // runs the dialog's own checks
            });
        QVERIFY(cameUp);
        // Comparing QFileInfo values avoids failures from different spellings of the same path.
        QCOMPARE(QFileInfo(chosen), QFileInfo(withoutExtension));

        const bool cameUpAgain = driveModal<QFileDialog>(
            [&] {
                chosen = Platform::getOpenFileName(m_main.window(), {u"Select Nodelist"_s, m_main.folder().path()});
            },
            [](QFileDialog *dialog) { dialog->reject(); });
        QVERIFY(cameUpAgain);
        QCOMPARE(chosen, QString());
    }

private:
    MainWindowFixture m_main;
    QString m_nodelist;
    // What the stubbed dialog returns; empty means cancel.
    QString m_answer;
    // Empty until the stub is called, so QVERIFY(m_request) shows the command opened the dialog.
    std::optional<Platform::OpenFileRequest> m_request;
};

// The .moc include below is needed because a Q_OBJECT class is declared inside this .cpp file.
VELMORA_TEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
