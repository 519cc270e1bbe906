#include "nodelist/published/Crc16.h"

#include <array>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define VELMORA_CRC_CARRYLESS 1
#endif

namespace {

constexpr unsigned Polynomial = 0x1021;
constexpr int Slices = 8;

// Table k holds the CRC of byte i followed by k zero bytes, so that eight bytes fold into the sum
// with eight independent look-ups.
using Tables = std::array<std::array<quint16, 256>, Slices>;

constexpr Tables makeTables()
{
    Tables tables{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ Polynomial : crc << 1;
        tables[0][i] = quint16(crc);
    }
    for (int k = 1; k < Slices; ++k) {
        for (unsigned i = 0; i < 256; ++i) {
            const unsigned previous = tables[k - 1][i];
            tables[k][i] = quint16((previous << 8) ^ tables[0][previous >> 8]);
        }
    }
    return tables;
}

constexpr Tables CrcTables = makeTables();

inline quint16 step(quint16 crc, unsigned char byte)
{
    return quint16((crc << 8) ^ CrcTables[0][(crc >> 8) ^ byte]);
}

quint16 sliced(const unsigned char *data, qsizetype size, quint16 crc)
{
    // Each step's sum lies over its first two bytes; the other six only shift through.
    while (size >= Slices) {
        crc = quint16(CrcTables[7][data[0] ^ (crc >> 8)] ^ CrcTables[6][data[1] ^ (crc & 0xFF)] ^ CrcTables[5][data[2]]
                      ^ CrcTables[4][data[3]] ^ CrcTables[3][data[4]] ^ CrcTables[2][data[5]] ^ CrcTables[1][data[6]]
                      ^ CrcTables[0][data[7]]);
        data += Slices;
        size -= Slices;
    }
    while (size-- > 0)
        crc = step(crc, *data++);
    return crc;
}

#ifdef VELMORA_CRC_CARRYLESS

// x^n modulo the polynomial.
constexpr quint64 powerOfX(int n)
{
    unsigned r = 1;
    for (int k = 0; k < n; ++k)
        r = (r & 0x8000) ? ((r << 1) ^ Polynomial) & 0xFFFF : r << 1;
    return r;
}

// Folding with carry-less multiplication. The CRC of a message M is M(x)·x^16 mod P(x), with the
// message's first bit as the highest power. A 128-bit block B that stands n bits before the end
// of the data counts as B·x^n; splitting B = H·x^64 + L, the block moved on by d bits is
// H·x^(d+64) + L·x^d, which modulo P is H·(x^(d+64) mod P) + L·(x^d mod P): two 64 × 16-bit
// carry-less products that fit in 128 bits. Four such sums run side by side, 64 bytes apart, and
// fold into one at the end; what is left is a 16-byte block whose CRC the tables take over.
#define VELMORA_CARRYLESS_TARGET __attribute__((target("pclmul,ssse3")))

VELMORA_CARRYLESS_TARGET inline __m128i loadBigEndian(const unsigned char *data)
{
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data)), reverse);
}

VELMORA_CARRYLESS_TARGET inline __m128i fold(__m128i sum, __m128i constants)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(sum, constants, 0x11), _mm_clmulepi64_si128(sum, constants, 0x00));
}

VELMORA_CARRYLESS_TARGET quint16 carryless(const unsigned char *data, qsizetype size, quint16 crc)
{
    const __m128i by128 = _mm_set_epi64x(qint64(powerOfX(192)), qint64(powerOfX(128)));
    const __m128i by512 = _mm_set_epi64x(qint64(powerOfX(576)), qint64(powerOfX(512)));
    // The CRC so far joins the message's first two bytes.
    __m128i sum0 = _mm_xor_si128(loadBigEndian(data), _mm_set_epi64x(qint64(quint64(crc) << 48), 0));
    data += 16;
    size -= 16;
    if (size >= 112) {
        __m128i sum1 = loadBigEndian(data);
        __m128i sum2 = loadBigEndian(data + 16);
        __m128i sum3 = loadBigEndian(data + 32);
        data += 48;
        size -= 48;
        while (size >= 64) {
            sum0 = _mm_xor_si128(fold(sum0, by512), loadBigEndian(data));
            sum1 = _mm_xor_si128(fold(sum1, by512), loadBigEndian(data + 16));
            sum2 = _mm_xor_si128(fold(sum2, by512), loadBigEndian(data + 32));
            sum3 = _mm_xor_si128(fold(sum3, by512), loadBigEndian(data + 48));
            data += 64;
            size -= 64;
        }
        sum0 = _mm_xor_si128(fold(sum0, by128), sum1);
        sum0 = _mm_xor_si128(fold(sum0, by128), sum2);
        sum0 = _mm_xor_si128(fold(sum0, by128), sum3);
    }
    while (size >= 16) {
        sum0 = _mm_xor_si128(fold(sum0, by128), loadBigEndian(data));
        data += 16;
        size -= 16;
    }
    alignas(16) unsigned char last[16];
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    _mm_store_si128(reinterpret_cast<__m128i *>(last), _mm_shuffle_epi8(sum0, reverse));
    return sliced(data, size, sliced(last, 16, 0));
}

bool hasCarrylessMultiply()
{
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return supported;
}

#endif

} // namespace

namespace Crc16 {

quint16 xmodem(QByteArrayView bytes, quint16 crc)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
#ifdef VELMORA_CRC_CARRYLESS
    if (bytes.size() >= 64 && hasCarrylessMultiply())
        return carryless(data, bytes.size(), crc);
#endif
    return sliced(data, bytes.size(), crc);
}

quint16 xmodemBytewise(QByteArrayView bytes, quint16 crc)
{
    for (const char byte : bytes)
        crc = step(crc, static_cast<unsigned char>(byte));
    return crc;
}

} // namespace Crc16
