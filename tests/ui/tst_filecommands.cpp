#include "ModalDriver.h"
#include "NodelistSamples.h"
#include "Platform.h"
#include "TemporaryFolder.h"
#include "TestCase.h"
#include "frmMain.h"
#include "modVelmora.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

class TestFileCommands : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        modVelmora::setProgramDirectory(m_dir->path());
        modVelmora::LoadSettings();
        m_nodelist = m_dir->filePath(QStringLiteral("NODELIST.123"));
        QVERIFY(writeFile(m_nodelist, SmallNodelist));

        m_request.reset();
        m_answer.clear();
        Platform::setOpenFileDialog([this](QWidget *, const Platform::OpenFileRequest &request) {
            m_request = request;
            return m_answer;
        });

        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        Platform::setOpenFileDialog({});
        modVelmora::setProgramDirectory({});
    }

    void openLoadsTheChosenFile()
    {
        m_answer = u"  "_s + m_nodelist + u" "_s; // blanks at both ends are removed
        trigger("mnuFileOpen");

        QVERIFY(m_request);
        QCOMPARE(m_request->title, u"Select Nodelist"_s);
        QCOMPARE(m_request->initialDirectory, m_dir->path()); // no nodelist stored yet
        QCOMPARE(m_window->currentPath(), m_nodelist);
        QCOMPARE(m_window->windowTitle(), u"Velmora - NODELIST.123"_s);
        QCOMPARE(m_window->nodeTree().text(0), u"Zone 1 - Zone One"_s);
        QVERIFY(!label("FidoAddress").isEmpty());
        QVERIFY(m_window->findChild<QLineEdit *>(u"AddressSearch"_s)->isEnabled());
        QCOMPARE(modVelmora::GetLastPath(), m_nodelist);
    }

    void openStartsWhereTheLastNodelistWas()
    {
        loadNodelist();
        m_answer = m_nodelist;
        trigger("mnuFileOpen");
        QVERIFY(m_request);
        QCOMPARE(m_request->initialDirectory, m_nodelist); // the file itself: the dialog opens beside it
    }

    void openingTheShownFileReadsItAgain()
    {
        loadNodelist();
        QVERIFY(writeFile(m_nodelist, SmallNodelist + ",4,Node_Four,Town_D,Dan,1-555-0004,9600,CM\r\n"));
        m_answer = m_nodelist;
        trigger("mnuFileOpen");
        QCOMPARE(m_window->nodeTree().text(m_window->nodeTree().count() - 1), u"4 - Node Four"_s);
    }

    void cancelChangesNothing()
    {
        loadNodelist();
        const auto *tree = m_window->findChild<QTreeView *>(u"Nodetree"_s);
        const QModelIndex zone = tree->model()->index(0, 0);
        tree->selectionModel()->setCurrentIndex(tree->model()->index(1, 0, zone), QItemSelectionModel::ClearAndSelect);
        const qsizetype selected = m_window->selectedItem();
        QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);

        m_answer.clear();
        trigger("mnuFileOpen");

        QVERIFY(m_request);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m_window->selectedItem(), selected);
        QCOMPARE(m_window->currentPath(), m_nodelist);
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
        if (nodelistShown)
            loadNodelist();
        else
            modVelmora::SaveLastPath(m_nodelist);

        trigger("mnuFileClose");

        QVERIFY(m_window->nodeTree().isEmpty());
        QCOMPARE(m_window->findChild<QTreeView *>(u"Nodetree"_s)->model()->rowCount(), 0);
        QCOMPARE(m_window->windowTitle(), u"Velmora"_s);
        QCOMPARE(m_window->findChild<QGroupBox *>(u"fraNodelist"_s)->title(), u"Nodelist Tree"_s);
        QCOMPARE(label("FidoAddress"), QString());
        QCOMPARE(label("FidoFlags"), QString());
        QCOMPARE(m_window->lines().upperBound(), 0);
        QVERIFY(!m_window->findChild<QLineEdit *>(u"AddressSearch"_s)->isEnabled());
        QVERIFY(!m_window->findChild<QPushButton *>(u"cmdSearch"_s)->isEnabled());
        QCOMPARE(m_window->currentPath(), QString());
        QCOMPARE(modVelmora::GetLastPath(), modVelmora::programDirectory());
    }

    void exitClosesTheWindowAndSavesTheOptions()
    {
        modVelmora::ShowNodeStation = 0;
        trigger("mnuFileExit");
        QVERIFY(!m_window->isVisible());

        modVelmora::ShowNodeStation = 1;
        modVelmora::LoadSettings();
        QCOMPARE(modVelmora::ShowNodeStation, quint8(0));
    }

    void loadDisablesTheFileItemsAndConfiguration()
    {
        const char *guarded[] = {"mnuFileOpen", "mnuFileClose", "mnuFileExit", "mnuSettingsConfig"};
        std::optional<bool> busy;
        QStringList enabledDuringLoad;
        // Runs while the load lets pending events through.
        QTimer::singleShot(0, [&] {
            busy = m_window->isBusy();
            for (const char *name : guarded) {
                if (action(name)->isEnabled())
                    enabledDuringLoad += QLatin1StringView(name);
            }
        });
        loadNodelist();

        QCOMPARE(busy, std::optional<bool>(true));
        QCOMPARE(enabledDuringLoad, QStringList());
        for (const char *name : guarded)
            QVERIFY2(action(name)->isEnabled(), name);
    }

    // The real dialog, with the seam out of the way.
    void realDialogOffersEveryFile()
    {
        Platform::setOpenFileDialog({});
        const QString withoutExtension = m_dir->filePath(u"NODELIST"_s);
        QVERIFY(writeFile(withoutExtension, SmallNodelist));

        QString chosen;
        const bool cameUp = driveModal<QFileDialog>(
            [&] {
                chosen = Platform::getOpenFileName(m_window.get(), {u"Select Nodelist"_s, m_nodelist});
            },
            [&](QFileDialog *dialog) {
                QCOMPARE(dialog->windowTitle(), u"Select Nodelist"_s);
                QCOMPARE(QDir(dialog->directory()), QDir(m_dir->path()));
                QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
                QCOMPARE(dialog->nameFilters().size(), 1);
                QVERIFY(dialog->nameFilters().constFirst().startsWith(u"All Files (*.*)"_s));
                dialog->selectFile(u"NODELIST"_s);
                static_cast<QDialog *>(dialog)->accept(); // runs the dialog's own checks
            });
        QVERIFY(cameUp);
        QCOMPARE(QFileInfo(chosen), QFileInfo(withoutExtension));

        const bool cameUpAgain = driveModal<QFileDialog>(
            [&] {
                chosen = Platform::getOpenFileName(m_window.get(), {u"Select Nodelist"_s, m_dir->path()});
            },
            [](QFileDialog *dialog) { dialog->reject(); });
        QVERIFY(cameUpAgain);
        QCOMPARE(chosen, QString());
    }

private:
    QAction *action(const char *name) const
    {
        auto *found = m_window->findChild<QAction *>(QLatin1StringView(name));
        Q_ASSERT(found);
        return found;
    }
    void trigger(const char *name) const { action(name)->trigger(); }
    QString label(const char *name) const { return m_window->findChild<QLabel *>(QLatin1StringView(name))->text(); }
    void loadNodelist()
    {
        m_window->setCurrentPath(m_nodelist);
        m_window->LoadNodelist();
        QVERIFY(!m_window->nodeTree().isEmpty());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
    QString m_nodelist;
    QString m_answer;
    std::optional<Platform::OpenFileRequest> m_request;
};

VELMORA_TEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
