// Loads a nodelist of any bytes the way the viewer does (the line table, then the tree with the
// station options of the moment) and then looks at every item as a click would: its text, its
// full path and the details the Node Information frame shows. The address resolver is held to the
// rule of the item texts for every item, with the input's station options and their opposite.
//
// Input: one byte of station options (bits 0 to 3: zone, region, host, node), then the file.

#include "common/modCommonFunctions.h"
#include "fuzz/FuzzInput.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/search/SearchSession.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeDetails.h"
#include "nodelist/tree/NodeStore.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "nodelist/tree/NodelistLoader.h"
#include "tests/support/NodelistSamples.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// The record splitter against the text functions: fields 1 to 12, and the line from and up to
// each of them, of the line with its blanks at both ends removed.
void checkFields(QByteArrayView line)
{
    using namespace modCommonFunctions;
    const QString latin1 = QString::fromLatin1(line);
    const QString trimmed = trimBlanks(latin1);
    const TextTable fields = SplitToTable(QStringLiteral(","), trimmed, 0, 13);
    const RecordFields record(line);
    FUZZ_CHECK(record.trimmed() == trimmed.toLatin1());
    for (int n = 12; n >= 1; --n) { // from the last, so that the splitter is asked out of order
        FUZZ_CHECK(record.field(n) == fields.at(n).toLatin1());
        const TextTable rest = SplitToTable(QStringLiteral(","), trimmed, n, n);
        FUZZ_CHECK(record.fromField(n)
                   == (fields.size() - 1 >= n && !fields.at(n).isNull() && trimmed.count(u',') >= n - 1
                           ? rest.at(n).toLatin1()
                           : QByteArray()));
        const TextTable head = SplitToTable(QStringLiteral(","), trimmed, n + 1, n + 1);
        FUZZ_CHECK(record.upToField(n)
                   == trimmed.chopped(trimmed.count(u',') >= n ? head.at(n + 1).size() + 1 : 0).toLatin1());
    }
}

// The class of a line: a record is a line that, with its blanks at both ends removed, is not
// empty, does not begin with ";" and is not made of end-of-file marks alone; its keyword, the
// first field in upper case without its blanks, gives the class.
std::optional<RecordClass> classByTheRule(const QString &line)
{
    using namespace modCommonFunctions;
    const QString trimmed = trimBlanks(line);
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.count(QChar(0x1A)) == trimmed.size())
        return std::nullopt;
    const QString keyword = keywordOf(SplitToTable(QStringLiteral(","), trimmed, 2, 1).at(1));
    if (keyword.isEmpty() || keyword == u"HUB" || keyword == u"PVT" || keyword == u"HOLD" || keyword == u"DOWN")
        return RecordClass::Node;
    if (keyword == u"ZONE")
        return RecordClass::Zone;
    if (keyword == u"REGION")
        return RecordClass::Region;
    if (keyword == u"HOST")
        return RecordClass::Host;
    return std::nullopt;
}

