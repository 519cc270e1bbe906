#pragma once

#include "common/TextCodec.h"
#include "common/modCommonFunctions.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/tree/NodeStore.h"
#include "nodelist/tree/NodelistLoader.h"

#include <QByteArray>
#include <QStringView>

#include <memory>

// The tree a load builds from these bytes, with the given station options (all on by default).
inline NodeStore treeOf(const QByteArray &bytes, StationOptions options = {})
{
    return buildNodeStore(std::make_shared<const LineTable>(LineTable::fromFileBytes(bytes)), options);
}

// The lines the program's text functions give for a nodelist file's bytes (element 0 empty): the
// whole file decoded, every line end turned into CR LF, the text split at CR LF. The line table
// must give the same, but for two things the text functions do not know of: a nodelist's line 1
// never holds a leading UTF-8 byte-order mark, not even in a file read as Windows-1252, where
// decoding the whole file keeps the mark's bytes as three characters; and the end-of-file marks
// (0x1A) a file ends with are no part of its last line.
inline modCommonFunctions::TextTable linesByTheTextFunctions(QByteArrayView bytes)
{
    using namespace modCommonFunctions;
    TextTable lines = SplitToTable(CrLf, NormalizeLineEnds(TextCodec::decodeFile(bytes)), 0, 0);
    if (TextCodec::utf8BomLength(bytes) > 0 && TextCodec::detect(bytes) == TextCodec::Encoding::Windows1252)
        lines[1].remove(0, TextCodec::utf8BomLength(bytes));
    while (lines.constLast().endsWith(QChar(0x1A)))
        lines.last().chop(1);
    return lines;
}

// Station options from letters as vmr takes them: Z, R, H and N turn on the zone, region, host and
// node items' station names.
inline StationOptions stationOptionsOfLetters(QStringView letters)
{
    return {letters.contains(u'Z'), letters.contains(u'R'), letters.contains(u'H'), letters.contains(u'N')};
}

// Station options from the bits of a byte: bit 0 zone, bit 1 region, bit 2 host, bit 3 node.
inline StationOptions stationOptionsOfBits(quint8 bits)
{
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

// A small nodelist: one zone with a region, a host and their nodes. With every station option on,
// its items read "Zone 1 - Zone One", "Region 10 - Region Ten", "1 - Node One"...
inline const QByteArray SmallNodelist = ";S A small nodelist\r\n"
                                        "Zone,1,Zone_One,Zone_Town,Zed,1-555,9600,CM\r\n"
                                        ",1,Node_One,Town_A,Ann,1-555-0001,9600,CM\r\n"
                                        "Region,10,Region_Ten,Region_Town,Rex,1-555,9600,CM\r\n"
                                        "Host,100,Host_Hundred,Host_Town,Hal,1-555,9600,CM\r\n"
                                        "Hub,2,Hub_Two,Town_B,Bea,1-555-0002,9600,CM\r\n"
                                        ",3,Node_Three,Town_C,Cid,1-555-0003,9600,CM\r\n";

// A small list in code page 866, as lists of Russia are written; its text in UTF-8 beside each
// line. Its bytes are no valid UTF-8, so read automatically it reads as Windows-1252. The box
// drawing of line 5 is the same bytes in code page 437.
inline const QByteArray Cp866List
    = ";A \x94\xA8\xA4\xAE\xAD\xA5\xE2 Nodelist for Friday, January 2, 2026 -- Day number 002 : 00000\r\n" // Фидонет
      "Zone,2,Europe,Moscow,\x91\xA8\xE1\xAE\xAF,7-495-000-0000,9600,CM\r\n"                               // Сисоп
      "Host,5020,\x8C\xAE\xE1\xAA\xA2\xA0,Moscow,\x88\xA2\xA0\xAD_\x8F\xA5\xE2\xE0\xAE\xA2,7-495-111-1111,9600,"
      "CM\r\n" // Москва, Иван_Петров
      ",101,\x91\xE2\xA0\xAD\xE6\xA8\xEF_\xF0\xAB\xAA\xA0,\x8C\xAE\xE1\xAA\xA2\xA0,\x8F\xF1\xE2\xE0_\xF0\xA6\xA8"
      "\xAA\xAE\xA2,7-495-222-2222,9600,CM,IBN\r\n" // Станция_Ёлка, Москва, Пётр_Ёжиков
      ",102,Box_\xC9\xCD\xBB,Moscow,John_Doe,-Unpublished-,300,\r\n"; // Box_╔═╗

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
