#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <optional>

// The addresses of a list's entries, "zone:net/node" and "zone:net/node.point", in the two forms
// the program needs them: as the tree and a user write them, in numbers (NodeAddress), and as a
// list gives them, where a number field may hold any text (ListAddress), which the compare and the
// history key records by.

// An address in numbers: what the Address label shows, Copy Address copies and a search for an
// address finds.
struct NodeAddress
{
    qint32 zone = 0;
    qint32 net = 0;
    qint32 node = 0;
    qint32 point = 0; // 0 for a node itself

    // "zone:net/node", each number in decimal: "2:250/13", "-1:-1/0"; a point's with ".point"
    // after it: "2:5020/1042.7".
    QString text() const;

    // The address a user writes, "zone:net/node" or "zone:net/node.point": each number decimal
    // digits, with a "-" before them at most, within 32 bits, and nothing else, no blanks either.
    // ".0" names the node itself. Nothing for any other text, such as "2:250" or "2:250/13.".
    static std::optional<NodeAddress> fromText(QStringView text);

    bool operator==(const NodeAddress &) const = default;
};

inline size_t qHash(const NodeAddress &address, size_t seed = 0)
{
    return qHashMulti(seed, address.zone, address.net, address.node, address.point);
}

// An address as a list gives it. Each part is the signed number its field stands for (see
// FieldNumber.h), or, when the field holds no number ("1E", an empty field), its text without the
// blanks around it, which sorts after every number.
struct ListAddress
{
    // A part of an address: a number, or a text when the field holds no number.
    struct Part
    {
        qint32 number = 0;
        QByteArray text;
        bool isText = false;

        // The part a number field stands for.
        static Part ofField(QByteArrayView field);
        static Part ofNumber(qint32 number) { return {number, {}, false}; }

        // The number in decimal, or the text as it stands.
        QByteArray written() const { return isText ? text : QByteArray::number(number); }

        bool operator==(const Part &) const = default;
    };

    Part zone;
    Part net;
    Part node;
    Part point;
    bool hasPoint = false;

    // "Z:N/F" or "Z:N/F.P", each part its number in decimal or its text as the list writes it.
    QByteArray text() const;

    // The address text() writes, read back: split at the first ":", the first "/" after it and
    // the first "." after that, each part read as a number field. Nothing for a text without a ":"
    // before a "/". Blanks around the whole are left aside.
    static std::optional<ListAddress> parse(QByteArrayView text);

    // Whether text() reads back as this address: not when a text part holds a ":", "/" or "."
    // where parse splits.
    bool readsBack() const;

    // The address in numbers, when every part is a number.
    std::optional<NodeAddress> toNodeAddress() const;
    // The address of a NodeAddress, a point's when it has one.
    static ListAddress of(const NodeAddress &address);

    // The bytes the history files the address under (see AddressKey.h).
    QByteArray key() const;

    bool operator==(const ListAddress &) const = default;
};

// The address a pointlist's Boss record writes in its number field: "2:5020/1042", "240/2188"
// without its zone, or "2:465/101.0" (".0" names the node itself); plain numbers without blanks
// inside. Nothing for any other text, such as a point's address.
struct BossAddress
{
    std::optional<qint32> zone; // nothing when the record leaves it to the nodelist
    qint32 net = 0;
    qint32 node = 0;

    static std::optional<BossAddress> read(QByteArrayView field);
};