// The line table holds every line of the file, without its line end, and nothing else.
void checkLineTable(const LineTable &lines, QByteArrayView file)
{
    qsizetype lineEnds = 0;
    qsizetype lineEndBytes = 0;
    for (qsizetype i = 0; i < file.size(); ++i) {
        if (file[i] != '\r' && file[i] != '\n')
            continue;
        ++lineEnds;
        ++lineEndBytes;
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') {
            ++lineEndBytes;
            ++i;
        }
    }
    const qsizetype byteOrderMark = TextCodec::utf8BomLength(file);

    FUZZ_CHECK(lines.upperBound() == lineEnds + 1);
    FUZZ_CHECK(lines.bytes(0).isEmpty() && lines.text(0).isEmpty());
    FUZZ_CHECK(lines.bytes(lines.upperBound() + 1).isEmpty());
    qsizetype lineBytes = 0;
    for (qsizetype k = 1; k <= lines.upperBound(); ++k) {
        const QByteArrayView line = lines.bytes(k);
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
        FUZZ_CHECK(lines.text(k).size() <= line.size());
        lineBytes += line.size();
    }
    qsizetype endOfFileMarks = 0;
    while (endOfFileMarks < file.size() && file[file.size() - 1 - endOfFileMarks] == '\x1A')
        ++endOfFileMarks;
    FUZZ_CHECK(lineBytes + lineEndBytes + byteOrderMark + endOfFileMarks == file.size());

    // Every line's fields as the splitter finds them are those of the text functions' split, and
    // its class is the one the rule gives, read literally.
    for (qsizetype k = 1; k <= lines.upperBound(); ++k) {
        checkFields(lines.bytes(k));
        FUZZ_CHECK(classifyRecord(lines.bytes(k), lines) == classByTheRule(lines.text(k)));
    }

    // The same lines as the program's text functions give.
    const modCommonFunctions::TextTable split = linesByTheTextFunctions(file);
    FUZZ_CHECK(split.size() == lines.upperBound() + 1);
    for (qsizetype k = 1; k <= lines.upperBound(); ++k)
        FUZZ_CHECK(lines.text(k) == split.at(k));
}

// Items come in line order, each after its parent, at most four levels deep, and each can be
// found again from its key, its line and its place among its parent's children.
void checkItem(const NodeStore &tree, qsizetype item)
{
    const qsizetype line = tree.line(item);
    FUZZ_CHECK(line >= 1 && line <= tree.lines().upperBound());
    FUZZ_CHECK(item == 0 || tree.line(item - 1) < line);
    const qsizetype parent = tree.parent(item);
    FUZZ_CHECK(parent == NodeStore::NoItem || (parent >= 0 && parent < item));
    FUZZ_CHECK(tree.child(parent, tree.row(item)) == item);

    const QString key = tree.key(item);
    FUZZ_CHECK(key == u'K' + QString::number(line));
    FUZZ_CHECK(tree.itemOfKey(key) == item);
    FUZZ_CHECK(tree.itemOfLine(line) == item);

    const int depth = tree.depth(item);
    FUZZ_CHECK(depth >= 1 && depth <= 4);
    const QString text = tree.text(item);
    FUZZ_CHECK(!text.contains(u','));
    const QStringList path = tree.fullPath(item).split(u',');
    FUZZ_CHECK(path.size() == depth);
    FUZZ_CHECK(path.constLast() == text);

    // The text built from the record's bytes is the one built from its decoded text.
    const QByteArrayView record = tree.lines().bytes(line);
    const RecordClass recordClass = classifyRecord(record, tree.lines()).value_or(RecordClass::Node);
    FUZZ_CHECK(text == itemText(tree.lines().decode(record), recordClass, tree.options()));
    std::string utf8;
    tree.appendText(item, utf8);
    FUZZ_CHECK(QByteArrayView(utf8) == text.toUtf8());
}

// vmr's bytes, from the same NodeDetailBytes for many items as vmr uses it, are the window's texts.
void checkDetailBytes(NodeDetailBytes &bytes, qsizetype item, const NodeDetails &details)
{
    const std::optional<std::array<QByteArrayView, 7>> texts = bytes.of(item);
    FUZZ_CHECK(texts.has_value());
    for (size_t i = 0; i < texts->size(); ++i)
        FUZZ_CHECK((*texts)[i] == details.texts()[i].toUtf8());
}

// The details of an item: fields with their underscores shown as blanks and no blanks at the
// ends, and an address zone:net/node with the keyword after it.
void checkDetails(const NodeStore &tree, qsizetype item, NodeDetailBytes &bytes)
{
    static const QRegularExpression address(QStringLiteral("\\A-?[0-9]+:-?[0-9]+/-?[0-9]+(  \\(.+\\))?\\z"));
    const std::optional<NodeDetails> details = deriveNodeDetails(tree, item);
    FUZZ_CHECK(details.has_value());
    FUZZ_CHECK(address.match(details->address).hasMatch());
    for (const QString *field :
         {&details->station, &details->sysop, &details->location, &details->phone, &details->speed, &details->flags}) {
        FUZZ_CHECK(!field->contains(u'_'));
        FUZZ_CHECK(modCommonFunctions::trimBlanks(*field) == *field);
    }

    // The address as the path's texts give it; and vmr's bytes are the window's texts.
    FUZZ_CHECK(details->address.startsWith(addressOfPath(tree.fullPath(item))));
    checkDetailBytes(bytes, item, *details);
}

