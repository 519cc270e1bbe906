#pragma once

#include "nodelist/entry/EntryText.h"
#include "nodelist/published/NodelistInfo.h"

#include <QString>
#include <QStringList>

#include <vector>

class ListOrigin;
class NodeStore;

// What a list says about itself, in the words the window uses for it: File > List Information
// shows it in a dialog, and the Entry pane shows it for a list's own item in the tree.
namespace ListDescription {

// The file the list was read from as the user reads it: its path, or for a list a NODEDIFF made
// in memory, its name and the list it was made from ("NODELIST.009, made by a NODEDIFF from
// /lists/NODELIST.002 (not saved)"), and for a list of the history store, where the store took it
// from.
QString fileText(const QString &path, const ListOrigin &origin);

// "Nodelist", or a pointlist's format and counts ("Boss pointlist: 5 points under 2 bosses"), or
// why the list has no kind.
QString kindText(const NodelistInfo &info);

// The CRC check with the CRC computed: "verified: 27429", "mismatch: stated ..., computed ...".
QString crcText(const NodelistInfo &info);

// The day number in three digits; "(none)" for a header without one.
QString dayText(const NodelistHeader &header);

// Comment lines by their interest flag, named as the nodelist standard says whom they are for:
// "For sysops (;S)". A flag not among them keeps its bare name.
QString commentKind(const QString &flag);

// One "NAME: COUNT" text a count, named by `nameOf` when given; none for no counts.
QStringList countTexts(const std::vector<NodelistInfo::Count> &counts, QString (*nameOf)(const QString &) = nullptr);

// How many points of the list `list` of `store` stand under bosses of another list, and the name
// of that list (the first such): a pointlist opened beside the nodelist of its network.
struct PointsElsewhere
{
    qsizetype points = 0;
    QString list;
};
PointsElsewhere pointsElsewhere(const NodeStore &store, qsizetype list);
// "5 points stand under their bosses in FidoNet (fido.ndl)."; empty for no points elsewhere.
QString pointsElsewhereText(const PointsElsewhere &elsewhere);

// The sections the Entry pane shows for the item of list `list` of `store`, `file` its file as
// fileText tells it: the list with its name, file, member, network, date, day, kind and records,
// where its points stand when they stand under another list's bosses, and its keywords.
std::vector<EntrySection> sections(const NodeStore &store, qsizetype list, const QString &file,
                                   const QString &memberName, const NodelistInfo &info);

} // namespace ListDescription
