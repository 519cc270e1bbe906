#pragma once

#include "LineTable.h"
#include "NodeTree.h"
#include "NodelistLoader.h"

#include <QByteArray>

#include <memory>

// The tree a load builds from these bytes, with the given station options.
inline NodeTree treeOf(const QByteArray &bytes, StationOptions options = {})
{
    return buildNodeTree(std::make_shared<const LineTable>(LineTable::fromFileBytes(bytes)), options);
}

// A small list with every kind of entry: zones, a host directly under a zone and one under a
// region, nodes at every depth, the special node kinds and a record of another keyword. The last
// line has no line break.
inline const QByteArray SampleList = ";A Sample nodelist\r\n"                                                   // 1
                                     "Zone,2,Europe,Brussels,Ron_Dwight,32-2-555-0100,9600,CM,XA\r\n"           // 2
                                     ",5,Zone_Five,Ghent,John_Smith,32-9-555-0101,2400,CM\r\n"                  // 3
                                     "Host,250,Lyon_Net,Lyon,Marie_Curie,33-4-555-0102,9600,XA,V34\r\n"         // 4
                                     "Hub,13,Lyon_Hub,Lyon,Anne_Ferrand,33-4-555-0103,9600,CM,MO,SMITHFLAG\r\n" // 5
                                     ",14,Joe's_&_Co,Villeurbanne,Joe_Smith,-Unpublished-,300,\r\n"             // 6
                                     "Point,1,Not_An_Item,Lyon,Pat_Point,0,300,\r\n"                            // 7
                                     "Region,24,Benelux,Antwerp,Piet_Peeters,32-3-555-0104,9600,\r\n"           // 8
                                     ",7,Reg_Seven,Antwerp,Ann_Smithson,32-3-555-0105,2400,\r\n"                // 9
                                     "Host,240,Antwerp_Net,Antwerp,Wim_Claes,32-3-555-0106,9600,\r\n"           // 10
                                     ",13,Ghost_BBS,Antwerp,Kim_Host,32-3-555-0107,9600,CM\r\n"                 // 11
                                     "\r\n"                                                                     // 12
                                     "Zone,1,North_America,Toronto,Al_Jones,1-416-555-0108,9600,CM\r\n"         // 13
                                     "Host,250,Toronto_Net,Toronto,Bea_Lee,1-416-555-0109,9600,\r\n"            // 14
                                     ",13,Last_Line,Toronto,Cy_Lee,1-416-555-0110,2400,CM";                     // 15
