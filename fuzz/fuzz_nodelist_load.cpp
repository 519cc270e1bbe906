// Loads a nodelist of any bytes the way the viewer does (the line table, then the tree with the
// station options of the moment) and then looks at every item as a click would: its text, its
// full path and the details the Node Information frame shows.
//
// Input: one byte of station options (bits 0 to 3: zone, region, host, node), then the file.

#include "FuzzInput.h"
#include "LineTable.h"
#include "NodeDetails.h"
#include "NodeTree.h"
#include "NodeTreeModel.h"
#include "NodelistLoader.h"
#include "NodelistRecord.h"
#include "NodelistSamples.h"
#include "modCommonFunctions.h"

#include <QRegularExpression>

namespace {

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

    // The same lines as the program's text functions give.
    const modCommonFunctions::TextTable split = linesByTheTextFunctions(file);
    FUZZ_CHECK(split.size() == lines.upperBound() + 1);
    for (qsizetype k = 1; k <= lines.upperBound(); ++k)
        FUZZ_CHECK(lines.text(k) == split.at(k));
}

// Items come in line order, each after its parent, at most four levels deep, and each can be
// found again from its key, its line and its place among its parent's children.
void checkItem(const NodeTree &tree, qsizetype item)
{
    const qsizetype line = tree.line(item);
    FUZZ_CHECK(line >= 1 && line <= tree.lines().upperBound());
    FUZZ_CHECK(item == 0 || tree.line(item - 1) < line);
    const qsizetype parent = tree.parent(item);
    FUZZ_CHECK(parent == NodeTree::NoItem || (parent >= 0 && parent < item));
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
    QByteArray utf8;
    tree.appendText(item, utf8);
    FUZZ_CHECK(utf8 == text.toUtf8());
}

// The details of an item: fields with their underscores shown as blanks and no blanks at the
// ends, and an address zone:net/node with the keyword after it.
void checkDetails(const NodeTree &tree, qsizetype item)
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
}

// The model the tree view reads gives every item back at its own place.
void checkModel(const NodeTree &tree)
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
        topLevel += tree.parent(item) == NodeTree::NoItem ? 1 : 0;
    }
    FUZZ_CHECK(model.rowCount() == topLevel);
    FUZZ_CHECK(!deriveNodeDetails(tree, tree.count()).has_value());
}

// The load's single pass over the content builds the same lines and the same tree as splitting
// first and walking the lines after.
void checkOnePassLoad(const NodeTree &tree, QByteArrayView file, const StationOptions &options)
{
    const std::optional<NodeTree> loaded = buildNodeTree(FileContent::fromBytes(file.toByteArray()), options);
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

    const NodeTree tree = treeOf(file.toByteArray(), options);
    checkLineTable(tree.lines(), file);
    for (qsizetype item = 0; item < tree.count(); ++item) {
        checkItem(tree, item);
        checkDetails(tree, item);
    }
    checkModel(tree);
    checkOnePassLoad(tree, file, options);
    return 0;
}
