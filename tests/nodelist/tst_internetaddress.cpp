/*
 * Table-driven tests for the address predicates: isIpv4, isIpv6, isDomainName, isHostName,
 * isEmailAddress and portNumber. Each row pairs raw input bytes with the expected verdict or port,
 * and the row name gives the edge case it probes. The whole text must match: blanks, signs,
 * suffixes and brackets are rejected, not trimmed. The labels helper builds long dotted names so
 * the limits on label length and name length are hit exactly. The port rows write a missing result
 * as -1, so one int column covers both outcomes.
 */
#include "nodelist/lines/InternetAddress.h"
#include "tests/support/TestCase.h"

#include <QTest>

// The internet addresses the entry decoder reads from flags and fields, each form at its edges.
class TestInternetAddress : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void ipv4_data();
    void ipv4();
    void ipv6_data();
    void ipv6();
    void domainName_data();
    void domainName();
    void hostName_data();
    void hostName();
    void emailAddress_data();
    void emailAddress();
    void port_data();
    void port();
};

namespace {

// `count` labels of `size` letters joined by dots, then `last` after one more dot.
QByteArray labels(int count, int size, const QByteArray &last)
{
    // Each of the count labels adds size letters and a dot. For example, labels(1, 63, "org")
    // gives 63 letters, a dot and "org", 67 characters, and labels(3, 63, 61 letters) gives 3 × 64
    // + 61 = 253.
    QByteArray name;
    for (int i = 0; i < count; ++i)
        name += QByteArray(size, 'a') + '.';
    return name + last;
}

} // namespace

void TestInternetAddress::ipv4_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");

    // clang-format off
    QTest::newRow("plain") << QByteArray("192.0.2.7") << true;
    QTest::newRow("0.0.0.0") << QByteArray("0.0.0.0") << true;
    QTest::newRow("255 in every part") << QByteArray("255.255.255.255") << true;
    QTest::newRow("256") << QByteArray("192.0.2.256") << false;
    QTest::newRow("256 first") << QByteArray("256.0.2.7") << false;
    // Leading zeros are accepted and the parts are read as decimal, so "010" counts as ten. More
    // than three digits in a part fails, as the next row shows, even when the value is small.
    QTest::newRow("leading zeros, read as decimal") << QByteArray("010.001.000.099") << true;
    QTest::newRow("four digits") << QByteArray("0010.1.1.1") << false;
    QTest::newRow("three parts") << QByteArray("192.0.2") << false;
    QTest::newRow("five parts") << QByteArray("192.0.2.7.1") << false;
    QTest::newRow("a final dot") << QByteArray("192.0.2.7.") << false;
    QTest::newRow("a leading dot") << QByteArray(".192.0.2.7") << false;
    QTest::newRow("an empty part") << QByteArray("192..2.7") << false;
    QTest::newRow("a sign") << QByteArray("+192.0.2.7") << false;
    QTest::newRow("a blank") << QByteArray(" 192.0.2.7") << false;
    QTest::newRow("a hex digit") << QByteArray("192.0.2.a") << false;
    // A port after the address is rejected, since the text must be the address alone.
    QTest::newRow("a port after it") << QByteArray("192.0.2.7:80") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // clang-format on
}

void TestInternetAddress::ipv4()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);
    QCOMPARE(isIpv4(text), expected);
}

void TestInternetAddress::ipv6_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");

    // clang-format off
    QTest::newRow("eight groups") << QByteArray("2001:db8:0:0:0:0:2:1") << true;
    // Without :: there must be exactly eight groups.
    QTest::newRow("seven groups without ::") << QByteArray("2001:db8:0:0:0:2:1") << false;
    QTest::newRow("nine groups") << QByteArray("1:2:3:4:5:6:7:8:9") << false;
    QTest::newRow(":: alone") << QByteArray("::") << true;
    QTest::newRow(":: and one group") << QByteArray("::1") << true;
    QTest::newRow("one group and ::") << QByteArray("1::") << true;
    QTest::newRow(":: inside") << QByteArray("2001:db8::7") << true;
    // :: may stand for a single zero group, at either end.
    QTest::newRow(":: for a single group, at the end") << QByteArray("1:2:3:4:5:6:7::") << true;
    QTest::newRow(":: for a single group, at the start") << QByteArray("::2:3:4:5:6:7:8") << true;
    // :: must stand for at least one group, so eight groups plus :: is too many.
    QTest::newRow(":: with eight groups") << QByteArray("1:2:3:4:5:6:7:8::") << false;
    QTest::newRow(":: twice") << QByteArray("1::2::3") << false;
    QTest::newRow(":::") << QByteArray(":::") << false;
    QTest::newRow("upper-case hex digits") << QByteArray("2001:DB8::AB") << true;
    QTest::newRow("five hex digits") << QByteArray("12345::") << false;
    QTest::newRow("not a hex digit") << QByteArray("g::1") << false;
    QTest::newRow("a single leading colon") << QByteArray(":1:2:3:4:5:6:7") << false;
    QTest::newRow("a single trailing colon") << QByteArray("1:2:3:4:5:6:7:") << false;
    QTest::newRow("embedded IPv4 after ::") << QByteArray("::ffff:192.0.2.7") << true;
    // A dotted IPv4 tail counts as two groups, so six groups plus the tail make eight; the next
    // row, with seven groups, makes nine and fails.
    QTest::newRow("embedded IPv4 as groups 7 and 8") << QByteArray("1:2:3:4:5:6:192.0.2.7") << true;
    QTest::newRow("embedded IPv4 as groups 8 and 9") << QByteArray("1:2:3:4:5:6:7:192.0.2.7") << false;
    // The IPv4 tail follows the same rules as isIpv4 above: no part over 255 and exactly four
    // parts.
    QTest::newRow("embedded IPv4 with 256") << QByteArray("::ffff:192.0.2.256") << false;
    QTest::newRow("embedded IPv4 of three parts") << QByteArray("::ffff:192.0.2") << false;
    QTest::newRow("longest form, 45 characters") << QByteArray("0000:0000:0000:0000:0000:ffff:255.255.255.255") << true;
    // Brackets and a zone index such as %eth0 are not part of the address form accepted here.
    QTest::newRow("brackets") << QByteArray("[::1]") << false;
    QTest::newRow("a zone index") << QByteArray("fe80::1%eth0") << false;
    QTest::newRow("IPv4 alone") << QByteArray("192.0.2.7") << false;
    QTest::newRow("one colon") << QByteArray(":") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // clang-format on
}

