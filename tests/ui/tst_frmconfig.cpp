/*
 * Tests the configuration dialog that the main window opens from its settings menu entry: its
 * captions, tool tips and layout, how its check boxes mirror the options, what OK saves, and when
 * the nodelist tree is rebuilt. Each test saves StartOptions to the settings file before
 * Form_Load, so the window always starts from known options. runConfiguration triggers the menu
 * action and passes the modal dialog to a callback, which must close it; the call returns whether
 * the dialog came up at all. Option sets are written as digit strings for optionsOf. Digit i
 * matches CheckBoxNames[i] for the first five names, as checkBoxesShowTheOptions verifies.
 */
#include "settings/modVelmora.h"
#include "tests/support/DialogFrame.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/OptionDigits.h"
#include "tests/support/RequireChild.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "ui/frmConfig.h"
#include "ui/frmMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// All six check boxes in dialog order; only the first five have a digit in the five-digit option
// strings, while the layout and cancel tests cover all six.
const char *const CheckBoxNames[6] = {"cnfShowZoneStation", "cnfShowRegionStation", "cnfShowHostStation",
                                      "cnfShowNodeStation", "cnfLoadLastOnStartup", "cnfAllowNetworkTests"};

} // namespace

// Needed so that AppOptions can be a QTest data column read with QFETCH.
Q_DECLARE_METATYPE(modVelmora::AppOptions)

class TestConfigDialog : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override
    {
        QVERIFY(m_main.start());
        modVelmora::SaveSettings(StartOptions);
        QVERIFY(m_main->Form_Load()); // reads the options
        // Confirms that the options went through the settings file unchanged.
        QCOMPARE(m_main->options(), StartOptions);
        // Written for every test but loaded only by the tests that need a nodelist on display.
        m_nodelist = m_main.folder().write(u"NODELIST.123"_s, SmallNodelist);
    }

