/*
 * Runs the entry decoder over single records and over whole lists built into a node tree, and
 * checks what it reports: keyword and phone status, internet services and where each host came
 * from, mail tunnels, online periods in UTC and in the reader's time, flag kinds, meanings and
 * problems, conflicts between flags, and the zone, region, net and hub an entry routes through.
 * Single records go through decodeRecord with a fixed clock. List cases build a NodeStore with
 * treeOf and find items by list line with itemOfLine before calling decodeEntry or a kept
 * EntryDecoder. The last cases bound the output for huge records and check items outside the tree.
 */
#include "nodelist/entry/EntryDecoder.h"
#include "nodelist/tree/NodelistLoader.h"
#include "tests/support/TestCase.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// What the decoder makes of a record: status, internet services, online times, flags, routing.
class TestEntryDecoder : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void status_data();
    void status();
    void services_data();
    void services();
    void mailTunnels_data();
    void mailTunnels();
    void onlineTimes_data();
    void onlineTimes();
    void localTimeFollowsDaylightSaving();
    void flags_data();
    void flags();
    void conflicts_data();
    void conflicts();
    void routing_data();
    void routing();
    void oneDecoderForManyEntries_data();
    void oneDecoderForManyEntries();
    void zoneMailHour();
    void hostileRecordsStayBounded_data();
    void hostileRecordsStayBounded();
    void keepsTheFilesEncoding();
    void itemOutsideTheTree();
};

namespace {

// The reader's clock of most cases: one hour ahead of UTC, no daylight saving.
LocalClock utcPlusOne()
{
    // The zone is a fixed offset of 3600 seconds and the moment is a winter noon in UTC. That is
    // why each expected local time below is the UTC time plus one hour, and why localOffsetMinutes
    // comes out as 60.
    return {QTimeZone(3600), QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc())};
}

// Wraps the given flags in an otherwise fixed node record with no keyword and number 42, so a case
// varies only the flags and, where needed, the station and phone fields, which the decoder also
// takes hosts from. Everything after the seventh comma is the flags field, so commas in the flags
// split it into separate flags.
DecodedEntry decodeFlags(const QByteArray &flags, const QByteArray &station = "Quiet_Harbor",
                         const QByteArray &phone = "-Unpublished-")
{
    const QByteArray record = ",42," + station + ",Anytown_XX,Sysop_One," + phone + ",300," + flags;
    return decodeRecord(record, TextCodec::Encoding::Utf8, utcPlusOne());
}

// Gives each address source a short label for the expected strings. The trailing "?" is reached
// only for a value that none of the listed enumerators match.
const char *sourceName(AddressSource source)
{
    switch (source) {
    case AddressSource::Flag:
        return "flag";
    case AddressSource::InaFlag:
        return "INA";
    case AddressSource::IpFlag:
        return "IP";
    case AddressSource::OtherFlag:
        return "other flag";
    case AddressSource::IemFlag:
        return "IEM";
    case AddressSource::StationField:
        return "station";
    case AddressSource::PhoneField:
        return "phone";
    case AddressSource::None:
        return "none";
    }
    return "?";
}

// "IBN binkp bbs.example.org:24554 INA"; a service with no host reads "IBN binkp -:24554 none".
QStringList serviceLines(const DecodedEntry &entry)
{
    QStringList lines;
    for (const InternetService &service : entry.services) {
        // A service with no host shows a dash in its place but keeps its port, so two hostless
        // services still differ by port, as in "IBN binkp -:24554 none" and "ITN telnet -:2323
        // none".
        const QString endpoint = service.host ? endpointText(service) : u"-:%1"_s.arg(service.port);
        lines.append(service.flag + u' ' + protocolName(service.protocol) + u' ' + endpoint + u' '
                     + QLatin1StringView(sourceName(service.hostSource)));
    }
    return lines;
}

// A small list of every level, with two hub groups in one net.
const QByteArray RoutingList = ";A Routing fixture\r\n"                                         // 1
                               "Zone,2,Example_Zone,Nowhere,ZC,-Unpublished-,300,CM\r\n"        // 2
                               ",1,Zone_Node,Nowhere,Sysop,-Unpublished-,300,CM\r\n"            // 3
                               "Region,24,Example_Region,Nowhere,RC,-Unpublished-,300,CM\r\n"   // 4
                               ",2,Region_Node,Nowhere,Sysop,-Unpublished-,300,CM\r\n"          // 5
                               "Host,240,Example_Net,Nowhere,NC,-Unpublished-,300,CM\r\n"       // 6
                               ",5,Before_Any_Hub,Nowhere,Sysop,-Unpublished-,300,CM\r\n"       // 7
                               "Hub,100,First_Hub,Nowhere,Sysop,-Unpublished-,300,CM\r\n"       // 8
                               ",42,Under_First,Nowhere,Sysop,-Unpublished-,300,CM\r\n"         // 9
                               ";S a comment inside the group\r\n"                              // 10
                               "Pvt,43,Private_Under_First,Nowhere,Sysop,-Unpublished-,300\r\n" // 11
                               "hub,200,Second_Hub,Nowhere,Sysop,-Unpublished-,300,CM\r\n"      // 12
                               ",44,Under_Second,Nowhere,Sysop,-Unpublished-,300,CM\r\n"        // 13
                               "Host,241,Next_Net,Nowhere,NC,-Unpublished-,300,CM\r\n"          // 14
                               ",1,First_Of_Next_Net,Nowhere,Sysop,-Unpublished-,300,CM\r\n"    // 15
                               "Zone,3,Other_Zone,Nowhere,ZC,-Unpublished-,300,CM\r\n"          // 16
                               "Host,300,Zone_Net,Nowhere,NC,-Unpublished-,300,CM\r\n"          // 17
                               ",7,Net_Node,Nowhere,Sysop,-Unpublished-,300\r\n";               // 18

// Numbers that read on into the station names shown after them: the routing names the addresses
// the labels show, "Zone 1E - 2" zone 1E-2, which is 0.
const QByteArray OddRoutingList = "Zone,1E,2\r\n"     // 1
                                  "Host,7,Net\r\n"    // 2
                                  "Hub,Host5,9\r\n"   // 3: reads as a host, its net "- 9"
                                  ",10\r\n"           // 4
                                  "Zone,,5\r\n"       // 5: " - 5" is -5
                                  "Region,3.5E,1\r\n" // 6: 3.5E-1, which is 0
                                  ",11\r\n";          // 7

// Builds the tree that the routing cases look items up in, from raw list bytes and default station
// options.
NodeStore treeOf(const QByteArray &list)
{
    return buildNodeStore(std::make_shared<const LineTable>(LineTable::fromFileBytes(list)), StationOptions());
}

