#include "ModalDriver.h"
#include "NodelistSamples.h"
#include "TemporaryFolder.h"
#include "TestCase.h"
#include "frmConfig.h"
#include "frmMain.h"
#include "modVelmora.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The five options in the dialog's order: zone, region, host, node, last file.
using Options = std::array<quint8, 5>;

Options currentOptions()
{
    return {modVelmora::ShowZoneStation, modVelmora::ShowRegionStation, modVelmora::ShowHostStation,
            modVelmora::ShowNodeStation, modVelmora::LoadLastOnStartup};
}

void setOptions(const Options &options)
{
    modVelmora::ShowZoneStation = options[0];
    modVelmora::ShowRegionStation = options[1];
    modVelmora::ShowHostStation = options[2];
    modVelmora::ShowNodeStation = options[3];
    modVelmora::LoadLastOnStartup = options[4];
}

// What the settings file holds: the options as a fresh LoadSettings reads them.
Options savedOptions()
{
    const Options inMemory = currentOptions();
    modVelmora::LoadSettings();
    const Options saved = currentOptions();
    setOptions(inMemory);
    return saved;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char *const CheckBoxNames[5] = {"cnfShowZoneStation", "cnfShowRegionStation", "cnfShowHostStation",
                                      "cnfShowNodeStation", "cnfLoadLastOnStartup"};

} // namespace

Q_DECLARE_METATYPE(Options)

