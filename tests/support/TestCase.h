#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QTest>

#include <type_traits>

// The base of every test class. Its init() runs before each test function and makes every
// warning the function does not announce with QTest::ignoreMessage() fail it, keeps the network
// tests to loopback addresses (VELMORA_PROBE_LOOPBACK_ONLY); then it calls the class's own
// initTest(). A class that declared an init() of its own would hide this one:
// VELMORA_TEST_MAIN refuses to build it.
class TestCase : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void init()
    {
        using namespace Qt::StringLiterals;
        // The one harmless line: the offscreen platform, on which the window tests run, has no
        // window system to pass size hints to, and says so for every window it shows.
        static const QRegularExpression strayWarning(
            u"\\A(?!This plugin does not support propagateSizeHints\\(\\)\\z)"_s);
        QTest::failOnWarning(strayWarning);
        // No test reaches a host of a real list, however it is run: the network tests refuse every
        // address but the loopback ones, with a warning that fails the test.
        qputenv("VELMORA_PROBE_LOOPBACK_ONLY", "1");
        initTest();
    }

protected:
    // What the class does before each of its test functions.
    virtual void initTest() {}
};

// True when T is a test class whose init() is TestCase's.
template <typename T>
constexpr bool runsTheSharedInit()
{
    if constexpr (std::is_base_of_v<TestCase, T>)
        return requires
        {
            requires std::is_same_v<decltype(&T::init), void (TestCase::*)()>;
        };
    return false;
}

// QTEST_MAIN and QTEST_GUILESS_MAIN for classes that run TestCase's init().
#define VELMORA_TEST_MAIN(TestClass)                                                                                   \
    static_assert(runsTheSharedInit<TestClass>(), #TestClass " must derive from TestCase and leave init() to it");     \
    QTEST_MAIN(TestClass)
#define VELMORA_TEST_GUILESS_MAIN(TestClass)                                                                           \
    static_assert(runsTheSharedInit<TestClass>(), #TestClass " must derive from TestCase and leave init() to it");     \
    QTEST_GUILESS_MAIN(TestClass)

// Whether the tests run under AddressSanitizer, which reserves terabytes of address space for
// itself: a test that limits a process's address space cannot run then.
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER 1
#endif
#endif