// Lets an absent routing level compare as "-", which the expected columns use for "none".
QString orDash(const std::optional<QString> &text)
{
    return text ? *text : u"-"_s;
}

} // namespace

void TestEntryDecoder::status_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<EntryKeyword>("keyword");
    QTest::addColumn<QString>("meaning"); // a part of the keyword's meaning
    QTest::addColumn<PhoneKind>("phoneKind");
    QTest::addColumn<QString>("phoneMeaning"); // a part of the phone's meaning

    using K = EntryKeyword;
    using P = PhoneKind;
    // clang-format off
    QTest::newRow("zone") << QByteArray("Zone,9,Z,Loc,Sysop,-Unpublished-,300") << K::Zone << "Zone coordinator" << P::Unpublished << "never dial";
    QTest::newRow("region") << QByteArray("Region,91,R,Loc,Sysop,1-555-555-0100,9600") << K::Region << "Regional coordinator" << P::Number << "country code 1";
    QTest::newRow("host") << QByteArray("Host,901,H,Loc,Sysop,44-20-555-0100,9600") << K::Host << "coordinator of its net" << P::Number << "country code 44";
    QTest::newRow("hub") << QByteArray("Hub,100,H,Loc,Sysop,-Unpublished-,300") << K::Hub << "group of nodes" << P::Unpublished << "never dial";
    QTest::newRow("pvt") << QByteArray("Pvt,5,P,Loc,Sysop,-Unpublished-,300") << K::Pvt << "no public phone" << P::Unpublished << "never dial";
    // Surrounding blanks and letter case in the keyword do not matter, so " hOLd " still reads as
    // Hold.
    QTest::newRow("hold, any case") << QByteArray(" hOLd ,5,P,Loc,Sysop,-Unpublished-,300") << K::Hold << "held for pickup" << P::Unpublished << "never dial";
    QTest::newRow("down") << QByteArray("Down,5,P,Loc,Sysop,-Unpublished-,300") << K::Down << "do not send mail" << P::Unpublished << "never dial";
    QTest::newRow("no keyword") << QByteArray(",5,P,Loc,Sysop,-Unpublished-,300") << K::None << "Node" << P::Unpublished << "never dial";
    QTest::newRow("point") << QByteArray("Point,1,P,Loc,Sysop,-Unpublished-,300") << K::Point << "Point" << P::Unpublished << "never dial";
    // A record of only two fields with an unrecognised keyword gives keyword Other. With no phone
    // field at all, the phone kind is also Other.
    QTest::newRow("unknown keyword") << QByteArray("Boss,2:5/1") << K::Other << "Unknown keyword" << P::Other << "No phone";
    QTest::newRow("unpublished in any case") << QByteArray(",5,P,Loc,Sysop,-UNPUBLISHED-,300") << K::None << "Node" << P::Unpublished << "never dial";
    // A phone of 000 followed only by zeros means no dial-up. When 000 is followed by four parts
    // that form an IPv4 address it becomes that address, here 192.0.2.7. When they do not form an
    // address, because 300 is past 255, it falls back to an ordinary number with country code 000.
    QTest::newRow("only zeros: no dial-up") << QByteArray(",5,P,Loc,Sysop,000-0-0-0,300") << K::None << "Node" << P::NoDialUp << "No dial-up";
    QTest::newRow("000 and an IPv4 address") << QByteArray(",5,P,Loc,Sysop,000-192-0-2-7,300") << K::None << "Node" << P::InternetAddress << "internet-only node at 192.0.2.7";
    QTest::newRow("000 and no address is a number") << QByteArray(",5,P,Loc,Sysop,000-300-1-2-3,300") << K::None << "Node" << P::Number << "country code 000";
    QTest::newRow("not a phone number") << QByteArray(",5,P,Loc,Sysop,call_me,300") << K::None << "Node" << P::Other << "Not a phone number";
    // clang-format on
}

void TestEntryDecoder::status()
{
    QFETCH(QByteArray, record);
    QFETCH(EntryKeyword, keyword);
    QFETCH(QString, meaning);
    QFETCH(PhoneKind, phoneKind);
    QFETCH(QString, phoneMeaning);
    const EntryStatus status = decodeRecord(record, TextCodec::Encoding::Utf8, utcPlusOne()).status;
    QCOMPARE(status.keyword, keyword);
    // Meanings are checked only for holding the expected part, so their wording around that part
    // can change freely.
    QVERIFY2(status.meaning.contains(meaning), qPrintable(status.meaning));
    QCOMPARE(status.phoneKind, phoneKind);
    QVERIFY2(status.phoneMeaning.contains(phoneMeaning), qPrintable(status.phoneMeaning));
    // The phone address is filled for the internet-address kind only and stays empty for every
    // other kind.
    QCOMPARE(status.phoneAddress.isEmpty(), phoneKind != PhoneKind::InternetAddress);
}