class TestConfigDialog : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        modVelmora::setProgramDirectory(m_dir->path());
        setOptions(StartOptions);
        modVelmora::SaveSettings();
        QCOMPARE(savedOptions(), StartOptions);
        m_nodelist = m_dir->filePath(u"NODELIST.123"_s);
        QVERIFY(writeFile(m_nodelist, SmallNodelist));

        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        modVelmora::setProgramDirectory({});
    }

    void dialogAsDesigned()
    {
        const bool cameUp = runConfiguration([this](QDialog *dialog) {
            QCOMPARE(dialog->objectName(), u"frmConfig"_s);
            QCOMPARE(dialog->windowTitle(), u"VMR Configuration"_s);
            QCOMPARE(dialog->parentWidget(), m_window.get());
            QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
            QCOMPARE(dialog->findChild<QGroupBox *>(u"fraOptions"_s)->title(), u"Show Station Names"_s);
            QCOMPARE(dialog->findChild<QGroupBox *>(u"fraMiscellaneous"_s)->title(), u"Miscellaneous"_s);

            const struct
            {
                const char *name;
                const char *caption;
                const char *toolTip;
            } boxes[] = {
                {"cnfShowZoneStation", "Zones", "If enabled, zone station names will be shown in the nodelist tree."},
                {"cnfShowRegionStation", "Regions",
                 "If enabled, region station names will be shown in the nodelist tree."},
                {"cnfShowHostStation", "Hosts", "If enabled, host station names will be shown in the nodelist tree."},
                {"cnfShowNodeStation", "Nodes", "If enabled, node station names will be shown in the nodelist tree."},
                {"cnfLoadLastOnStartup", "Load Last File on Startup",
                 "If enabled, the last loaded nodelist will be automatically loaded on startup."},
            };
            for (const auto &expected : boxes) {
                const auto *box = dialog->findChild<QCheckBox *>(QLatin1StringView(expected.name));
                QVERIFY2(box, expected.name);
                QCOMPARE(box->text(), QLatin1StringView(expected.caption));
                QCOMPARE(box->toolTip(), QLatin1StringView(expected.toolTip));
            }
            QCOMPARE(button(dialog, "cmdOK")->text(), u"OK"_s);
            QVERIFY(button(dialog, "cmdOK")->isDefault());
            QCOMPARE(button(dialog, "cmdCancel")->text(), u"Cancel"_s);
            QVERIFY(!button(dialog, "cmdCancel")->isDefault());

            if (dialog->logicalDpiX() == 96 && dialog->logicalDpiY() == 96) { // 15 twips a pixel
                // Widths may grow where a face wider than Tahoma stands in for it; nothing else moves.
                QCOMPARE(dialog->height(), 185);
                QVERIFY(dialog->width() >= 177);
                const auto *options = dialog->findChild<QGroupBox *>(u"fraOptions"_s);
                const auto *miscellaneous = dialog->findChild<QGroupBox *>(u"fraMiscellaneous"_s);
                QCOMPARE(options->geometry(), QRect(8, 8, dialog->width() - 16, 89));
                QCOMPARE(miscellaneous->geometry(), QRect(8, 104, dialog->width() - 16, 41));
                QCOMPARE(checkBox(dialog, "cnfShowHostStation")->pos(), QPoint(8, 48));
                QCOMPARE(checkBox(dialog, "cnfLoadLastOnStartup")->pos(), QPoint(8, 16));
                QCOMPARE(button(dialog, "cmdOK")->geometry(), QRect(16, 152, 73, 25));
                QCOMPARE(button(dialog, "cmdCancel")->geometry(), QRect(96, 152, 73, 25));
            }
            // Every caption can be read in full, inside its frame.
            for (const char *name : CheckBoxNames) {
                const QCheckBox *box = checkBox(dialog, name);
                QVERIFY2(box->width() >= box->sizeHint().width(), name);
                QVERIFY2(box->geometry().right() < box->parentWidget()->width(), name);
            }
        });
        QVERIFY(cameUp);
    }

    void checkBoxesShowTheOptions_data()
    {
        QTest::addColumn<Options>("options");
        // clang-format off
        QTest::newRow("every other one") << Options{1, 0, 1, 0, 1};
        QTest::newRow("the others") << Options{0, 1, 0, 1, 0};
        // clang-format on
    }
    void checkBoxesShowTheOptions()
    {
        QFETCH(Options, options);
        setOptions(options);
        runConfiguration([&](QDialog *dialog) {
            for (std::size_t i = 0; i < 5; ++i)
                QVERIFY2(checkBox(dialog, CheckBoxNames[i])->isChecked() == (options[i] == 1), CheckBoxNames[i]);
        });
    }

    void okStoresAndSaves_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("currentPath");
        QTest::addColumn<bool>("confirmWithEnter");
        QTest::addColumn<Options>("options");
        QTest::addColumn<bool>("rebuilt");

        // clang-format off
        const QString open = u"open"_s; // stands for the nodelist on display
        QTest::newRow("no change") << QStringList() << open << false << StartOptions << false;
        QTest::newRow("load last only")
            << QStringList{u"cnfLoadLastOnStartup"_s} << open << false << Options{1, 1, 1, 0, 1} << false;
        QTest::newRow("nodes on with a nodelist open")
            << QStringList{u"cnfShowNodeStation"_s} << open << false << Options{1, 1, 1, 1, 0} << true;
        QTest::newRow("zones off with a nodelist open, confirmed with Enter")
            << QStringList{u"cnfShowZoneStation"_s} << open << true << Options{0, 1, 1, 0, 0} << true;
        QTest::newRow("nodes on with no nodelist open")
            << QStringList{u"cnfShowNodeStation"_s} << QString() << false << Options{1, 1, 1, 1, 0} << false;
        QTest::newRow("nodes on with a path of blanks")
            << QStringList{u"cnfShowNodeStation"_s} << u"   "_s << false << Options{1, 1, 1, 1, 0} << false;
        QTest::newRow("on and off again counts as no change")
            << QStringList{u"cnfShowNodeStation"_s, u"cnfShowNodeStation"_s} << open << false << StartOptions
            << false;
        // clang-format on
    }
    void okStoresAndSaves()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, currentPath);
        QFETCH(bool, confirmWithEnter);
        QFETCH(Options, options);
        QFETCH(bool, rebuilt);

        if (currentPath == u"open"_s) {
            loadNodelist();
            // A node added on disk shows only when the nodelist is read again.
            QVERIFY(writeFile(m_nodelist, SmallNodelist + ",4,Node_Four,Town_D,Dan,1-555-0004,9600,CM\r\n"));
        } else {
            m_window->setCurrentPath(currentPath);
        }
        const qsizetype itemsBefore = m_window->nodeTree().count();
        QSignalSpy resets(m_window->findChild<QTreeView *>(u"Nodetree"_s)->model(), &QAbstractItemModel::modelReset);
        QFile::remove(modVelmora::settingsFilePath()); // so that the save can be seen

        QString markerAtClose = u"unset"_s;
        runConfiguration([&](QDialog *dialog) {
            for (const QString &name : std::as_const(clicks))
                checkBox(dialog, name.toLatin1().constData())->click();
            if (confirmWithEnter)
                QTest::keyClick(dialog, Qt::Key_Return);
            else
                button(dialog, "cmdOK")->click();
            markerAtClose = DisplayOptionsChanged;
        });

        QCOMPARE(currentOptions(), options);
        QCOMPARE(savedOptions(), options);
        const bool stationOptionChanged = !std::equal(options.begin(), options.begin() + 4, StartOptions.begin());
        QCOMPARE(markerAtClose, stationOptionChanged ? u"1"_s : QString());
        QCOMPARE(DisplayOptionsChanged, QString()); // emptied again after the command
        if (rebuilt) {
            QVERIFY(resets.count() > 0);
            QCOMPARE(m_window->nodeTree().count(), itemsBefore + 1);
            QCOMPARE(m_window->nodeTree().options().node, options[3] == 1);
            QCOMPARE(m_window->nodeTree().options().zone, options[0] == 1);
        } else {
            QCOMPARE(resets.count(), 0);
            QCOMPARE(m_window->nodeTree().count(), itemsBefore);
        }
    }

    void stationNamesShowAfterTheRebuild()
    {
        loadNodelist();
        QCOMPARE(m_window->nodeTree().text(1), u"1"_s);
        runConfiguration([](QDialog *dialog) {
            checkBox(dialog, "cnfShowNodeStation")->click();
            button(dialog, "cmdOK")->click();
        });
        QCOMPARE(m_window->nodeTree().text(1), u"1 - Node One"_s);
        QCOMPARE(m_window->selectedItem(), 0); // built from the top: the first item is selected again
    }

    void leavingWithoutOkChangesNothing_data()
    {
        QTest::addColumn<QString>("way");
        // clang-format off
        QTest::newRow("Cancel") << u"Cancel"_s;
        QTest::newRow("Escape") << u"Escape"_s;
        QTest::newRow("close box") << u"close box"_s;
        // clang-format on
    }
    void leavingWithoutOkChangesNothing()
    {
        QFETCH(QString, way);
        loadNodelist();
        QSignalSpy resets(m_window->findChild<QTreeView *>(u"Nodetree"_s)->model(), &QAbstractItemModel::modelReset);
        const QByteArray settingsBefore = contentOf(modVelmora::settingsFilePath());
        QVERIFY(!settingsBefore.isEmpty());

        const bool cameUp = runConfiguration([&](QDialog *dialog) {
            for (const char *name : CheckBoxNames)
                checkBox(dialog, name)->click();
            if (way == u"Cancel"_s)
                button(dialog, "cmdCancel")->click();
            else if (way == u"Escape"_s)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
            QVERIFY(!dialog->isVisible());
        });

        QVERIFY(cameUp);
        QCOMPARE(currentOptions(), StartOptions);
        QCOMPARE(contentOf(modVelmora::settingsFilePath()), settingsBefore);
        QCOMPARE(DisplayOptionsChanged, QString());
        QCOMPARE(resets.count(), 0);
    }

    void theDialogIsGoneAfterwards()
    {
        runConfiguration([](QDialog *dialog) { button(dialog, "cmdOK")->click(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window->findChild<frmConfig *>());
    }

private:
    static constexpr Options StartOptions = {1, 1, 1, 0, 0};

    bool runConfiguration(const std::function<void(QDialog *)> &drive)
    {
        return driveModal<frmConfig>([this] { m_window->findChild<QAction *>(u"mnuSettingsConfig"_s)->trigger(); },
                                     [&](frmConfig *dialog) { drive(dialog); });
    }
    static QCheckBox *checkBox(QDialog *dialog, const char *name)
    {
        return dialog->findChild<QCheckBox *>(QLatin1StringView(name));
    }
    static QPushButton *button(QDialog *dialog, const char *name)
    {
        return dialog->findChild<QPushButton *>(QLatin1StringView(name));
    }
    void loadNodelist()
    {
        m_window->setCurrentPath(m_nodelist);
        m_window->LoadNodelist();
        QVERIFY(!m_window->nodeTree().isEmpty());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
    QString m_nodelist;
};

VELMORA_TEST_MAIN(TestConfigDialog)
#include "tst_frmconfig.moc"
