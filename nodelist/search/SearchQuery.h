#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the text of the search box asks for, read once before any line of the list is looked at.
// Every search takes it: a press of Search (searchNext, SearchSession) and Find All (findAll).
//
// The grammar, tried in this order on the text with its blanks at both ends removed:
//
//   flag:NAME       Find All only: a flag NAME among a record's flags (see FindAll.h)
//   status:KEYWORD  Find All only: the record's keyword; "status:" alone, the plain nodes
//   in:ADDRESS      Find All only: the items at ADDRESS and every item under them in the tree
//   ZONE:NET/NODE   any text with both a ":" and a "/": an address; across several lists also
//                   ZONE:NET/NODE.POINT@DOMAIN, the point and the domain optional (fullAddress)
//   FIELD:TEXT      FIELD one of station, sysop, location, phone and speed: TEXT in that field
//   FIELD           a field name alone: the empty TEXT in that field (any record that fills it)
//   TEXT            anything else: TEXT in any of the first eight fields of a record
//
// The rules:
// - Letter case never matters: names are known in any case, texts are sought in lower case.
// - A query's name is the text before its first ":", as it stands: a blank before the colon makes
//   it no name ("sysop :smith" and "flag :IBN" are texts sought in any field).
// - Blanks stand for the underscores that stand for blanks in the file: every blank left inside a
//   text, an address included, is sought as "_". A field's TEXT loses its blanks at both ends.
// - An address is read from the lower-cased text: ZONE before the first ":", NET after it up to
//   the first "/" that follows, NODE the rest. Each part is the number it begins with, as Basic's
//   Val reads it, and 0 when it begins with none: "abc:def/ghi" is 0:0/0, and "2: 250/13", whose
//   blank reads as "_", is 2:0/13.
// - Search reads "flag:", "status:" and "in:" queries by its own rules ("flag:IBN" is a text,
//   "flag:a/b" an address); only Find All takes them as its own kinds. Their NAME or KEYWORD is
//   kept as typed, its blanks at both ends removed; Find All compares it in upper case.
// - The ADDRESS of "in:", its blanks at both ends removed, is read as NodeAddress::fromText reads
//   an address, strictly: "2:5020/0", or "2:5020" for the same (a missing node number is 0).
//
// Parsing never fails. An address with a number beyond the 32-bit range is parsed without an
// address: every search for it ends quietly, without a message. An in: query whose ADDRESS is no
// address is parsed without one too, and finds nothing.
struct SearchQuery
{
    enum class Kind {
        Address, // `address`
        Field,   // `needle` in field number `field`
        Text,    // `needle` in any of fields 1 to 8
        Flag,    // a flag named `needle` (Find All only)
        Status,  // the keyword `needle` (Find All only)
        In,      // the items at `address` and the items under them (Find All only)
    };

    // Which queries the text may be: those of the Search button, or those and Find All's own.
    enum class Grammar { Search, FindAll };

    struct Address
    {
        qint32 zone = 0;
        qint32 net = 0;
        qint32 node = 0;
        qint32 point = 0;

        bool operator==(const Address &) const = default;
    };

    // The query `text` asks for, read by the grammar above.
    static SearchQuery parse(const QString &text, Grammar grammar = Grammar::Search);

    bool operator==(const SearchQuery &) const = default;

    Kind kind = Kind::Text;
    // Address and In: the address sought; nothing when one of its numbers does not fit in 32
    // bits, or for In when the text names no address.
    std::optional<Address> address;
    // Address, as a search across several lists or through a pointlist's points reads it, where a
    // point and a network count (FTS-5004's "2:5020/1042.7@fidonet"): NODE up to a "." or "@",
    // POINT after the "." up to an "@", each read as NODE is; nothing when a part does not fit.
    std::optional<Address> fullAddress;
    // Address: the domain after the address's "@", in lower case; empty when there is none.
    QString domain;
    // Field: the field's number in a record (3 station, 4 location, 5 sysop, 6 phone, 7 speed);
    // 0 for every other kind.
    int field = 0;
    // Field and Text: the text sought, in lower case, blanks as "_". Flag and Status: the name or
    // keyword as typed, without blanks at both ends. Empty for Address and In.
    QString needle;
};
