#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken expectation aborts the run; libFuzzer then keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Takes a fuzz input apart from the front: single bytes for the small parameters, a text that ends
// at a NUL byte, and whatever is left for the file or the text under test. Every input is valid:
// what is missing reads as 0 or empty.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_rest(reinterpret_cast<const char *>(data), qsizetype(size))
    {
    }

    // The next byte, 0 when none is left.
    quint8 takeByte()
    {
        if (m_rest.isEmpty())
            return 0;
        const auto byte = static_cast<quint8>(m_rest.front());
        m_rest = m_rest.sliced(1);
        return byte;
    }

    // The bytes before the next NUL, which is dropped; everything left when there is no NUL.
    QByteArrayView takeUntilNul()
    {
        const qsizetype nul = m_rest.indexOf('\0');
        const QByteArrayView taken = nul < 0 ? m_rest : m_rest.first(nul);
        m_rest = nul < 0 ? QByteArrayView() : m_rest.sliced(nul + 1);
        return taken;
    }

    QByteArrayView rest() const { return m_rest; }

private:
    QByteArrayView m_rest;
};