// Where the address a label shows and the address the search walks to can part. The labels read
// the numbers in the item texts, the search the number fields of the records: a number with a
// blank inside ("2 5") is 2 in a node's text but 25 to the search; a zone, region or host without
// a number shows the number its station name begins with, negated by the " - " before it (" - 5"
// is -5); the number of a zone, region or host that ends in an exponent letter ("24d") reads on
// into the " - " and the station name that follow it in the text ("24d - 1" is 2.4); a node whose
// number begins with "Zone", "Region" or "Host" reads as one of those in a label; and a number
// beyond 32 bits reads as 0 in a label but ends the search quietly.
bool addressesMayPart(const NodeStore &tree, qsizetype item)
{
    for (qsizetype up = item; up != NodeStore::NoItem; up = tree.parent(up)) {
        const RecordFields fields(tree.lines().bytes(tree.line(up)));
        const QByteArrayView number = RecordFields::trimBlanks(fields.field(2));
        if (number.contains(' '))
            return true;
        if (tree.recordClass(up) == RecordClass::Node) {
            // As a label reads it: as text, in any case ("hoſt5" is a host too, as ſ is an s).
            const QString text = tree.lines().decode(number);
            for (const QStringView word : {u"ZONE", u"REGION", u"HOST"}) {
                if (text.first(std::min(text.size(), word.size())).toUpper().startsWith(word))
                    return true;
            }
            continue;
        }
        if (number.isEmpty() || QByteArrayView("eEdD").contains(number.back()))
            return true;
    }
    return false;
}

// Searching the address an item's label shows, from the top, selects that item or an earlier one
// that shows the same address. Or it stops, selecting nothing, at an earlier record of another
// keyword that stands at that address: a Point after its node has the node's address, and every
// record before the first zone stands at 0:0/0 as the search walks.
void checkAddressAgreement(const NodeStore &tree, qsizetype item)
{
    const QString shown = deriveNodeDetails(tree, item)->address.section(QStringLiteral("  ("), 0, 0);
    SearchSession session(&tree);
    const SearchOutcome outcome = session.press(shown);
    if (outcome.result == SearchOutcome::Result::Quiet || addressesMayPart(tree, item))
        return;
    if (outcome.result == SearchOutcome::Result::FoundNoItem) {
        FUZZ_CHECK(outcome.line < tree.line(item));
        return;
    }
    FUZZ_CHECK(outcome.result == SearchOutcome::Result::Found);
    FUZZ_CHECK(outcome.item <= item);
    const QString found = deriveNodeDetails(tree, outcome.item)->address.section(QStringLiteral("  ("), 0, 0);
    FUZZ_CHECK(found == shown || addressesMayPart(tree, outcome.item));
}

// The resolver answers every item's address as its path of item texts gives it, whatever the
// order it is asked in: a station name can change the number a zone, region or host text reads
// ("Zone 1E - 2" is zone 0), and a node's (a node numbered "Host5" reads as a host).
void checkAddressResolver(const NodeStore &tree)
{
    // The full paths, each made of its parent's and its own text (see checkItem).
    QStringList paths;
    QStringList byTheTexts;
    for (qsizetype item = 0; item < tree.count(); ++item) {
        const qsizetype parent = tree.parent(item);
        paths.append(parent == NodeStore::NoItem ? tree.text(item) : paths.at(parent) + u',' + tree.text(item));
        byTheTexts.append(addressOfPath(paths.constLast()));
    }
    AddressResolver forwards(tree);
    for (qsizetype item = 0; item < tree.count(); ++item)
        FUZZ_CHECK(forwards.addressOf(item).text() == byTheTexts.at(item));
    // Backwards, and each item after its parent, as the routing of an entry asks.
    AddressResolver backwards(tree);
    for (qsizetype item = tree.count() - 1; item >= 0; --item) {
        if (tree.parent(item) != NodeStore::NoItem)
            FUZZ_CHECK(backwards.addressOf(tree.parent(item)).text() == byTheTexts.at(tree.parent(item)));
        FUZZ_CHECK(backwards.addressOf(item).text() == byTheTexts.at(item));
    }
}