void TestEntryDecoder::services_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QByteArray>("station");
    QTest::addColumn<QByteArray>("phone");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("problem"); // a part of the first flag problem, or empty for none

    const QByteArray plain = "Quiet_Harbor";
    const QByteArray unpublished = "-Unpublished-";
    // clang-format off
    QTest::newRow("default ports") << QByteArray("IBN:a.example.org,IFC:a.example.org,ITN:a.example.org,IVM:a.example.org,IFT:a.example.org") << plain << unpublished
        << QStringList{u"IBN binkp a.example.org:24554 flag"_s, u"IFC ifcico a.example.org:60179 flag"_s, u"ITN telnet a.example.org:23 flag"_s,
                       u"IVM vmodem a.example.org:3141 flag"_s, u"IFT ftp a.example.org:21 flag"_s} << u""_s;
    QTest::newRow("explicit host and port") << QByteArray("IBN:fido.example.net:24555") << plain << unpublished
        << QStringList{u"IBN binkp fido.example.net:24555 flag"_s} << u""_s;
    QTest::newRow("IPv4 host") << QByteArray("ITN:192.0.2.7:2323") << plain << unpublished
        << QStringList{u"ITN telnet 192.0.2.7:2323 flag"_s} << u""_s;
    QTest::newRow("IPv6 host and port") << QByteArray("IBN:[2001:db8::7]:24555") << plain << unpublished
        << QStringList{u"IBN binkp [2001:db8::7]:24555 flag"_s} << u""_s;
    QTest::newRow("IPv6 host, default port") << QByteArray("IFC:[::1]") << plain << unpublished
        << QStringList{u"IFC ifcico [::1]:60179 flag"_s} << u""_s;
    // INA supplies the host to the flags that give none. A flag that gives only a number, as
    // ITN:2323, keeps INA's host with its own port, and the source column then reads INA.
    QTest::newRow("INA gives the host, a port alone keeps it") << QByteArray("CM,INA:bbs.example.org,IBN,ITN:2323,IFC") << plain << unpublished
        << QStringList{u"IBN binkp bbs.example.org:24554 INA"_s, u"ITN telnet bbs.example.org:2323 INA"_s, u"IFC ifcico bbs.example.org:60179 INA"_s} << u""_s;
    // The order within the field does not matter: an INA written later still serves the IBN before
    // it.
    QTest::newRow("INA after the flags it serves") << QByteArray("IBN,INA:bbs.example.org") << plain << unpublished
        << QStringList{u"IBN binkp bbs.example.org:24554 INA"_s} << u""_s;
    // A hostless flag yields one service per INA host, so two INA hosts give two IBN services.
    QTest::newRow("several INA: one service per host") << QByteArray("INA:a.example.org,INA:b.example.net,IBN") << plain << unpublished
        << QStringList{u"IBN binkp a.example.org:24554 INA"_s, u"IBN binkp b.example.net:24554 INA"_s} << u""_s;
    // A flag with a host of its own uses it and ignores INA, while ITN, which has none, still
    // takes INA's host.
    QTest::newRow("own host beats INA") << QByteArray("INA:a.example.org,IBN:b.example.net,ITN") << plain << unpublished
        << QStringList{u"IBN binkp b.example.net:24554 flag"_s, u"ITN telnet a.example.org:23 INA"_s} << u""_s;
    QTest::newRow("repeated flags: alternatives") << QByteArray("IBN:a.example.org,IBN:b.example.net") << plain << unpublished
        << QStringList{u"IBN binkp a.example.org:24554 flag"_s, u"IBN binkp b.example.net:24554 flag"_s} << u""_s;
    // Without INA, a hostless flag borrows the host of another flag in the same record, marked
    // "other flag".
    QTest::newRow("another flag's host when no INA") << QByteArray("IBN:a.example.org,ITN") << plain << unpublished
        << QStringList{u"IBN binkp a.example.org:24554 flag"_s, u"ITN telnet a.example.org:23 other flag"_s} << u""_s;
    // The older IP flag serves as INA does when no INA is present.
    QTest::newRow("old IP flag when no INA") << QByteArray("IP:ip.example.org,IBN") << plain << unpublished
        << QStringList{u"IBN binkp ip.example.org:24554 IP"_s} << u""_s;
    QTest::newRow("station field host") << QByteArray("IBN,IFT") << QByteArray("fido.example.org") << unpublished
        << QStringList{u"IBN binkp fido.example.org:24554 station"_s, u"IFT ftp fido.example.org:21 station"_s} << u""_s;
    QTest::newRow("station field IPv4") << QByteArray("IBN") << QByteArray("192.0.2.9") << unpublished
        << QStringList{u"IBN binkp 192.0.2.9:24554 station"_s} << u""_s;
    QTest::newRow("station field IPv6") << QByteArray("IBN") << QByteArray("[2001:db8::9]") << unpublished
        << QStringList{u"IBN binkp [2001:db8::9]:24554 station"_s} << u""_s;
    // INA comes before the station field when both could give a host.
    QTest::newRow("INA beats the station field") << QByteArray("IBN,INA:ina.example.org") << QByteArray("fido.example.org") << unpublished
        << QStringList{u"IBN binkp ina.example.org:24554 INA"_s} << u""_s;
    QTest::newRow("000 phone with an address") << QByteArray("IBN") << plain << QByteArray("000-192-0-2-7")
        << QStringList{u"IBN binkp 192.0.2.7:24554 phone"_s} << u""_s;
    // When no flag, station or phone gives a host, the services are still listed, without a host
    // and with source none.
    QTest::newRow("no host anywhere") << QByteArray("CM,IBN,ITN:2323") << QByteArray("Fido_BBS") << unpublished
        << QStringList{u"IBN binkp -:24554 none"_s, u"ITN telnet -:2323 none"_s} << u""_s;
    // Underscores keep the station field from being read as a host name, even though it otherwise
    // looks like one.
    QTest::newRow("a name with underscores is no host") << QByteArray("IBN") << QByteArray("my_bbs.example.org") << unpublished
        << QStringList{u"IBN binkp -:24554 none"_s} << u""_s;
    // Flag names match in any case, and the service reports the name upper-cased. IFC, having no
    // host, borrows IBN's as another flag.
    QTest::newRow("names in any case") << QByteArray("ibn:a.example.org,IfC") << plain << unpublished
        << QStringList{u"IBN binkp a.example.org:24554 flag"_s, u"IFC ifcico a.example.org:60179 other flag"_s} << u""_s;
    QTest::newRow("final dot of a name") << QByteArray("INA:fido.example.org.,IBN") << plain << unpublished
        << QStringList{u"IBN binkp fido.example.org.:24554 INA"_s} << u""_s;
    // An empty value after the colon counts as no value, so IBN falls back to INA's host.
    QTest::newRow("empty value: as if none") << QByteArray("IBN:,INA:a.example.org") << plain << unpublished
        << QStringList{u"IBN binkp a.example.org:24554 INA"_s} << u""_s;
    // A port on INA is reported as a problem on that flag, yet its host still serves, and IBN
    // keeps its own default port.
    QTest::newRow("INA with a port: the host still counts") << QByteArray("INA:a.example.org:24555,IBN") << plain << unpublished
        << QStringList{u"IBN binkp a.example.org:24554 INA"_s} << u"takes no port"_s;
    // From here on the last column holds a part of the first flag problem. A bad port or host
    // drops the service of that flag, so these lists are empty.
    QTest::newRow("port out of range") << QByteArray("IBN:a.example.org:99999") << plain << unpublished
        << QStringList{} << "99999";
    QTest::newRow("port zero") << QByteArray("IBN:0") << plain << unpublished << QStringList{} << "port \"0\"";
    QTest::newRow("port not numeric") << QByteArray("ITN:a.example.org:telnet") << plain << unpublished
        << QStringList{} << "telnet";
    // A bad value of a flag's own is not replaced by INA's host: ITN yields no service even though
    // INA could supply one.
    QTest::newRow("a single word is no host") << QByteArray("ITN:x,INA:a.example.org") << plain << unpublished
        << QStringList{} << "\"x\" is not a host";
    // The unclosed bracket spoils only its own flag, and the following IFC with closed brackets
    // still yields a service.
    QTest::newRow("bracket that does not close") << QByteArray("IBN:[2001:db8::7,IFC:[2001:db8::7]") << plain << unpublished
        << QStringList{u"IFC ifcico [2001:db8::7]:60179 flag"_s} << u"does not close"_s;
    QTest::newRow("IPv6 without brackets") << QByteArray("IBN:2001:db8::7") << plain << unpublished
        << QStringList{} << "lacks its brackets";
    QTest::newRow("not IPv6 in brackets") << QByteArray("IBN:[fido.example.org]") << plain << unpublished
        << QStringList{} << "not an IPv6";
    QTest::newRow("a URL is no host") << QByteArray("ITN:telnet://bbs.example.org") << plain << unpublished
        << QStringList{} << "not a host";
    QTest::newRow("an e-mail address is no host") << QByteArray("IBN:sysop@example.org") << plain << unpublished
        << QStringList{} << "e-mail";
    QTest::newRow("broken IPv4") << QByteArray("IBN:192.0.2.300") << plain << unpublished
        << QStringList{} << "not a host";
    // clang-format on
}

