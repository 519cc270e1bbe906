/*
 * Checks SearchQuery::parse against a table of search-box texts, each with its expected reading
 * under Search's grammar and under Find All's. describe flattens each parsed query into one short
 * string, so one comparison covers kind, field number, address and needle. The call with no
 * grammar given is checked against the Search column, so the default must read every text as
 * Search does. In the Search readings, each blank inside the text becomes an underscore, and the
 * expected strings spell it that way.
 */
#include "nodelist/search/SearchQuery.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The search box's text read as a query, by Search's grammar and by Find All's.
class TestSearchQuery : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Rows of input text with the expected description under Search's grammar and under Find
    // All's.
    void parses_data();
    void parses();
};

namespace {

using Kind = SearchQuery::Kind;

// "address 2:250/13", "address beyond 32 bits", "field 5 john_smith", "text smith", "flag IBN",
// "status hub", "in 2:250/0", "in no address"; a field number or an address on a query of another
// kind shows too.
QString describe(const SearchQuery &query)
{
    QString text;
    // The kind gives the first word, and only Field adds its number here.
    switch (query.kind) {
    case Kind::Address:
        text = u"address"_s;
        break;
    case Kind::Field:
        text = u"field "_s + QString::number(query.field);
        break;
    case Kind::Text:
        text = u"text"_s;
        break;
    case Kind::Flag:
        text = u"flag"_s;
        break;
    case Kind::Status:
        text = u"status"_s;
        break;
    case Kind::In:
        text = u"in"_s;
        break;
    }
    // A field number on any other kind is printed too, so a number the parser set by mistake would
    // break the comparison instead of going unseen.
    if (query.kind != Kind::Field && query.field != 0)
        text += u" field "_s + QString::number(query.field);
    // An address prints as zone:net/node, with .point only when the point is not 0, so
    // "in:2:5020/101.0" describes just like "in:2:5020/101".
    if (query.address) {
        text += u" %1:%2/%3"_s.arg(query.address->zone).arg(query.address->net).arg(query.address->node);
        if (query.address->point != 0)
            text += u'.' + QString::number(query.address->point);
    } else if (query.kind == Kind::Address) {
        text += u" beyond 32 bits"_s;
    } else if (query.kind == Kind::In) {
        text += u" no address"_s;
    }
    // The needle is printed for every kind but Address and In, even when it is empty, so an empty
    // text gives "text " with its trailing blank. Address and In show the needle only when it has
    // characters.
    if (!query.needle.isEmpty() || (query.kind != Kind::Address && query.kind != Kind::In))
        text += u' ' + query.needle;
    return text;
}

} // namespace