void TestInternetAddress::ipv6()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);
    QCOMPARE(isIpv6(text), expected);
}

void TestInternetAddress::domainName_data()
{
    QTest::addColumn<QByteArray>("text");
    // leastLabels is the smallest number of labels the name must have; a final dot does not add a
    // label.
    QTest::addColumn<int>("leastLabels");
    QTest::addColumn<bool>("expected");

    // Three labels of 63 letters and one of 61, with their dots: 253 characters.
    const QByteArray longest = labels(3, 63, QByteArray(61, 'a'));
    // clang-format off
    QTest::newRow("two labels") << QByteArray("example.org") << 2 << true;
    QTest::newRow("one label") << QByteArray("example") << 1 << true;
    QTest::newRow("one label where two are needed") << QByteArray("example") << 2 << false;
    QTest::newRow("a final dot") << QByteArray("example.org.") << 2 << true;
    QTest::newRow("two final dots") << QByteArray("example.org..") << 2 << false;
    // A final dot needs a label before it, so "." alone has no label and fails.
    QTest::newRow("a final dot alone") << QByteArray(".") << 1 << false;
    QTest::newRow("a leading dot") << QByteArray(".example.org") << 2 << false;
    QTest::newRow("an empty label") << QByteArray("example..org") << 2 << false;
    QTest::newRow("digits and hyphens inside") << QByteArray("x-1.e-x.org") << 2 << true;
    // Hyphens may appear only inside a label, never at its start or end.
    QTest::newRow("a label beginning with a hyphen") << QByteArray("-ex.org") << 2 << false;
    QTest::newRow("a label ending with a hyphen") << QByteArray("ex-.org") << 2 << false;
    QTest::newRow("an underscore") << QByteArray("my_bbs.example.org") << 2 << false;
    QTest::newRow("a blank") << QByteArray("my bbs.example.org") << 2 << false;
    QTest::newRow("a letter beyond ASCII") << QByteArray("b\xc3\xbc" "cher.example") << 2 << false;
    // 63 characters is the longest label accepted, and 64 fails.
    QTest::newRow("a label of 63 characters") << labels(1, 63, "org") << 2 << true;
    QTest::newRow("a label of 64 characters") << labels(1, 64, "org") << 2 << false;
    // 253 characters is the longest name accepted. The final dot is not counted, so 254 characters
    // ending in a dot pass while 254 letters fail.
    QTest::newRow("253 characters") << longest << 2 << true;
    QTest::newRow("253 characters and a final dot") << longest + '.' << 2 << true;
    QTest::newRow("254 characters") << longest + 'a' << 2 << false;
    QTest::newRow("an all-digit last label") << QByteArray("192.0.2.300") << 2 << false;
    QTest::newRow("an all-digit last label after letters") << QByteArray("example.123") << 2 << false;
    QTest::newRow("an all-digit last label with a final dot") << QByteArray("example.123.") << 2 << false;
    QTest::newRow("an all-digit first label") << QByteArray("123.example") << 2 << true;
    QTest::newRow("a last label of digits and a letter") << QByteArray("example.1a") << 2 << true;
    QTest::newRow("empty") << QByteArray() << 1 << false;
    // clang-format on
}

void TestInternetAddress::domainName()
{
    QFETCH(QByteArray, text);
    QFETCH(int, leastLabels);
    QFETCH(bool, expected);
    QCOMPARE(isDomainName(text, leastLabels), expected);
}