void TestEntryDecoder::services()
{
    QFETCH(QByteArray, flags);
    QFETCH(QByteArray, station);
    QFETCH(QByteArray, phone);
    QFETCH(QStringList, expected);
    QFETCH(QString, problem);
    const DecodedEntry entry = decodeFlags(flags, station, phone);
    QCOMPARE(serviceLines(entry), expected);

    // Keeps the first flag, in field order, that reports any problem, to compare with the expected
    // part.
    QString firstProblem;
    for (const DecodedFlag &flag : entry.flags) {
        if (!flag.problem.isEmpty() && firstProblem.isEmpty())
            firstProblem = flag.problem;
    }
    // An empty expected problem requires that no flag at all reports one.
    if (problem.isEmpty())
        QCOMPARE(firstProblem, QString());
    else
        QVERIFY2(firstProblem.contains(problem), qPrintable(firstProblem));

    for (const InternetService &service : entry.services) {
        // flagIndex must point at the flag the service came from, whose upper-cased name equals
        // the service's flag. For a host borrowed from INA, this is the hostless flag such as IBN,
        // not the INA.
        QCOMPARE(entry.flags.at(size_t(service.flagIndex)).name.toUpper(), service.flag);
        QVERIFY(service.port >= 1);
        // defaultPort must be true exactly when the flag's own text lacks the port number.
        // "IBN:fido.example.net:24555" contains 24555, so that port is not a default. In the
        // INA-with-port case, the IBN's text "IBN" lacks 24554, so that port is a default.
        QCOMPARE(service.defaultPort,
                 !entry.flags.at(size_t(service.flagIndex)).text.contains(QString::number(service.port)));
        // The flag says where it connects, so that a tooltip tells it without the rest.
        const QString meaning = entry.flags.at(size_t(service.flagIndex)).meaning;
        // A hostless service's flag must say "no host" in its meaning instead of an endpoint.
        QVERIFY2(meaning.contains(service.host ? endpointText(service) : u"no host"_s), qPrintable(meaning));
    }
}

void TestEntryDecoder::mailTunnels_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QByteArray>("station");
    QTest::addColumn<QStringList>("expected"); // "FLAG address source"

    const QByteArray plain = "Mail_Tunnel";
    // clang-format off
    QTest::newRow("IEM gives the others their address") << QByteArray("IEM:fido@example.net,IMI,ISE,ITX:tunnel@example.org") << plain
        << QStringList{u"IMI fido@example.net IEM"_s, u"ISE fido@example.net IEM"_s, u"ITX tunnel@example.org flag"_s};
    // A lone IEM still makes a tunnel of its own.
    QTest::newRow("IEM alone is a tunnel") << QByteArray("IEM:fido@example.net") << plain
        << QStringList{u"IEM fido@example.net flag"_s};
    // The station field can give the address when it holds an e-mail address.
    QTest::newRow("an e-mail system name") << QByteArray("IMI") << QByteArray("fido@example.net")
        << QStringList{u"IMI fido@example.net station"_s};
    // With no address anywhere, the tunnel is still listed, addressless and with source none.
    QTest::newRow("no address anywhere") << QByteArray("IUC") << plain << QStringList{u"IUC - none"_s};
    // A value without an @ is no e-mail address, so EMA yields no tunnel at all, while EVY with an
    // address does.
    QTest::newRow("not an e-mail address") << QByteArray("EMA:mail.example.net,EVY:fido@example.net") << plain
        << QStringList{u"EVY fido@example.net flag"_s};
    // clang-format on
}

void TestEntryDecoder::mailTunnels()
{
    QFETCH(QByteArray, flags);
    QFETCH(QByteArray, station);
    QFETCH(QStringList, expected);
    QStringList lines;
    for (const MailTunnel &tunnel : decodeFlags(flags, station).mailTunnels) {
        // An absent address prints as "-", matching the expected "IUC - none".
        lines.append(tunnel.flag + u' ' + tunnel.address.value_or(u"-"_s) + u' '
                     + QLatin1StringView(sourceName(tunnel.addressSource)));
    }
    QCOMPARE(lines, expected);
}

void TestEntryDecoder::onlineTimes_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QStringList>("expected"); // "UTC local" per period, local one hour ahead
    QTest::addColumn<bool>("mailAlways");
    QTest::addColumn<bool>("internetAlways");

    // clang-format off
    QTest::newRow("whole hours") << QByteArray("TBH") << QStringList{u"01:00-07:00 02:00-08:00"_s} << false << false;
    QTest::newRow("half past, across midnight") << QByteArray("Txb") << QStringList{u"23:30-01:30 00:30-02:30"_s} << false << false;
    QTest::newRow("half past to whole hour") << QByteArray("TuB") << QStringList{u"20:30-01:00 21:30-02:00"_s} << false << false;
    QTest::newRow("whole hour to half past") << QByteArray("TAx") << QStringList{u"00:00-23:30 01:00-00:30"_s} << false << false;
    // X is the last letter: TXx covers only the half hour from 23:00 to 23:30.
    QTest::newRow("the last letters") << QByteArray("TXx") << QStringList{u"23:00-23:30 00:00-00:30"_s} << false << false;
    // T flags after U still count, and each gives its own period in field order.
    QTest::newRow("several, after U too") << QByteArray("TSG,U,TaX") << QStringList{u"18:00-06:00 19:00-07:00"_s, u"00:30-23:00 01:30-00:00"_s} << false << false;
    // A mail-hour flag is one hour long. Hour 09 starts on the hour, but hour 02 starts at half
    // past, 02:30-03:30.
    QTest::newRow("zone 1 mail hour") << QByteArray("#09") << QStringList{u"09:00-10:00 10:00-11:00"_s} << false << false;
    QTest::newRow("zone 2 mail hour is at half past") << QByteArray("#02") << QStringList{u"02:30-03:30 03:30-04:30"_s} << false << false;
    // Two mail hours written together without a comma are split into two flags, and so give two
    // periods.
    QTest::newRow("joined mail hours") << QByteArray("#02#17") << QStringList{u"02:30-03:30 03:30-04:30"_s, u"17:00-18:00 18:00-19:00"_s} << false << false;
    QTest::newRow("another hour") << QByteArray("!20") << QStringList{u"20:00-21:00 21:00-22:00"_s} << false << false;
    // CM means mail at all hours, so no period is listed and mailAlways is set. ICM sets
    // internetAlways instead, and its T flag still gives a dial-up period.
    QTest::newRow("CM") << QByteArray("CM,IBN") << QStringList{} << true << false;
    QTest::newRow("ICM and dial-up hours") << QByteArray("ICM,TuB,IBN") << QStringList{u"20:30-01:00 21:30-02:00"_s} << false << true;
    // Letters past X, digits, other signs and hour 24 all give no period.
    QTest::newRow("letters past X") << QByteArray("TYZ,TAZ") << QStringList{} << false << false;
    QTest::newRow("not letters") << QByteArray("T1B,Tb#") << QStringList{} << false << false;
    QTest::newRow("hour 24") << QByteArray("#24") << QStringList{} << false << false;
    // clang-format on
}

