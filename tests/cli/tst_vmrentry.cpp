/*
 * Tests vmr show --json, find --all and the JSON string writer, with vmr run in-process on a
 * six-record list written once by initTestCase. entry() runs show --json for one key, checks that
 * exactly one line came back, and parses it. The field tests then walk a path through the parsed
 * object and compare the compact JSON found there. Separate tests cover addresses shared by two
 * items, the escaping done by appendJsonString, records full of unusual bytes, and the rows
 * written by find --all. The last test checks that show and find still write plain text when
 * neither new option is given.
 */
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include "cli/JsonWriter.h"
#include "cli/VmrEntryCommands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

// vmr show --json and vmr find --all, in-process.
class TestVmrEntry : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showJsonWholeLine();
    void showJsonFields_data();
    void showJsonFields();
    void showJsonUnknownKey();
    void showJsonAddresses_data();
    void showJsonAddresses();
    void jsonStrings_data();
    void jsonStrings();
    void hostileRecordsStayValidJson();
    void findAll_data();
    void findAll();
    void plainCommandsUnchanged();

private:
    // Parses the single line that show --json writes for key.
    QJsonObject entry(const QString &key);

    TemporaryFolder m_dir;
    QString m_list;
};

namespace {

// The trailing comments give each record's key; the comment line makes no item, so K1 is asked for
// as an unknown key.
const QByteArray EntryList
    = ";A sample\r\n"
      "Zone,2,Europe,Brussels,Ron_Dwight,-Unpublished-,300,CM,IBN:zc.example.org\r\n"                   // K2
      "Host,250,Lyon_Net,Lyon,Marie,33-4-555-0102,9600,XA,V34,IBN:[2001:db8::7]:24555\r\n"              // K3
      "Hub,13,Lyon_Hub,Lyon,Anne,-Unpublished-,300,CM,INA:hub.example.net,IBN,ITN:2323\r\n"             // K4
      ",14,fido.example.org,Lyon,Joe,-Unpublished-,300,IBN,IFT:2121,TuB,U,NEC,QQ7\r\n"                  // K5
      "Pvt,15,Quiet,Lyon,\"Quoted\"_\\_Sysop,-Unpublished-,300,INA:a.example,INA:b.example,IVM,IFC\r\n" // K6
      "Down,16,Gone,Lyon,Dan,-Unpublished-,300,IBN:\r\n";                                               // K7

} // namespace

void TestVmrEntry::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_list = m_dir.write(u"NODELIST.001"_s, EntryList);
}

QJsonObject TestVmrEntry::entry(const QString &key)
{
    const VmrResult result = vmrInProcess({u"show"_s, u"--json"_s, m_list, key});
    // QCOMPARE and QVERIFY return from the function they sit in, which must return void, so they
    // run inside lambdas. A failure is still recorded, but entry() then goes on and may return an
    // empty object.
    [&] {
        QCOMPARE(result.status, 0);
        QCOMPARE(result.err, QString());
        QVERIFY(result.out.endsWith(u'\n'));
        QCOMPARE(result.out.count(u'\n'), 1);
    }();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    [&] { QCOMPARE(error.error, QJsonParseError::NoError); }();
    return document.object();
}

// One line, the fields in their order, every part of it.
void TestVmrEntry::showJsonWholeLine()
{
    // The raw text is compared, so the key order and formatting are checked too; the parsed copy
    // only supplies the status and meanings, whose wording the expected text leaves open.
    const VmrResult result = vmrInProcess({u"show"_s, u"--json"_s, m_list, u"K4"_s});
    QCOMPARE(result.status, 0);
    const QJsonObject parsed = entry(u"K4"_s);
    QStringList meanings;
    for (int i = 0; i < 4; ++i)
        meanings.append(parsed[u"flags_decoded"_s][i][u"meaning"_s].toString());
    // Each meaning must be present, or .arg below would pass with any of them empty.
    QVERIFY(!meanings.contains(QString()));
    const QString expected
        = QStringLiteral(R"json({"key":"K4","address":"2:250/13","address_label":"2:250/13  (Hub)",)json"
                         R"json("station":"Lyon Hub","sysop":"Anne",)json"
                         R"json("location":"Lyon","phone":"-Unpublished-","speed":"300",)json"
                         R"json("flags":"CM, INA:hub.example.net, IBN, ITN:2323","status":"%1","services":[)json"
                         R"json({"flag":"IBN","protocol":"binkp","host":"hub.example.net","port":24554},)json"
                         R"json({"flag":"ITN","protocol":"telnet","host":"hub.example.net","port":2323}],)json"
                         R"json("online":{"always":true,"utc":[]},"flags_decoded":[)json"
                         R"json({"flag":"CM","value":null,"meaning":"%2","user":false,"known":true},)json"
                         R"json({"flag":"INA","value":"hub.example.net","meaning":"%3","user":false,"known":true},)json"
                         R"json({"flag":"IBN","value":null,"meaning":"%4","user":false,"known":true},)json"
                         R"json({"flag":"ITN","value":"2323","meaning":"%5","user":false,"known":true}],)json"
                         R"json("routing":{"zone":"2:2/0","region":null,"net":"2:250/0","hub":"2:250/13"}})json"
                         "\n")
              .arg(parsed[u"status"_s].toString(), meanings[0], meanings[1], meanings[2], meanings[3]);
    QCOMPARE(result.out, expected);
    QCOMPARE(parsed[u"status"_s].toString().left(4), u"Hub:"_s);
}