// The model the tree view reads gives every item back at its own place.
void checkModel(const NodeStore &tree)
{
    NodeTreeModel model;
    model.setTree(&tree);
    qsizetype topLevel = 0;
    for (qsizetype item = 0; item < tree.count(); ++item) {
        const QModelIndex index = model.indexOfItem(item);
        FUZZ_CHECK(index.isValid() && model.itemOfIndex(index) == item);
        const QModelIndex parent = model.indexOfItem(tree.parent(item));
        FUZZ_CHECK(model.parent(index) == parent);
        FUZZ_CHECK(model.index(index.row(), 0, parent) == index);
        FUZZ_CHECK(model.rowCount(index) == tree.childCount(item));
        FUZZ_CHECK(model.data(index).toString() == shownText(tree.text(item)));
        topLevel += tree.parent(item) == NodeStore::NoItem ? 1 : 0;
    }
    FUZZ_CHECK(model.rowCount() == topLevel);
    FUZZ_CHECK(!deriveNodeDetails(tree, tree.count()).has_value());
}

// The load's single pass over the content builds the same lines and the same tree as splitting
// first and walking the lines after.
void checkOnePassLoad(const NodeStore &tree, QByteArrayView file, const StationOptions &options)
{
    const std::optional<NodeStore> loaded = buildNodeStore(FileContent::fromBytes(file.toByteArray()), options);
    FUZZ_CHECK(loaded.has_value());
    FUZZ_CHECK(loaded->lines().upperBound() == tree.lines().upperBound());
    for (qsizetype line = 0; line <= tree.lines().upperBound(); ++line)
        FUZZ_CHECK(loaded->lines().bytes(line) == tree.lines().bytes(line));
    FUZZ_CHECK(loaded->count() == tree.count());
    for (qsizetype item = 0; item < tree.count(); ++item) {
        FUZZ_CHECK(loaded->line(item) == tree.line(item));
        FUZZ_CHECK(loaded->parent(item) == tree.parent(item));
        FUZZ_CHECK(loaded->row(item) == tree.row(item));
        FUZZ_CHECK(loaded->childCount(item) == tree.childCount(item));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const StationOptions options = stationOptionsOfBits(input.takeByte());
    const QByteArrayView file = input.rest();

    const NodeStore tree = treeOf(file.toByteArray(), options);
    checkLineTable(tree.lines(), file);
    NodeDetailBytes detailBytes(tree); // what it remembers of one item's path serves the next
    for (qsizetype item = 0; item < tree.count(); ++item) {
        checkItem(tree, item);
        checkDetails(tree, item, detailBytes);
        checkAddressAgreement(tree, item);
    }
    // And in the other order, as `vmr show` of keys given in any order.
    NodeDetailBytes backwards(tree);
    for (qsizetype item = tree.count() - 1; item >= 0; --item)
        checkDetailBytes(backwards, item, deriveNodeDetails(tree, item).value());
    checkModel(tree);
    checkOnePassLoad(tree, file, options);
    // Each kind of item with its station name and without: the options of the input, and every
    // one of them turned the other way.
    checkAddressResolver(tree);
    const StationOptions flipped{!options.zone, !options.region, !options.host, !options.node};
    checkAddressResolver(treeOf(file.toByteArray(), flipped));
    return 0;
}