void TestEntryDecoder::onlineTimes()
{
    QFETCH(QByteArray, flags);
    QFETCH(QStringList, expected);
    QFETCH(bool, mailAlways);
    QFETCH(bool, internetAlways);
    const DecodedEntry entry = decodeFlags(flags);
    QStringList periods;
    // Each period prints as "UTC-span local-span", so one string checks both sides at once.
    for (const OnlinePeriod &period : entry.availability.periods) {
        periods.append(periodText(period.utcStart, period.utcEnd) + u' '
                       + periodText(period.localStart, period.localEnd));
    }
    QCOMPARE(periods, expected);
    QCOMPARE(entry.availability.mailAlways, mailAlways);
    QCOMPARE(entry.availability.internetAlways, internetAlways);
    // The 60 minutes come from the fixed offset of utcPlusOne.
    QCOMPARE(entry.availability.localOffsetMinutes, 60);
    // The flag's meaning shows both times for the tooltip.
    for (const OnlinePeriod &period : entry.availability.periods) {
        // Each period names the text of the flag it came from. That flag must exist, and its
        // meaning must show the UTC span followed by the local one in parentheses, as in
        // "20:30-01:00 UTC (21:30-02:00".
        const auto flag = std::find_if(entry.flags.begin(), entry.flags.end(),
                                       [&period](const DecodedFlag &decoded) { return decoded.text == period.flag; });
        QVERIFY(flag != entry.flags.end());
        QVERIFY2(flag->meaning.contains(periodText(period.utcStart, period.utcEnd) + u" UTC ("_s
                                        + periodText(period.localStart, period.localEnd)),
                 qPrintable(flag->meaning));
    }
}

void TestEntryDecoder::localTimeFollowsDaylightSaving()
{
    const QTimeZone berlin("Europe/Berlin");
    // Without the system's zone data, the Berlin zone is invalid, so the case is skipped rather
    // than failed.
    if (!berlin.isValid())
        QSKIP("This system has no time zone data");
    const QByteArray record = ",1,A,B,C,-Unpublished-,300,TuB";
    // The same TuB, 20:30-01:00 UTC, read in Berlin in January at UTC+1 and in July at UTC+2,
    // shifts locally by the offset on the clock's date. It shows 21:30-02:00 in winter and
    // 22:30-03:00 in summer.
    const LocalClock winter{berlin, QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc())};
    const LocalClock summer{berlin, QDateTime(QDate(2026, 7, 15), QTime(12, 0), QTimeZone::utc())};
    const OnlinePeriod inWinter = decodeRecord(record, TextCodec::Encoding::Utf8, winter).availability.periods.at(0);
    const OnlinePeriod inSummer = decodeRecord(record, TextCodec::Encoding::Utf8, summer).availability.periods.at(0);
    QCOMPARE(periodText(inWinter.localStart, inWinter.localEnd), u"21:30-02:00"_s);
    QCOMPARE(periodText(inSummer.localStart, inSummer.localEnd), u"22:30-03:00"_s);
    // The UTC times never change.
    QCOMPARE(periodText(inSummer.utcStart, inSummer.utcEnd), u"20:30-01:00"_s);

    // When the reader's zone is UTC itself, the meaning shows the UTC span alone, with no local
    // time in parentheses.
    const DecodedEntry inUtc = decodeRecord(record, TextCodec::Encoding::Utf8, {QTimeZone::utc(), summer.now});
    QCOMPARE(inUtc.flags.at(0).meaning, u"Online 20:30-01:00 UTC"_s);
}