private Q_SLOTS:
    void cleanup() { m_main.stop(); }

    void dialogAsDesigned()
    {
        const bool cameUp = runConfiguration([this](QDialog *dialog) {
            verifyDialogFrame(dialog, u"frmConfig"_s, u"VMR Configuration"_s, m_main.window());
            QCOMPARE(requireChild<QGroupBox>(dialog, "fraOptions")->title(), u"Show Station Names"_s);
            QCOMPARE(requireChild<QGroupBox>(dialog, "fraMiscellaneous")->title(), u"Miscellaneous"_s);
            QCOMPARE(requireChild<QGroupBox>(dialog, "fraNetworkTests")->title(), u"Network Tests"_s);

            // Expected caption and tool tip for each check box, in dialog order.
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
                {"cnfAllowNetworkTests", "Allow Network Tests",
                 "If enabled, Test Node and Test Net may open binkp sessions to the nodes of the list."},
            };
            for (const auto &expected : boxes) {
                const auto *box = requireChild<QCheckBox>(dialog, expected.name);
                QCOMPARE(box->text(), QLatin1StringView(expected.caption));
                QCOMPARE(box->toolTip(), QLatin1StringView(expected.toolTip));
            }
            QCOMPARE(requireChild<QPushButton>(dialog, "cmdOK")->text(), u"OK"_s);
            QVERIFY(requireChild<QPushButton>(dialog, "cmdOK")->isDefault());
            QCOMPARE(requireChild<QPushButton>(dialog, "cmdCancel")->text(), u"Cancel"_s);
            QVERIFY(!requireChild<QPushButton>(dialog, "cmdCancel")->isDefault());

            // Exact geometry is checked only at 96 DPI, where each pixel is 15 twips and the sizes
            // are fixed.
            if (dialog->logicalDpiX() == 96 && dialog->logicalDpiY() == 96) { // 15 twips a pixel
                // Widths may grow where a face wider than Tahoma stands in for it; nothing else moves.
                QCOMPARE(dialog->height(), 273);
                QVERIFY(dialog->width() >= 177);
                const auto *options = requireChild<QGroupBox>(dialog, "fraOptions");
                const auto *miscellaneous = requireChild<QGroupBox>(dialog, "fraMiscellaneous");
                const auto *networkTests = requireChild<QGroupBox>(dialog, "fraNetworkTests");
                // The frames leave 8 pixels on each side and stack with 7-pixel gaps. The options
                // frame spans y 8 to 96, miscellaneous spans 104 to 144 and network tests 152 to
                // 232. The buttons then sit at 240 to 264, leaving 8 pixels below them in the
                // 273-pixel dialog.
                QCOMPARE(options->geometry(), QRect(8, 8, dialog->width() - 16, 89));
                QCOMPARE(miscellaneous->geometry(), QRect(8, 104, dialog->width() - 16, 41));
                QCOMPARE(networkTests->geometry(), QRect(8, 152, dialog->width() - 16, 81));
                // pos() is relative to the parent frame, so these are offsets inside their group
                // boxes.
                QCOMPARE(requireChild<QCheckBox>(dialog, "cnfShowHostStation")->pos(), QPoint(8, 48));
                QCOMPARE(requireChild<QCheckBox>(dialog, "cnfLoadLastOnStartup")->pos(), QPoint(8, 16));
                QCOMPARE(requireChild<QCheckBox>(dialog, "cnfAllowNetworkTests")->pos(), QPoint(8, 16));
                QCOMPARE(requireChild<QLineEdit>(dialog, "cnfOwnAddress")->geometry().topLeft(), QPoint(8, 54));
                // OK spans x 16 to 88 and Cancel starts at 96, which leaves a 7-pixel gap.
                QCOMPARE(requireChild<QPushButton>(dialog, "cmdOK")->geometry(), QRect(16, 240, 73, 25));
                QCOMPARE(requireChild<QPushButton>(dialog, "cmdCancel")->geometry(), QRect(96, 240, 73, 25));
            }
            // The address's caption above its box, both inside their frame.
            const QLabel *addressCaption = requireChild<QLabel>(dialog, "lblOwnAddress");
            const QLineEdit *address = requireChild<QLineEdit>(dialog, "cnfOwnAddress");
            QCOMPARE(addressCaption->text(), u"Own Address:"_s);
            // These checks hold at any DPI: captions are at least their size hint and stay inside
            // their frames, so nothing is clipped.
            QVERIFY(addressCaption->width() >= addressCaption->sizeHint().width());
            QVERIFY(addressCaption->geometry().bottom() < address->y());
            QVERIFY(address->geometry().right() < address->parentWidget()->width());
            QVERIFY(address->geometry().bottom() < address->parentWidget()->height());
            for (const char *name : CheckBoxNames) {
                const QCheckBox *box = requireChild<QCheckBox>(dialog, name);
                QVERIFY2(box->width() >= box->sizeHint().width(), name);
                QVERIFY2(box->geometry().right() < box->parentWidget()->width(), name);
            }
        });
        QVERIFY(cameUp);
    }

    void checkBoxesShowTheOptions_data()
    {
        QTest::addColumn<QString>("options");
        // clang-format off
        QTest::newRow("every other one") << "10101";
        // The two rows are complements, so each of the five boxes is seen both checked and
        // unchecked.
        QTest::newRow("the others") << "01010";
        // clang-format on
    }
    void checkBoxesShowTheOptions()
    {
        QFETCH(QString, options);
        // Built directly rather than through the menu, so it is never executed and can be
        // inspected at once.
        frmConfig dialog(m_main.window(), optionsOf(options));
        for (qsizetype i = 0; i < 5; ++i)
            QVERIFY2(requireChild<QCheckBox>(&dialog, CheckBoxNames[i])->isChecked() == (options[i] == u'1'),
                     CheckBoxNames[i]);
        // Reading the options back without any clicks must return exactly what went in.
        QCOMPARE(dialog.options(), optionsOf(options));
    }

    void okStoresAndSaves_data()
    {
        // Columns: check boxes to click in order, the path on display ("open" loads the nodelist),
        // whether Enter confirms instead of OK, the options expected afterwards, and whether the
        // tree must be rebuilt.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("currentPath");
        QTest::addColumn<bool>("confirmWithEnter");
        QTest::addColumn<modVelmora::AppOptions>("options");
        QTest::addColumn<bool>("rebuilt");

        // clang-format off
        const QString open = u"open"_s; // stands for the nodelist on display
        QTest::newRow("no change") << QStringList() << open << false << StartOptions << false;
        // Load-last is not a display option, so it is saved but causes no rebuild.
        QTest::newRow("load last only")
            << QStringList{u"cnfLoadLastOnStartup"_s} << open << false << optionsOf(u"11101") << false;
        QTest::newRow("nodes on with a nodelist open")
            << QStringList{u"cnfShowNodeStation"_s} << open << false << optionsOf(u"11110") << true;
        QTest::newRow("zones off with a nodelist open, confirmed with Enter")
            << QStringList{u"cnfShowZoneStation"_s} << open << true << optionsOf(u"01100") << true;
        // A changed display option with no nodelist open, or with a path of only blanks, causes no
        // rebuild.
        QTest::newRow("nodes on with no nodelist open")
            << QStringList{u"cnfShowNodeStation"_s} << QString() << false << optionsOf(u"11110") << false;
        QTest::newRow("nodes on with a path of blanks")
            << QStringList{u"cnfShowNodeStation"_s} << u"   "_s << false << optionsOf(u"11110") << false;
        // Two clicks restore the start state, so it is saved unchanged and nothing is rebuilt.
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
        QFETCH(modVelmora::AppOptions, options);
        QFETCH(bool, rebuilt);

        MessageBoxRecorder boxes;
        if (currentPath == u"open"_s) {
            QVERIFY(m_main.load(m_nodelist));
            // A node added on disk shows only when the nodelist is read again; the window offers
            // to read it again at once, declined here.
            boxes.setNextAnswer(QMessageBox::No);
            // Appending a fourth node on disk means a real rebuild, which reads the file again,
            // shows one more item than before.
            QVERIFY(writeFile(m_nodelist, SmallNodelist + ",4,Node_Four,Town_D,Dan,1-555-0004,9600,CM\r\n"));
            QTRY_COMPARE(boxes.shown().size(), 1);
        } else {
            // Sets the path without loading anything, so the store keeps whatever it held.
            m_main->document().setPath(currentPath);
        }
        const qsizetype itemsBefore = m_main->document().store().count();
        // Counts model resets of the tree, which show whether the tree was rebuilt.
        QSignalSpy resets(m_main.child<QTreeView>("Nodetree")->model(), &QAbstractItemModel::modelReset);
        QFile::remove(modVelmora::settingsFilePath()); // so that the save can be seen

        bool changedAtClose = false;
        QVERIFY(runConfiguration([&](QDialog *dialog) {
            for (const QString &name : std::as_const(clicks))
                requireChild<QCheckBox>(dialog, name.toLatin1().constData())->click();
            if (confirmWithEnter)
                QTest::keyClick(dialog, Qt::Key_Return);
            else
                requireChild<QPushButton>(dialog, "cmdOK")->click();
            // Read inside the callback, before the dialog goes away.
            changedAtClose = qobject_cast<frmConfig *>(dialog)->DisplayOptionsChanged();
        }));

        QCOMPARE(m_main->options(), options);
        QCOMPARE(modVelmora::LoadSettings(), options);
        // Only the four station flags count as display changes, so "load last only" expects false
        // here.
        const bool stationOptionChanged = options.ShowZoneStation != StartOptions.ShowZoneStation
            || options.ShowRegionStation != StartOptions.ShowRegionStation
            || options.ShowHostStation != StartOptions.ShowHostStation
            || options.ShowNodeStation != StartOptions.ShowNodeStation;
        QCOMPARE(changedAtClose, stationOptionChanged);
        if (rebuilt) {
            // A rebuild re-reads the file, so it adds the appended node and applies the new node
            // and zone flags to the store.
            QVERIFY(resets.count() > 0);
            QCOMPARE(m_main->document().store().count(), itemsBefore + 1);
            QCOMPARE(m_main->document().store().options().node, options.ShowNodeStation);
            QCOMPARE(m_main->document().store().options().zone, options.ShowZoneStation);
        } else {
            // Without a rebuild the model is never reset and the store keeps the count it had
            // before the appended node.
            QCOMPARE(resets.count(), 0);
            QCOMPARE(m_main->document().store().count(), itemsBefore);
        }
    }

    void stationNamesShowAfterTheRebuild()
    {
        QVERIFY(m_main.load(m_nodelist));
        // Before the change the node item shows only its number; afterwards it shows the number
        // and the station name.
        QCOMPARE(m_main->document().store().text(1), u"1"_s);
        QVERIFY(runConfiguration([](QDialog *dialog) {
            requireChild<QCheckBox>(dialog, "cnfShowNodeStation")->click();
            requireChild<QPushButton>(dialog, "cmdOK")->click();
        }));
        QCOMPARE(m_main->document().store().text(1), u"1 - Node One"_s);
        QCOMPARE(m_main->selectedItem(), 0); // built from the top: the first item is selected again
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
        QVERIFY(m_main.load(m_nodelist));
        QSignalSpy resets(m_main.child<QTreeView>("Nodetree")->model(), &QAbstractItemModel::modelReset);
        // Never empty, because initTest has already saved the start options.
        const QByteArray settingsBefore = readFile(modVelmora::settingsFilePath());
        QVERIFY(!settingsBefore.isEmpty());

        const bool cameUp = runConfiguration([&](QDialog *dialog) {
            // Every one of the six boxes is flipped, so any leak into the options, the settings
            // file or the tree would show.
            for (const char *name : CheckBoxNames)
                requireChild<QCheckBox>(dialog, name)->click();
            if (way == u"Cancel"_s)
                requireChild<QPushButton>(dialog, "cmdCancel")->click();
            else if (way == u"Escape"_s)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
            QVERIFY(!dialog->isVisible());
            // Even after every box was flipped, leaving without OK reports no display change.
            QVERIFY(!qobject_cast<frmConfig *>(dialog)->DisplayOptionsChanged());
        });

        QVERIFY(cameUp);
        QCOMPARE(m_main->options(), StartOptions);
        // The settings file must be byte for byte unchanged.
        QCOMPARE(readFile(modVelmora::settingsFilePath()), settingsBefore);
        QCOMPARE(resets.count(), 0);
    }

    void theDialogIsGoneAfterwards()
    {
        QVERIFY(runConfiguration([](QDialog *dialog) { requireChild<QPushButton>(dialog, "cmdOK")->click(); }));
        // Runs pending deferred deletions, so a dialog scheduled for deletion is really gone
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_main->findChild<frmConfig *>());
    }

private:
    // Zone, region and host names are on, while node names and load-last are off.
    const modVelmora::AppOptions StartOptions = optionsOf(u"11100");

    // Returns false if the dialog never appeared; callers must check the result, as [[nodiscard]]
    // enforces.
    [[nodiscard]] bool runConfiguration(const std::function<void(QDialog *)> &drive)
    {
        return driveModal<frmConfig>([this] { m_main.trigger("mnuSettingsConfig"); },
                                     [&](frmConfig *dialog) { drive(dialog); });
    }

    MainWindowFixture m_main;
    QString m_nodelist;
};

VELMORA_TEST_MAIN(TestConfigDialog)
#include "tst_frmconfig.moc"
