/*
 * Tests how vmr reads a nodelist's code page, with every command run in-process through
 * vmrInProcess. initTestCase writes two fixtures into a temporary folder: the CP866 sample list
 * and a small UTF-8 list. Each test line names them as "@866" and "@utf8", and arguments() swaps
 * those words for the fixtures' paths. The tests check three things: what each command writes when
 * --encoding names a code page, that leaving the option out gives the same output as an explicit
 * 1252 or UTF-8 reading, and that diff takes one --encoding per list.
 */
#include "tests/support/NodelistSamples.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include <QTest>

using namespace Qt::StringLiterals;

// vmr's commands on a list whose encoding is chosen with --encoding, and on one read as before.
class TestVmrEncoding : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void chosenEncoding_data();
    void chosenEncoding();
    void automaticReadsAsBefore_data();
    void automaticReadsAsBefore();
    void eachListOfADiffHasItsOwn();

private:
    // The arguments separated by blanks, "@866" and "@utf8" standing for the fixtures' paths.
    QStringList arguments(const QString &line) const;

    TemporaryFolder m_dir;
    QString m_cp866;
    QString m_utf8;
};

void TestVmrEncoding::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_cp866 = m_dir.write(u"R50PNT.002"_s, Cp866List);
    // One zone and one node in it, so the node's address is 2:2/1, with CR LF line ends.
    m_utf8 = m_dir.write(u"utf8.txt"_s,
                         "Zone,2,Europe\r\n,1,M\xC3\xBCnchen_BBS,Bonn,J\xC3\xB6rg,-Unpublished-,300,\r\n");
}

QStringList TestVmrEncoding::arguments(const QString &line) const
{
    // Splits on single blanks only, so two blanks in a row would give an empty argument; a word is
    // swapped only when it is exactly "@866" or "@utf8".
    QStringList words = line.split(u' ');
    for (QString &word : words) {
        if (word == u"@866"_s)
            word = m_cp866;
        else if (word == u"@utf8"_s)
            word = m_utf8;
    }
    return words;
}

void TestVmrEncoding::chosenEncoding_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");

    // Plain find writes this line after its matches, even when there are none; find --all never
    // writes it (see the --all rows).
    const QString end = u"Search found no more matches.\n"_s;
    // clang-format off
    QTest::newRow("tree") << "tree --encoding 866 @866" << 0
        << "K2\t1\tZone 2 - Europe\nK3\t2\tHost 5020 - Москва\nK4\t3\t101 - Станция Ёлка\nK5\t3\t102 - Box ╔═╗\n";
    QTest::newRow("show") << "show @866 --encoding=866 K4 K5" << 0
        << "K4\t2:5020/101\tСтанция Ёлка\tПётр Ёжиков\tМосква\t7-495-222-2222\t9600\tCM, IBN\n"
           "K5\t2:5020/102\tBox ╔═╗\tJohn Doe\tMoscow\t-Unpublished-\t300\t\n";
    QTest::newRow("find a sysop typed in lower case") << "find --encoding 866 @866 ёжиков" << 0 << u"K4\t2:5020/101\n"_s + end;
    QTest::newRow("find a station typed in capitals") << "find @866 СТАНЦИЯ --encoding 866" << 0 << u"K4\t2:5020/101\n"_s + end;
    QTest::newRow("find a field") << "find --encoding 866 @866 location:москва" << 0 << u"K4\t2:5020/101\n"_s + end;
    // The 437 reading finds K5's box drawing too, yet finds no Cyrillic, as a later row shows.
    QTest::newRow("find box drawing in 437") << "find --encoding 437 @866 ╔═╗" << 0 << u"K5\t2:5020/102\n"_s + end;
    QTest::newRow("find --all a sysop") << "find --all --encoding 866 @866 sysop:пётр" << 0 << "K4\t2:5020/101\n";
    // Without --encoding the CP866 bytes are not read as Cyrillic, so nothing matches: status 3
    // and only the closing line.
    QTest::newRow("automatic finds no Cyrillic") << "find @866 ёжиков" << 3 << end;
    QTest::newRow("automatic finds no Cyrillic, find --all") << "find --all @866 sysop:пётр" << 3 << "";
    QTest::newRow("another code page finds no Cyrillic") << "find --encoding 437 @866 ёжиков" << 3 << end;
    QTest::newRow("UTF-8 chosen for a UTF-8 list") << "find --encoding utf-8 @utf8 jörg" << 0 << u"K2\t2:2/1\n"_s + end;
    // Reading UTF-8 bytes as 1252 turns each two-byte letter into two other characters, so "jörg"
    // no longer matches.
    QTest::newRow("1252 chosen for a UTF-8 list") << "find --encoding 1252 @utf8 jörg" << 3 << end;
    // clang-format on
}