void TestEntryDecoder::flags_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<FlagKind>("kind");
    QTest::addColumn<bool>("user");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("meaning"); // a part of the meaning; empty: the meaning is empty
    QTest::addColumn<QString>("problem"); // a part of the problem; empty: there is none

    using K = FlagKind;
    // clang-format off
    QTest::newRow("operating condition") << QByteArray("MO") << 0 << "MO" << K::Operating << false << true << "no human callers" << "";
    QTest::newRow("modem, any case") << QByteArray("v32b") << 0 << "v32b" << K::Modem << false << true << "V.32bis" << "";
    QTest::newRow("error correction") << QByteArray("V42b") << 0 << "V42b" << K::ErrorCorrection << false << true << "V.42bis" << "";
    QTest::newRow("file requests") << QByteArray("XA") << 0 << "XA" << K::FileRequests << false << true << "Bark and by WaZOO" << "";
    QTest::newRow("ISDN") << QByteArray("X75") << 0 << "X75" << K::Isdn << false << true << "X.75" << "";
    QTest::newRow("gateway") << QByteArray("GUUCP") << 0 << "GUUCP" << K::Gateway << false << true << "e-mail" << "";
    // Both '#' and '!' mark a mail hour. The '!' form adds that the node lacks Bell 212A.
    QTest::newRow("mail hour") << QByteArray("#09") << 0 << "#09" << K::MailHour << false << true << "zone 1" << "";
    QTest::newRow("mail hour, not Bell 212A") << QByteArray("!09") << 0 << "!09" << K::MailHour << false << true << "not Bell 212A" << "";
    // Joined mail hours become separate flags, so index 1 is the second one, #09.
    QTest::newRow("second of joined mail hours") << QByteArray("#02#09") << 1 << "#09" << K::MailHour << false << true << "zone 1" << "";
    QTest::newRow("online times") << QByteArray("TuB") << 0 << "TuB" << K::OnlineTimes << false << true << "Online 20:30-01:00 UTC" << "";
    QTest::newRow("ping") << QByteArray("PING") << 0 << "PING" << K::Ping << false << true << "bounced" << "";
    QTest::newRow("INO4") << QByteArray("IBN,INO4") << 1 << "INO4" << K::InternetAddress << false << true << "IPv6" << "";
    QTest::newRow("root domain") << QByteArray("DO4:binkp.example.net") << 0 << "DO4" << K::DomainRoot << false << true << "fF.nN.zZ.binkp.example.net" << "";
    // Flags after a lone U are user flags. The U itself is no flag, so ENC sits at index 1, right
    // after CM.
    QTest::newRow("user flag after U") << QByteArray("CM,U,ENC,NEC") << 1 << "ENC" << K::Role << true << true << "encrypted" << "";
    QTest::newRow("second user flag") << QByteArray("CM,U,ENC,NEC") << 2 << "NEC" << K::Role << true << true << "echomail coordinator" << "";
    QTest::newRow("user flags, lower-case u") << QByteArray("CM,u,SDS") << 1 << "SDS" << K::Role << true << true << "distribution" << "";
    // A U glued to a flag, as in UNPK, starts the user flags and is stripped from the name,
    // leaving NPK. Every later flag is a user flag too.
    QTest::newRow("U glued to the first user flag") << QByteArray("CM,UNPK,RPK") << 1 << "NPK" << K::Role << true << true << "pointlist keeper" << "";
    QTest::newRow("after a glued U, all are user flags") << QByteArray("CM,UNPK,RPK") << 2 << "RPK" << K::Role << true << true << "pointlist keeper" << "";
    // Known flags keep their kind among the user flags: TVd is still online times, only marked as
    // user.
    QTest::newRow("flags of the tables among the user flags") << QByteArray("U,V110H,TVd") << 1 << "TVd" << K::OnlineTimes << true << true << "Online" << "";
    // A role flag written before any U is not marked as a user flag.
    QTest::newRow("user flag written before U") << QByteArray("NC,XA") << 0 << "NC" << K::Role << false << true << "Net coordinator" << "";
    // Empty and blank fields are skipped and blanks around a flag are trimmed, so MO lands at
    // index 1.
    QTest::newRow("empty and blank fields are no flags") << QByteArray("CM,, ,  MO ,") << 1 << "MO" << K::Operating << false << true << "no human callers" << "";
    QTest::newRow("unknown flag") << QByteArray("CM,ZZX") << 1 << "ZZX" << K::Unknown << false << false << "" << "";
    QTest::newRow("unknown user flag") << QByteArray("U,SDS,QQ7") << 1 << "QQ7" << K::Unknown << true << false << "" << "";
    QTest::newRow("unknown flag with a value") << QByteArray("BEER:lager") << 0 << "BEER" << K::Unknown << false << false << "" << "";
    // A flag holding only a value has an empty name and is unknown.
    QTest::newRow("value alone") << QByteArray(":24554") << 0 << "" << K::Unknown << false << false << "" << "";
    // Malformed forms of known patterns become Unknown but report a problem. T letters must run
    // from A to X, a T flag takes no value, and mail hours run from 00 to 23.
    QTest::newRow("T letters past X") << QByteArray("TYZ") << 0 << "TYZ" << K::Unknown << false << false << "" << "A to X";
    QTest::newRow("T with a value") << QByteArray("TAB:x") << 0 << "TAB" << K::Unknown << false << false << "" << "no value";
    QTest::newRow("mail hour past 23") << QByteArray("#25") << 0 << "#25" << K::Unknown << false << false << "" << "00 to 23";
    // A known flag with a stray value stays known and keeps its meaning, with a problem added.
    QTest::newRow("known flag with a value") << QByteArray("CM:yes") << 0 << "CM" << K::Operating << false << true << "24 hours" << "takes no value";
    QTest::newRow("INA without an address") << QByteArray("INA") << 0 << "INA" << K::InternetAddress << false << true << "Internet address" << "needs an address";
    QTest::newRow("root domain without one") << QByteArray("DOM") << 0 << "DOM" << K::DomainRoot << false << true << "" << "domain name";
    // clang-format on
}

void TestEntryDecoder::flags()
{
    QFETCH(QByteArray, flags);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(FlagKind, kind);
    QFETCH(bool, user);
    QFETCH(bool, known);
    QFETCH(QString, meaning);
    QFETCH(QString, problem);
    const DecodedEntry entry = decodeFlags(flags);
    // Guards the at() below, so an index past the decoded flags fails here instead of throwing
    // out_of_range.
    QVERIFY(index < qsizetype(entry.flags.size()));
    const DecodedFlag &flag = entry.flags.at(size_t(index));
    QCOMPARE(flag.name, name);
    QCOMPARE(flag.kind, kind);
    QCOMPARE(flag.user, user);
    QCOMPARE(flag.known, known);
    // An empty expected meaning requires an empty meaning only for unknown flags. For a known
    // flag, as DOM without a value, containing an empty string passes whatever the meaning is.
    if (meaning.isEmpty() && !known)
        QCOMPARE(flag.meaning, QString());
    else
        QVERIFY2(flag.meaning.contains(meaning), qPrintable(flag.meaning));
    if (problem.isEmpty())
        QCOMPARE(flag.problem, QString());
    else
        QVERIFY2(flag.problem.contains(problem), qPrintable(flag.problem));
}

void TestEntryDecoder::conflicts_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QStringList>("expected"); // the start of each conflict

    // clang-format off
    QTest::newRow("none") << QByteArray("CM,XA,V34,IBN,INA:a.example.org,U,ENC") << QStringList{};
    // Each conflict names the two flags involved. CM clashes once, with the first hours flag TuB,
    // and not again with #09.
    QTest::newRow("CM and hours") << QByteArray("CM,TuB,#09") << QStringList{u"CM and TuB:"_s};
    QTest::newRow("CM and ICM") << QByteArray("CM,ICM,IBN") << QStringList{u"CM and ICM:"_s};
    // ICM alone is a conflict when no internet service flag goes with it. INO4 does not count as
    // such a flag.
    QTest::newRow("ICM without an internet flag") << QByteArray("ICM,INO4") << QStringList{u"ICM:"_s};
    // Here each pair is named in alphabetical order, not field order: V90S,V90C is reported as
    // "V90C and V90S".
    QTest::newRow("both V.90 sides") << QByteArray("V90S,V90C") << QStringList{u"V90C and V90S:"_s};
    // Two conflicts in one record are listed in order, and both name X2C.
    QTest::newRow("both x2 sides, and US Robotics with ZyXEL") << QByteArray("X2C,Z19,X2S") << QStringList{u"X2C and X2S:"_s, u"X2C and Z19:"_s};
    // Of the three request flags, only the pair XA and XW is reported.
    QTest::newRow("two request flags") << QByteArray("XA,XW,XX") << QStringList{u"XA and XW:"_s};
    // clang-format on
}

