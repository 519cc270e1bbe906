#pragma once

#include "nodelist/search/SearchQuery.h"
#include "nodelist/tree/NodeStore.h"

#include <QString>

#include <vector>

// Find All: every tree item whose record matches a query, at once, in list order.
//
// It takes the queries of the Search button, matched by the same rules (an address, a named field
// or a text in any of the first eight fields), and two of its own:
//   flag:NAME       a flag named NAME anywhere among the flags, user flags included, alone or with
//                   a value ("flag:IBN" finds "IBN" and "IBN:24555"); NAME may carry a value of its
//                   own ("flag:IBN:24555" finds that flag only)
//   status:KEYWORD  the record's keyword (Hub, Pvt, Hold, Down, Zone, ...); "status:" alone finds
//                   the nodes listed without one
//   in:ADDRESS      every item in the zone, region or net at ADDRESS ("in:2:5020/0", or "in:2:5020"
//                   for the same): the items whose address (as the Address label shows it, see
//                   AddressResolver) is ADDRESS and every item under them in the tree
// Letter case never matters. As with Search, the query's name is the text before its first ":",
// blanks removed at both ends of the whole query but not around the colon. "flag:" alone finds
// nothing, and so does an in: query whose ADDRESS is no address. SearchQuery.h gives the whole
// grammar.
struct FindAllResult
{
    std::vector<qint32> items; // tree items in list order
    // False when an address walk met a record whose number does not fit in 32 bits and ended
    // there, as a press of Search would; the items before it are kept.
    bool complete = true;
};

// The items of `tree` that `query` finds, in list order; with several lists, or a pointlist, in
// tree order, each list's items in its place, by the rules of such a search (see itemMatcher).
// A flag or status is sought in the records of every list; an in: ADDRESS may be a point's.
FindAllResult findAll(const NodeStore &tree, const SearchQuery &query);

// The same for the text of the search box, read by Find All's grammar.
inline FindAllResult findAll(const NodeStore &tree, const QString &text)
{
    return findAll(tree, SearchQuery::parse(text, SearchQuery::Grammar::FindAll));
}