void TestVmrEntry::showJsonFields_data()
{
    QTest::addColumn<QString>("key");
    // For example, "flags_decoded/3/user" reads key flags_decoded, then element 3 of that array,
    // then key user.
    QTest::addColumn<QString>("path"); // field names and array indexes, "/"-separated
    QTest::addColumn<QString>("json"); // the value there, as compact JSON

    // clang-format off
    QTest::newRow("zone: no hub, no net") << "K2" << "routing" << R"({"hub":null,"net":null,"region":null,"zone":"2:2/0"})";
    QTest::newRow("host's own net") << "K3" << "routing/net" << R"("2:250/0")";
    QTest::newRow("node in the hub's group") << "K5" << "routing/hub" << R"("2:250/13")";
    QTest::newRow("IPv6 with port") << "K3" << "services/0" << R"({"flag":"IBN","host":"2001:db8::7","port":24555,"protocol":"binkp"})";
    QTest::newRow("station as host") << "K5" << "services/1" << R"({"flag":"IFT","host":"fido.example.org","port":2121,"protocol":"ftp"})";
    QTest::newRow("T flag in UTC") << "K5" << "online" << R"({"always":false,"utc":["20:30-01:00","02:30-03:30"]})";
    QTest::newRow("user flag") << "K5" << "flags_decoded/3/user" << "true";
    // An unknown flag has an empty meaning and known set to false.
    QTest::newRow("unknown user flag") << "K5" << "flags_decoded/4" << R"({"flag":"QQ7","known":false,"meaning":"","user":true,"value":null})";
    // Each INA host gets its own service for each of IVM and IFC, with those flags' default ports.
    QTest::newRow("two INA hosts: one service each") << "K6" << "services"
        << R"([{"flag":"IVM","host":"a.example","port":3141,"protocol":"vmodem"},{"flag":"IVM","host":"b.example","port":3141,"protocol":"vmodem"},)"
           R"({"flag":"IFC","host":"a.example","port":60179,"protocol":"ifcico"},{"flag":"IFC","host":"b.example","port":60179,"protocol":"ifcico"}])";
    QTest::newRow("quotes and backslash") << "K6" << "sysop" << R"("\"Quoted\" \\ Sysop")";
    // An IBN with an empty value gives no host but keeps the binkp default port, 24554, the same
    // port K4's IBN shows.
    QTest::newRow("empty value: no host") << "K7" << "services" << R"([{"flag":"IBN","host":null,"port":24554,"protocol":"binkp"}])";
    QTest::newRow("empty value kept") << "K7" << "flags_decoded/0/value" << R"("")";
    // clang-format on
}

void TestVmrEntry::showJsonFields()
{
    QFETCH(QString, key);
    QFETCH(QString, path);
    QFETCH(QString, json);
    QJsonValue value = entry(key);
    for (const QString &step : path.split(u'/')) {
        bool isIndex = false;
        // A step that parses as a whole number is taken as an array index; any other step is taken
        // as an object key.
        const int index = step.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(step);
    }
    // QJsonDocument holds only an array or an object, so the value is wrapped in a one-element
    // array and the brackets are cut off afterwards: ["2:250/0"] gives "2:250/0". QJsonObject
    // keeps its keys sorted, so the expected objects list their keys alphabetically.
    const QJsonDocument wrapped(QJsonArray{value});
    QByteArray text = wrapped.toJson(QJsonDocument::Compact);
    QCOMPARE(QString::fromUtf8(text.sliced(1, text.size() - 2)), json);
}

