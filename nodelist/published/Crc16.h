#pragma once

#include <QByteArrayView>

// The CRC-16 that nodelists carry in their header: polynomial 0x1021, start value 0, most
// significant bit first, no final XOR (the one file-transfer protocols call CRC-16/XMODEM).
// "123456789" gives 0x31C3.
namespace Crc16 {

// The CRC of `bytes`, continuing from `crc`, the CRC of whatever came before them (0 to start).
// Takes eight bytes a step.
quint16 xmodem(QByteArrayView bytes, quint16 crc = 0);

// The same, a byte a step through a single table: the reference the fast one is measured against.
quint16 xmodemBytewise(QByteArrayView bytes, quint16 crc = 0);

} // namespace Crc16