void TestEntryDecoder::conflicts()
{
    QFETCH(QByteArray, flags);
    QFETCH(QStringList, expected);
    const std::vector<QString> conflicts = decodeFlags(flags).conflicts;
    // The counts must match first, then each conflict is compared with its expected prefix in
    // order.
    QCOMPARE(qsizetype(conflicts.size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(conflicts.at(size_t(i)).startsWith(expected.at(i)), qPrintable(conflicts.at(size_t(i))));
}

void TestEntryDecoder::routing_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("hub");

    // clang-format off
    QTest::newRow("zone") << RoutingList << 2 << "2:2/0" << "-" << "-" << "-";
    QTest::newRow("node of the zone") << RoutingList << 3 << "2:2/0" << "-" << "-" << "-";
    QTest::newRow("region") << RoutingList << 4 << "2:2/0" << "2:24/0" << "-" << "-";
    QTest::newRow("node of the region") << RoutingList << 5 << "2:2/0" << "2:24/0" << "-" << "-";
    // A Host sets the net. Nodes before any hub in that net have no hub.
    QTest::newRow("host") << RoutingList << 6 << "2:2/0" << "2:24/0" << "2:240/0" << "-";
    QTest::newRow("node before any hub") << RoutingList << 7 << "2:2/0" << "2:24/0" << "2:240/0" << "-";
    // A hub routes to itself. Nodes after it, even past comment lines, stay in its group until the
    // next hub.
    QTest::newRow("hub is its own") << RoutingList << 8 << "2:2/0" << "2:24/0" << "2:240/0" << "2:240/100";
    QTest::newRow("node under a hub") << RoutingList << 9 << "2:2/0" << "2:24/0" << "2:240/0" << "2:240/100";
    QTest::newRow("past a comment, still the hub's") << RoutingList << 11 << "2:2/0" << "2:24/0" << "2:240/0" << "2:240/100";
    // A lower-case hub keyword is recognised, and its number 200 replaces the previous hub.
    QTest::newRow("hub keyword in any case") << RoutingList << 12 << "2:2/0" << "2:24/0" << "2:240/0" << "2:240/200";
    QTest::newRow("the next hub's group") << RoutingList << 13 << "2:2/0" << "2:24/0" << "2:240/0" << "2:240/200";
    // A new Host ends the hub group, and a new Zone drops the region, so the net in zone 3 has
    // none.
    QTest::newRow("next net: no hub") << RoutingList << 15 << "2:2/0" << "2:24/0" << "2:241/0" << "-";
    QTest::newRow("net of a zone with no region") << RoutingList << 18 << "3:3/0" << "-" << "3:300/0" << "-";
    // The node under the odd hub shares that hub's routing exactly, and keeps net 7 from the Host
    // above.
    QTest::newRow("a zone number read with its station") << OddRoutingList << 4 << "0:0/0" << "-" << "0:7/0" << "0:-9/0";
    QTest::newRow("a hub that reads as a host") << OddRoutingList << 3 << "0:0/0" << "-" << "0:7/0" << "0:-9/0";
    // The new zone clears both net and hub, so only the zone and the region remain.
    QTest::newRow("empty zone number, region 3.5E") << OddRoutingList << 7 << "-5:-5/0" << "-5:0/0" << "-" << "-";
    // clang-format on
}

void TestEntryDecoder::routing()
{
    QFETCH(QByteArray, list);
    QFETCH(int, line);
    QFETCH(QString, zone);
    QFETCH(QString, region);
    QFETCH(QString, net);
    QFETCH(QString, hub);
    const NodeStore tree = treeOf(list);
    // itemOfLine maps a line of the list to its item in the tree. An empty optional from
    // decodeEntry fails the case here.
    const std::optional<DecodedEntry> entry = decodeEntry(tree, tree.itemOfLine(line), utcPlusOne());
    QVERIFY(entry);
    QCOMPARE(orDash(entry->routing.zone), zone);
    QCOMPARE(orDash(entry->routing.region), region);
    QCOMPARE(orDash(entry->routing.net), net);
    QCOMPARE(orDash(entry->routing.hub), hub);
}

void TestEntryDecoder::oneDecoderForManyEntries_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QList<int>>("lines"); // decoded in this order, by one decoder

    // These are the entry lines of the routing list. Its two comment lines are left out.
    const QList<int> routingLines{2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15, 18};
    QList<int> backwards = routingLines;
    std::reverse(backwards.begin(), backwards.end());
    // clang-format off
    QTest::newRow("in list order") << RoutingList << routingLines;
    QTest::newRow("backwards") << RoutingList << backwards;
    // The walk jumps between hubs and nets and ends on a line it already decoded, so anything
    // carried over from the previous entry would show up as a mismatch.
    QTest::newRow("to and fro across hubs and nets") << RoutingList << QList<int>{13, 7, 9, 15, 12, 8, 11, 18, 3, 13};
    QTest::newRow("the same node twice") << RoutingList << QList<int>{9, 9, 13, 13};
    QTest::newRow("odd numbers, to and fro") << OddRoutingList << QList<int>{4, 3, 7, 3, 4};
    // clang-format on
}

// A decoder kept for many entries, as vmr keeps one, answers each exactly as a fresh one does,
// whatever entry it decoded last.
void TestEntryDecoder::oneDecoderForManyEntries()
{
    QFETCH(QByteArray, list);
    QFETCH(QList<int>, lines);
    const NodeStore tree = treeOf(list);
    // One decoder is built once for the tree and the fixed clock, then reused for the whole
    // sequence.
    EntryDecoder kept(tree, utcPlusOne());
    for (const int line : std::as_const(lines)) {
        const qsizetype item = tree.itemOfLine(line);
        // A fresh decodeEntry call for each item is the reference the kept decoder must match.
        const std::optional<DecodedEntry> fresh = decodeEntry(tree, item, utcPlusOne());
        const std::optional<DecodedEntry> entry = kept.decode(item);
        QVERIFY(fresh && entry);
        const auto routingOf = [](const DecodedEntry &decoded) {
            const EntryRouting &r = decoded.routing;
            return QStringList{orDash(r.zone), orDash(r.region), orDash(r.net), orDash(r.hub)};
        };
        QCOMPARE(routingOf(*entry), routingOf(*fresh));
        QCOMPARE(entry->availability.localZoneName, fresh->availability.localZoneName);
        QCOMPARE(entry->availability.periods.size(), fresh->availability.periods.size());
    }
    // Items one past the end or negative give an empty result from the kept decoder as well.
    QVERIFY(!kept.decode(tree.count()));
    QVERIFY(!kept.decode(-1));
}

