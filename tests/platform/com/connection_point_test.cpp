/*
 * Tests the connection point that hands events to connected sinks. Advise returns a cookie, fire
 * calls each connected sink, and Unadvise needs the cookie to disconnect. Sink records the last
 * value and the number of calls so that a missed or repeated event shows up.
 */
#include <gtest/gtest.h>

#include "platform/com/connection_point.h"

namespace {

class IEvents : public virtual IUnknown {
public:
    virtual void Changed(int value) = 0;
};

class Sink final : public com::Object<IEvents> {
public:
    int last = 0;
    int calls = 0;
    void Changed(int value) override { last = value, ++calls; }
};

// Answers IUnknown only, so the query for IEvents made while advising must fail.
class NotASink final : public com::Object<IUnknown> {};

const IID IID_IEvents = com::guid_literal("{7F6BB534-2C39-4BDC-91AD-E088C14D1736}");

TEST(ConnectionPoint, AdviseGivesCookiesAndUnadviseDisconnects)
{
    auto point = com::make<com::ConnectionPoint<IEvents>>(IID_IEvents);
    auto first = com::make<Sink>();
    auto second = com::make<Sink>();
    const auto cookie1 = point->Advise(first);
    const auto cookie2 = point->Advise(second);
    // Zero is kept free so that callers can use it to mean not connected.
    EXPECT_NE(cookie1, 0u);
    EXPECT_NE(cookie1, cookie2);
    EXPECT_EQ(point->GetConnectionInterface(), IID_IEvents);
    EXPECT_EQ(point->EnumConnections().size(), 2u);

    point->fire([](IEvents& sink) { sink.Changed(3); });
    EXPECT_EQ(first->last, 3);
    EXPECT_EQ(second->last, 3);

    point->Unadvise(cookie1);
    point->fire([](IEvents& sink) { sink.Changed(4); });
    // Still one call: the second round did not reach the disconnected sink.
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->last, 4);
    ASSERT_EQ(point->EnumConnections().size(), 1u);
    EXPECT_EQ(point->EnumConnections()[0].dwCookie, cookie2);

    try {
        // A cookie is spent once used, and a second Unadvise reports that instead of passing
        // silently.
        point->Unadvise(cookie1);
        FAIL() << "a cookie disconnected twice";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), CONNECT_E_NOCONNECTION);
    }
    try {
        point->Advise(com::make<NotASink>());
        FAIL() << "a sink without the interface was connected";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), CONNECT_E_CANNOTCONNECT);
    }
}

TEST(ConnectionPoint, ASinkThatUnadvisesWhileFiredDoesNotDisturbTheRound)
{
    auto point = com::make<com::ConnectionPoint<IEvents>>(IID_IEvents);
    auto sink = com::make<Sink>();
    auto other = com::make<Sink>();
    const auto cookie = point->Advise(sink);
    point->Advise(other);
    point->fire([&](IEvents& target) {
        target.Changed(1);
        // Disconnects only during the sink's own call, which changes the connections in the middle
        // of the round.
        if (&target == static_cast<IEvents*>(sink.get()))
            point->Unadvise(cookie);
    });
    // Exactly one call: the change neither skipped the other sink nor called it twice.
    EXPECT_EQ(other->calls, 1);
    EXPECT_EQ(point->EnumConnections().size(), 1u);
}

}  // namespace