void TestInternetAddress::hostName_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");

    // clang-format off
    QTest::newRow("two labels") << QByteArray("bbs.example") << true;
    // A host name needs at least two labels, and a final dot does not supply the second one.
    QTest::newRow("one label") << QByteArray("localhost") << false;
    QTest::newRow("one label and a final dot") << QByteArray("localhost.") << false;
    // An IPv4 address fails here as well, its last label being all digits.
    QTest::newRow("an IPv4 address") << QByteArray("192.0.2.7") << false;
    // clang-format on
}

void TestInternetAddress::hostName()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);
    QCOMPARE(isHostName(text), expected);
}

void TestInternetAddress::emailAddress_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");

    // clang-format off
    QTest::newRow("plain") << QByteArray("sysop@example.org") << true;
    QTest::newRow("dots in the local part") << QByteArray("first.last@example.org") << true;
    // The local part accepts dots at its ends and doubled dots, so the dot rule is looser than the
    // one for domain labels.
    QTest::newRow("dots at its ends and doubled") << QByteArray(".first..last.@example.org") << true;
    QTest::newRow("the other printable characters") << QByteArray("!#$%&'*+-/=?^_`{|}~@example.org") << true;
    // 64 characters is the longest local part accepted, and 65 fails.
    QTest::newRow("a local part of 64 characters") << QByteArray(64, 's') + "@example.org" << true;
    QTest::newRow("a local part of 65 characters") << QByteArray(65, 's') + "@example.org" << false;
    QTest::newRow("no local part") << QByteArray("@example.org") << false;
    QTest::newRow("no host") << QByteArray("sysop@") << false;
    QTest::newRow("no @") << QByteArray("sysop.example.org") << false;
    QTest::newRow("two @") << QByteArray("sys@op@example.org") << false;
    // The part after @ must be a host name, so a one-label host or an IPv4 address fails, while a
    // final dot is allowed.
    QTest::newRow("a host of one label") << QByteArray("sysop@localhost") << false;
    QTest::newRow("a host with a final dot") << QByteArray("sysop@example.org.") << true;
    QTest::newRow("an IPv4 address for a host") << QByteArray("sysop@192.0.2.7") << false;
    // Blanks, control characters, brackets, colons, semicolons, backslashes, quotes, commas, DEL
    // and bytes beyond ASCII are each rejected in the local part.
    QTest::newRow("a blank") << QByteArray("sys op@example.org") << false;
    QTest::newRow("a tab") << QByteArray("sys\top@example.org") << false;
    QTest::newRow("a bracket") << QByteArray("sys(op@example.org") << false;
    QTest::newRow("an angle bracket") << QByteArray("<sysop@example.org") << false;
    QTest::newRow("a square bracket") << QByteArray("sys]op@example.org") << false;
    QTest::newRow("a colon") << QByteArray("sys:op@example.org") << false;
    QTest::newRow("a semicolon") << QByteArray("sys;op@example.org") << false;
    QTest::newRow("a backslash") << QByteArray("sys\\op@example.org") << false;
    QTest::newRow("a quote") << QByteArray("\"sysop\"@example.org") << false;
    QTest::newRow("a comma") << QByteArray("sys,op@example.org") << false;
    QTest::newRow("DEL") << QByteArray("sys\x7fop@example.org") << false;
    QTest::newRow("a letter beyond ASCII") << QByteArray("s\xc3\xbcsop@example.org") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // clang-format on
}

void TestInternetAddress::emailAddress()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);
    QCOMPARE(isEmailAddress(text), expected);
}

void TestInternetAddress::port_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected"); // -1: no port

    // clang-format off
    QTest::newRow("0") << QByteArray("0") << -1;
    QTest::newRow("1") << QByteArray("1") << 1;
    QTest::newRow("24554") << QByteArray("24554") << 24554;
    QTest::newRow("65535") << QByteArray("65535") << 65535;
    QTest::newRow("65536") << QByteArray("65536") << -1;
    QTest::newRow("99999") << QByteArray("99999") << -1;
    // At most five digits are read, leading zeros included, so "00080" gives 80 and "000080" gives
    // no port. "00000" comes to 0 and is rejected.
    QTest::newRow("leading zeros in five digits") << QByteArray("00080") << 80;
    QTest::newRow("leading zeros in six digits") << QByteArray("000080") << -1;
    QTest::newRow("zeros alone") << QByteArray("00000") << -1;
    QTest::newRow("a sign") << QByteArray("+80") << -1;
    QTest::newRow("a blank") << QByteArray(" 80") << -1;
    QTest::newRow("a letter") << QByteArray("8o") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    // clang-format on
}

void TestInternetAddress::port()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    const std::optional<quint16> port = portNumber(text);
    // Maps an empty optional to -1 so it compares against the same int column as real ports.
    QCOMPARE(port ? int(*port) : -1, expected);
}

VELMORA_TEST_GUILESS_MAIN(TestInternetAddress)
#include "tst_internetaddress.moc"