void TestEntryDecoder::zoneMailHour()
{
    const NodeStore tree = treeOf(RoutingList);
    // Line 11 takes mail at its zone's hour only; line 9 all day.
    const std::optional<DecodedEntry> partTime = decodeEntry(tree, tree.itemOfLine(11), utcPlusOne());
    QVERIFY(partTime);
    // The Pvt node has no CM, so it gets exactly one period: its zone's mail hour. In zone 2 that
    // hour starts at half past, 02:30-03:30 UTC, which is 03:30-04:30 for the reader.
    QCOMPARE(partTime->availability.periods.size(), size_t(1));
    const OnlinePeriod &hour = partTime->availability.periods.at(0);
    QCOMPARE(hour.source, PeriodSource::ZoneMailHour);
    QCOMPARE(periodText(hour.utcStart, hour.utcEnd), u"02:30-03:30"_s);
    QCOMPARE(periodText(hour.localStart, hour.localEnd), u"03:30-04:30"_s);

    const std::optional<DecodedEntry> allDay = decodeEntry(tree, tree.itemOfLine(9), utcPlusOne());
    QVERIFY(allDay);
    // The node under the first hub carries CM, so it has no period at all.
    QVERIFY(allDay->availability.periods.empty());
    // Zone 3's hour is 17:00.
    const std::optional<DecodedEntry> zoneThree = decodeEntry(tree, tree.itemOfLine(18), utcPlusOne());
    QVERIFY(zoneThree);
    QCOMPARE(zoneThree->availability.periods.size(), size_t(1));
    // utcStart counts minutes past midnight, so 17 * 60 is 17:00 UTC.
    QCOMPARE(zoneThree->availability.periods.at(0).utcStart, 17 * 60);
}

void TestEntryDecoder::hostileRecordsStayBounded_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<qsizetype>("omittedFlags");
    QTest::addColumn<qsizetype>("omittedServices");

    // 500 IBN flags, each with its own host. Only MaxDecodedFlags of them are kept and the rest
    // are counted as omitted. Each kept flag yields one service, so the services past
    // MaxDecodedServices, MaxDecodedFlags minus that cap, are counted too.
    QByteArray hundreds;
    for (int i = 0; i < 500; ++i)
        hundreds += "IBN:n" + QByteArray::number(i) + ".example.org,";
    // 100 INA hosts plus IBN and ITN make 102 flags, none of them omitted. Each of the two
    // hostless flags gets one service per host, 200 in all, and those past MaxDecodedServices are
    // counted as omitted.
    QByteArray manyHosts;
    for (int i = 0; i < 100; ++i)
        manyHosts += "INA:n" + QByteArray::number(i) + ".example.org,";
    manyHosts += "IBN,ITN";
    // 200 mail hours joined in one field split into 200 flags, so everything past the flag cap is
    // omitted.
    QByteArray joinedHours;
    for (int i = 0; i < 200; ++i)
        joinedHours += "#09";

    // clang-format off
    QTest::newRow("hundreds of flags") << hundreds << qsizetype(500 - MaxDecodedFlags) << qsizetype(MaxDecodedFlags - MaxDecodedServices);
    QTest::newRow("many hosts for each flag") << manyHosts << qsizetype(0) << qsizetype(200 - MaxDecodedServices);
    QTest::newRow("hundreds of joined mail hours") << joinedHours << qsizetype(200 - MaxDecodedFlags) << qsizetype(0);
    // One 50 MB host, and a field of fifty million commas between two flags. Neither adds omitted
    // flags, since empty fields are no flags.
    QTest::newRow("a 50 MB flag") << "IBN:" + QByteArray(50'000'000, 'a') << qsizetype(0) << qsizetype(0);
    QTest::newRow("a 50 MB flags field of commas") << "CM" + QByteArray(50'000'000, ',') + "MO" << qsizetype(0) << qsizetype(0);
    // Twenty-five million bare T flags, all counted past the flag cap while yielding no service.
    QTest::newRow("50 MB of flags") << QByteArray("T,").repeated(25'000'000) << qsizetype(25'000'000 - MaxDecodedFlags) << qsizetype(0);
    // An IPv6 bracket that never closes, followed by 50 MB of colons.
    QTest::newRow("a 50 MB IPv6 address") << "IBN:[" + QByteArray(50'000'000, ':') << qsizetype(0) << qsizetype(0);
    // clang-format on
}

void TestEntryDecoder::hostileRecordsStayBounded()
{
    QFETCH(QByteArray, flags);
    QFETCH(qsizetype, omittedFlags);
    QFETCH(qsizetype, omittedServices);
    const DecodedEntry entry = decodeFlags(flags);
    // Every kept list stays within its cap, whatever the record held.
    QVERIFY(qsizetype(entry.flags.size()) <= MaxDecodedFlags);
    QCOMPARE(entry.omittedFlags, omittedFlags);
    QVERIFY(qsizetype(entry.services.size()) <= MaxDecodedServices);
    QCOMPARE(entry.omittedServices, omittedServices);
    for (const DecodedFlag &flag : entry.flags) {
        QVERIFY(flag.text.size() <= MaxDecodedText);
        QVERIFY(flag.name.size() <= MaxDecodedText);
        QVERIFY(!flag.value || flag.value->size() <= MaxDecodedText);
        // A problem may add up to 100 characters of wording around a clipped text, and a meaning
        // is allowed room for several clipped texts with wording.
        QVERIFY(flag.problem.size() <= MaxDecodedText + 100);
        QVERIFY(flag.meaning.size() <= 8 * (MaxDecodedText + 10));
    }
    for (const InternetService &service : entry.services)
        QVERIFY(service.port >= 1);
}

void TestEntryDecoder::keepsTheFilesEncoding()
{
    // A Windows-1252 list: the byte E9 is "é" in a kept text and never part of a flag name.
    const QByteArray record = ",1,Caf\xE9_BBS,Loc,Sysop,-Unpublished-,300,CM,Z\xE9,U,ENC\xE9";
    // Decoded as Windows-1252, the byte becomes é in the flag texts. The lone U is no flag, so
    // three flags remain: CM, Zé and ENCé.
    const DecodedEntry entry = decodeRecord(record, TextCodec::Encoding::Windows1252, utcPlusOne());
    QCOMPARE(entry.flags.size(), size_t(3));
    QCOMPARE(entry.flags.at(1).text, QString::fromUtf8("Z\xC3\xA9"));
    QVERIFY(!entry.flags.at(1).known);
    QCOMPARE(entry.flags.at(2).text, QString::fromUtf8("ENC\xC3\xA9"));
    // The accented letter stays part of the name, so ENCé does not match the known ENC and stays
    // unknown.
    QVERIFY(!entry.flags.at(2).known);
}

void TestEntryDecoder::itemOutsideTheTree()
{
    const NodeStore tree = treeOf(RoutingList);
    // A negative item, an item one past the end and any item of an empty store all give an empty
    // optional.
    QVERIFY(!decodeEntry(tree, -1, utcPlusOne()));
    QVERIFY(!decodeEntry(tree, tree.count(), utcPlusOne()));
    QVERIFY(!decodeEntry(NodeStore(), 0, utcPlusOne()));
}

VELMORA_TEST_GUILESS_MAIN(TestEntryDecoder)
#include "tst_entrydecoder.moc"