void TestVmrEntry::showJsonUnknownKey()
{
    // The unknown K1 sits between two known keys: the error goes to stderr and the status becomes
    // 1, but K3 and K7 are still written, in the order asked.
    const VmrResult result = vmrInProcess({u"show"_s, u"--json"_s, m_list, u"K3"_s, u"K1"_s, u"K7"_s});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, u"vmr: K1: No such item\n"_s);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(uR"({"key":"K3",)"_s));
    QVERIFY(lines[1].startsWith(uR"({"key":"K7",)"_s));

    // No keys: every item, one line each.
    const VmrResult all = vmrInProcess({u"show"_s, u"--json"_s, m_list});
    QCOMPARE(all.status, 0);
    // Six records in EntryList, so six lines.
    QCOMPARE(all.out.count(u'\n'), 6);
}

void TestVmrEntry::showJsonAddresses_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keys");    // of the items written, separated by blanks
    QTest::addColumn<QString>("address"); // of each, plain
    QTest::addColumn<QString>("label");   // of the first, as the Address label shows it

    // clang-format off
    QTest::newRow("a zone's key") << "K2" << "K2" << "2:2/0" << "2:2/0  (Zone)";
    QTest::newRow("a plain node's key") << "K5" << "K5" << "2:250/14" << "2:250/14";
    QTest::newRow("a hub's address") << "2:250/13" << "K4" << "2:250/13" << "2:250/13  (Hub)";
    QTest::newRow("a node's address as point 0") << "2:250/16.0" << "K7" << "2:250/16" << "2:250/16  (Down)";
    QTest::newRow("an address given twice") << "2:250/15" << "K6 K8" << "2:250/15" << "2:250/15  (Pvt)";
    // clang-format on
}

// "address" is the plain address, "address_label" the label's text right after it; an address
// names every item at it.
void TestVmrEntry::showJsonAddresses()
{
    QFETCH(QString, key);
    QFETCH(QString, keys);
    QFETCH(QString, address);
    QFETCH(QString, label);
    // The appended record is the eighth line, so it becomes K8 and shares 2:250/15 with K6.
    const QString list = m_dir.write(u"twice.txt"_s, EntryList + ",15,Again,Lyon,Al,-Unpublished-,300,\r\n");
    const VmrResult result = vmrInProcess({u"show"_s, u"--json"_s, list, key});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QStringList written;
    for (const QString &line : lines) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        written.append(object[u"key"_s].toString());
        QCOMPARE(object[u"address"_s].toString(), address);
        // Checks the raw text, because the parsed object does not show that address_label comes
        // right after address.
        QVERIFY(line.contains(uR"(","address":")"_s + address + uR"(","address_label":")"_s));
    }
    QCOMPARE(written.join(u' '), keys);
    QCOMPARE(QJsonDocument::fromJson(lines.constFirst().toUtf8()).object()[u"address_label"_s].toString(), label);

    // An address that names no item, given before a good key, makes the status 1 but leaves the
    // other output unchanged.
    const VmrResult none = vmrInProcess({u"show"_s, u"--json"_s, list, u"2:250/15.1"_s, key});
    QCOMPARE(none.status, 1);
    QCOMPARE(none.err, u"vmr: 2:250/15.1: No such item\n"_s);
    QCOMPARE(none.out, result.out);
}

void TestVmrEntry::jsonStrings_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("json");

    // clang-format off
    QTest::newRow("plain") << QByteArray("Big Board") << QByteArray(R"("Big Board")");
    QTest::newRow("quote and backslash") << QByteArray(R"(a"b\c)") << QByteArray(R"("a\"b\\c")");
    QTest::newRow("short escapes") << QByteArray("a\tb\r\nc") << QByteArray(R"("a\tb\r\nc")");
    // The length is given because the data begins with NUL, which would end a plain C-string
    // constructor at once.
    QTest::newRow("other controls") << QByteArray("\x00\x01\x1B\x1F\x7F", 5) << QByteArray(R"("\u0000\u0001\u001b\u001f\u007f")");
    QTest::newRow("C1 controls") << QByteArray("\xC2\x80\xC2\x9F") << QByteArray(R"("\u0080\u009f")");
    QTest::newRow("separators and direction controls") << QByteArray("\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAE\xE2\x81\xA6")
                                                       << QByteArray(R"("\u2028\u2029\u202e\u2066")");
    QTest::newRow("letters beyond ASCII stay") << QByteArray("M\xC3\xBCnchen \xE2\x82\xAC \xF0\x9F\x98\x80")
                                              << QByteArray("\"M\xC3\xBCnchen \xE2\x82\xAC \xF0\x9F\x98\x80\"");
    QTest::newRow("stray byte") << QByteArray("a\xFF" "b") << QByteArray(R"("a\ufffdb")");
    // Each invalid byte becomes its own U+FFFD: a sequence cut after two bytes gives two, the
    // two-byte overlong form gives two, and the three-byte surrogate gives three.
    QTest::newRow("cut sequence at the end") << QByteArray("a\xE2\x82") << QByteArray(R"("a\ufffd\ufffd")");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray(R"("\ufffd\ufffd")");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray(R"("\ufffd\ufffd\ufffd")");
    // clang-format on
}