void TestVmrEncoding::chosenEncoding()
{
    QFETCH(QString, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    // The fetched QString named arguments hides the member function, so it must be called through
    // this->.
    const VmrResult result = vmrInProcess(this->arguments(arguments));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, status);
}

void TestVmrEncoding::automaticReadsAsBefore_data()
{
    QTest::addColumn<QString>("automatic");
    QTest::addColumn<QString>("chosen"); // what reads the same

    // clang-format off
    QTest::newRow("tree, as 1252") << "tree @866" << "tree --encoding 1252 @866";
    QTest::newRow("show, as 1252") << "show @866" << "show --encoding 1252 @866";
    QTest::newRow("show --json, as 1252") << "show --json @866 K4" << "show --json --encoding 1252 @866 K4";
    QTest::newRow("info, as 1252") << "info @866" << "info --encoding 1252 @866";
    QTest::newRow("UTF-8 list, as UTF-8") << "show --json @utf8" << "show --json --encoding utf-8 @utf8";
    // clang-format on
}

// Without --encoding a list reads as it always did: UTF-8 when it is valid UTF-8, else 1252.
void TestVmrEncoding::automaticReadsAsBefore()
{
    QFETCH(QString, automatic);
    QFETCH(QString, chosen);
    const VmrResult before = vmrInProcess(arguments(automatic));
    const VmrResult after = vmrInProcess(arguments(chosen));
    QCOMPARE(before.status, 0);
    // Keeps two empty outputs from passing the comparisons below by matching each other.
    QVERIFY(!before.out.isEmpty());
    QCOMPARE(after.out, before.out);
    QCOMPARE(after.err, before.err);
    QCOMPARE(after.status, before.status);
    // The code page is read, not only passed through: 866 gives other text.
    if (automatic.contains(u"@866"_s)) {
        // For example, "tree --encoding 1252 @866" becomes "tree --encoding 866 @866", which must
        // succeed and differ from the automatic output.
        const VmrResult cyrillic = vmrInProcess(arguments(QString(chosen).replace(u"1252"_s, u"866"_s)));
        QCOMPARE(cyrillic.status, 0);
        QVERIFY(cyrillic.out != before.out);
    }
}

void TestVmrEncoding::eachListOfADiffHasItsOwn()
{
    QByteArray renamed = Cp866List;
    // Пётр becomes Павел.
    renamed.replace("\x8F\xF1\xE2\xE0_", "\x8F\xA0\xA2\xA5\xAB_");
    const QString newList = m_dir.write(u"R50PNT.009"_s, renamed);
    // One "~" line for the changed item: its address, the changed field, then the old and new
    // records separated by a tab; %1 and %2 are the old and new first names.
    const QString changed = u"~\t2:5020/101\tsysop\t,101,Станция_Ёлка,Москва,%1_Ёжиков,7-495-222-2222,9600,CM,IBN\t"
                            ",101,Станция_Ёлка,Москва,%2_Ёжиков,7-495-222-2222,9600,CM,IBN\n"_s;

    // Tries both spellings of the option, the separate-value form before OLD and the "=" form
    // before NEW, so each list gets its own code page.
    VmrResult result = vmrInProcess({u"diff"_s, u"--encoding"_s, u"866"_s, m_cp866, u"--encoding=866"_s, newList});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, changed.arg(u"Пётр"_s, u"Павел"_s));
    QCOMPARE(result.status, 3);

    // Given once, before OLD: NEW reads automatically.
    result = vmrInProcess({u"diff"_s, u"--encoding=866"_s, m_cp866, newList});
    QCOMPARE(result.status, 3);
    // OLD is still read as 866, so its name appears; NEW, read automatically, does not give the
    // Cyrillic new name.
    QVERIFY(result.out.contains(u"Пётр"_s));
    QVERIFY(!result.out.contains(u"Павел"_s));
}

VELMORA_TEST_GUILESS_MAIN(TestVmrEncoding)
#include "tst_vmrencoding.moc"