void TestSearchQuery::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("findAll");

    // clang-format off
    // Addresses
    QTest::newRow("address") << "2:250/13" << "address 2:250/13" << "address 2:250/13";
    QTest::newRow("blanks around") << "  2:250/13  " << "address 2:250/13" << "address 2:250/13";
    QTest::newRow("a blank inside reads as _, and so as 0") << "2: 250/13" << "address 2:0/13" << "address 2:0/13";
    QTest::newRow("parts without numbers read as 0") << "abc:def/ghi" << "address 0:0/0" << "address 0:0/0";
    QTest::newRow("slash before the colon") << "/2:2" << "address 0:2/0" << "address 0:2/0";
    QTest::newRow("the net ends at the first slash") << "1:2/3/4" << "address 1:2/3" << "address 1:2/3";
    // 2147483647 is the largest signed 32-bit value, and the node one above it already reads as
    // beyond 32 bits.
    QTest::newRow("largest node number") << "2:2/2147483647" << "address 2:2/2147483647" << "address 2:2/2147483647";
    QTest::newRow("zone beyond 32 bits") << "99999999999:2/0" << "address beyond 32 bits" << "address beyond 32 bits";
    QTest::newRow("net beyond 32 bits") << "2:99999999999/0" << "address beyond 32 bits" << "address beyond 32 bits";
    QTest::newRow("node beyond 32 bits") << "2:2/2147483648" << "address beyond 32 bits" << "address beyond 32 bits";
    // The slash alone makes this an address: a known field name before the colon does not make it
    // a field query.
    QTest::newRow("a field name with a slash: an address") << "location:a/b" << "address 0:0/0" << "address 0:0/0";
    QTest::newRow("a colon without a slash: no address") << "2:250" << "text 2:250" << "text 2:250";

    // Fields, their names in any case
    QTest::newRow("station") << "station:Lyon" << "field 3 lyon" << "field 3 lyon";
    QTest::newRow("location") << "LOCATION:Lyon" << "field 4 lyon" << "field 4 lyon";
    QTest::newRow("sysop") << "Sysop:John Smith" << "field 5 john_smith" << "field 5 john_smith";
    QTest::newRow("phone") << "pHoNe:1-2" << "field 6 1-2" << "field 6 1-2";
    QTest::newRow("speed") << "SPEED:9600" << "field 7 9600" << "field 7 9600";
    // Blanks are dropped from both ends of the whole text and of the field's text, and each of the
    // two inner blanks becomes its own underscore.
    QTest::newRow("blanks around the field's text") << "  sysop:  john  smith  " << "field 5 john__smith" << "field 5 john__smith";
    // A field name with nothing after it still picks the field, with an empty needle.
    QTest::newRow("a field name alone") << "Phone" << "field 6 " << "field 6 ";
    QTest::newRow("a field name and a colon") << "phone:" << "field 6 " << "field 6 ";
    QTest::newRow("further colons are the text's") << "sysop:a:b" << "field 5 a:b" << "field 5 a:b";
    // The name must end right at the colon. With a blank before it, the whole input falls back to
    // a text.
    QTest::newRow("a blank before the colon: no name") << "sysop :smith" << "text sysop_:smith" << "text sysop_:smith";
    QTest::newRow("no field of that name") << "flags:CM" << "text flags:cm" << "text flags:cm";
    QTest::newRow("no name for the number") << "number:5" << "text number:5" << "text number:5";
    // Lower-casing also covers letters beyond ASCII.
    QTest::newRow("a field's text beyond ASCII") << "SYSOP:M\xc3\x9cLLER" << "field 5 m\xc3\xbcller" << "field 5 m\xc3\xbcller";

    // Texts
    QTest::newRow("text in lower case") << "SMITH" << "text smith" << "text smith";
    QTest::newRow("every blank inside counts") << "  John  Smith " << "text john__smith" << "text john__smith";
    QTest::newRow("empty") << "" << "text " << "text ";
    QTest::newRow("blanks alone") << "   " << "text " << "text ";
    // Only the blank is trimmed or turned into an underscore, so a leading tab stays in the
    // needle.
    QTest::newRow("a tab is no blank") << "\tsmith" << "text \tsmith" << "text \tsmith";
    QTest::newRow("a sign that lower-cases to an ASCII letter") << "\xe2\x84\xaa" "elvin" << "text kelvin" << "text kelvin";

    // Find All's own: flag: and status:, texts or addresses to Search
    QTest::newRow("flag") << "flag:IBN" << "text flag:ibn" << "flag IBN";
    QTest::newRow("flag name in any case, its text as typed") << "  FLAG: ibn " << "text flag:_ibn" << "flag ibn";
    QTest::newRow("flag with a value") << "flag:IBN:24555" << "text flag:ibn:24555" << "flag IBN:24555";
    QTest::newRow("flag alone") << "flag:" << "text flag:" << "flag ";
    // Unlike a field name, flag needs its colon. Without it, both grammars read a plain text.
    QTest::newRow("flag without a colon") << "flag" << "text flag" << "text flag";
    QTest::newRow("a blank before the flag's colon") << "flag :IBN" << "text flag_:ibn" << "text flag_:ibn";
    // In Search the slash wins and gives an address of zeros, while Find All reads the flag:
    // prefix first.
    QTest::newRow("a flag with a slash") << "flag:a/b" << "address 0:0/0" << "flag a/b";
    QTest::newRow("a flag beyond ASCII, as typed") << "flag:\xe2\x84\xaa" << "text flag:k" << "flag \xe2\x84\xaa";
    QTest::newRow("status") << "status:Hub" << "text status:hub" << "status Hub";
    QTest::newRow("status alone") << "status:" << "text status:" << "status ";
    QTest::newRow("status alone, blanks after") << "Status:  " << "text status:" << "status ";
    // Search reads the whole text as one address, so the word before the first colon gives zone 0,
    // then net 2 and node 13. Find All removes status: first.
    QTest::newRow("status with an address") << "status:2:250/13" << "address 0:2/13" << "status 2:250/13";
    QTest::newRow("in, a net") << "in:2:5020/0" << "address 0:2/0" << "in 2:5020/0";
    // Find All fills in a missing node as 0. Search sees no slash and keeps a text.
    QTest::newRow("in, the node number left out") << "in:2:5020" << "text in:2:5020" << "in 2:5020/0";
    QTest::newRow("in, a node") << "In: 2:5020/101 " << "address 0:0/101" << "in 2:5020/101";
    QTest::newRow("in, the node itself as point 0") << "in:2:5020/101.0" << "address 0:2/101" << "in 2:5020/101";
    QTest::newRow("in, a point") << "in:2:5020/101.1" << "address 0:2/101" << "in 2:5020/101.1";
    // An In query needs a zone and a net. A zone alone, a word, an inner blank or a number past 32
    // bits each leaves Find All's query without an address.
    QTest::newRow("in, a zone alone is no address") << "in:2" << "text in:2" << "in no address";
    QTest::newRow("in, no address") << "in:" << "text in:" << "in no address";
    QTest::newRow("in, a text") << "in:moscow" << "text in:moscow" << "in no address";
    QTest::newRow("in, a blank inside") << "in:2: 5020" << "text in:2:_5020" << "in no address";
    QTest::newRow("in, beyond 32 bits") << "in:2:2147483648" << "text in:2:2147483648" << "in no address";
    QTest::newRow("in, negative numbers") << "in:-1:-1/-1" << "address 0:-1/-1" << "in -1:-1/-1";
    // A blank before the colon hides the in: prefix, so both grammars give the same text.
    QTest::newRow("a blank before the colon of in") << "in :2:5020" << "text in_:2:5020" << "text in_:2:5020";
    // clang-format on
}

void TestSearchQuery::parses()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, findAll);
    // With no grammar given the result must equal Search's, so the same expected column checks
    // both calls.
    QCOMPARE(describe(SearchQuery::parse(text)), search);
    QCOMPARE(describe(SearchQuery::parse(text, SearchQuery::Grammar::Search)), search);
    QCOMPARE(describe(SearchQuery::parse(text, SearchQuery::Grammar::FindAll)), findAll);
}

VELMORA_TEST_GUILESS_MAIN(TestSearchQuery)
#include "tst_searchquery.moc"