void TestVmrEntry::jsonStrings()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, json);
    std::string out;
    appendJsonString(out, utf8);
    QCOMPARE(QByteArray::fromStdString(out), json);
    QJsonParseError error;
    // The brackets make the bare string a whole document that QJsonDocument can parse.
    QJsonDocument::fromJson("[" + json + "]", &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
}

// Every byte a record may hold, in every field, and flags beyond any bound: each line parses.
void TestVmrEntry::hostileRecordsStayValidJson()
{
    QByteArray list = "Zone,1,Z\r\n";
    QByteArray bytes;
    // Bytes 1 to 255 except CR, LF and comma, the three that end a field or a record.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n' && b != ',')
            bytes += char(b);
    }
    list += "," + QByteArray::number(2) + "," + bytes + "," + bytes + "," + bytes + ",1,300," + bytes + ",IBN:" + bytes
        + "\r\n";
    // Five hundred IBN flags whose values open an IPv6 bracket and never close it, followed by a T
    // flag that holds every byte.
    list += ",3,Many,X,Y,1,300," + QByteArray("IBN:[::1,").repeated(500) + "T" + bytes + "\r\n";
    const QString path = m_dir.write(u"hostile.txt"_s, list);
    const VmrResult result = vmrInProcess({u"show"_s, u"--json"_s, path});
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    // One line each for the zone and the two nodes.
    QCOMPARE(lines.size(), 3);
    for (const QString &line : lines) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(document.isObject());
    }
}

void TestVmrEntry::findAll_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("status"); // 3 without rows

    // clang-format off
    QTest::newRow("flag anywhere") << "flag:IBN" << "K2\t2:2/0  (Zone)\nK3\t2:250/0  (Host)\nK4\t2:250/13  (Hub)\nK5\t2:250/14\nK7\t2:250/16  (Down)\n" << 0;
    QTest::newRow("flag with value") << "flag:itn:2323" << "K4\t2:250/13  (Hub)\n" << 0;
    QTest::newRow("status") << "status:pvt" << "K6\t2:250/15  (Pvt)\n" << 0;
    QTest::newRow("field search") << "location:lyon" << "K3\t2:250/0  (Host)\nK4\t2:250/13  (Hub)\nK5\t2:250/14\nK6\t2:250/15  (Pvt)\nK7\t2:250/16  (Down)\n" << 0;
    QTest::newRow("address") << "2:250/14" << "K5\t2:250/14\n" << 0;
    // in:2:250 takes the host and the nodes of net 250 but not the zone record above them.
    QTest::newRow("in a net") << "in:2:250" << "K3\t2:250/0  (Host)\nK4\t2:250/13  (Hub)\nK5\t2:250/14\nK6\t2:250/15  (Pvt)\nK7\t2:250/16  (Down)\n" << 0;
    QTest::newRow("in a node") << "in:2:250/15" << "K6\t2:250/15  (Pvt)\n" << 0;
    QTest::newRow("nothing found: nothing written") << "nowhere" << "" << 3;
    QTest::newRow("in a net of no item") << "in:2:251" << "" << 3;
    // clang-format on
}

void TestVmrEntry::findAll()
{
    QFETCH(QString, query);
    QFETCH(QString, out);
    QFETCH(int, status);
    const VmrResult result = vmrInProcess({u"find"_s, u"--all"_s, m_list, query});
    QCOMPARE(result.status, status);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, QString());
}

// Without the new switches, show and find write what they always wrote.
void TestVmrEntry::plainCommandsUnchanged()
{
    VmrResult result = vmrInProcess({u"find"_s, m_list, u"flag:IBN"_s});
    // Without --all, find writes only its closing line here, even though items carry IBN.
    QCOMPARE(result.out, u"Search found no more matches.\n"_s);
    result = vmrInProcess({u"show"_s, u"--stations="_s, m_list, u"K4"_s});
    QCOMPARE(result.out,
             u"K4\t2:250/13  (Hub)\tLyon Hub\tAnne\tLyon\t-Unpublished-\t300\tCM, INA:hub.example.net, IBN, ITN:2323\n"_s);
}

VELMORA_TEST_GUILESS_MAIN(TestVmrEntry)
#include "tst_vmrentry.moc"
