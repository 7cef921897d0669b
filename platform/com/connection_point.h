#pragma once
// Outgoing interfaces: clients Advise a sink and get a cookie back; the
// object fires events to the sinks connected at that moment.
#include <cstdint>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

struct CONNECTDATA {
    IUnknownPtr pUnk;
    std::uint32_t dwCookie = 0;
};

class IConnectionPoint : public virtual IUnknown {
public:
    virtual IID GetConnectionInterface() = 0;
    // Connects a sink; CONNECT_E_CANNOTCONNECT when it lacks the interface.
    virtual std::uint32_t Advise(IUnknown* sink) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that is not connected.
    virtual void Unadvise(std::uint32_t cookie) = 0;
    virtual std::vector<CONNECTDATA> EnumConnections() = 0;
};
VK_SMARTPTR(IConnectionPoint);

class IConnectionPointContainer : public virtual IUnknown {
public:
    // The connection point of an outgoing interface; CONNECT_E_NOCONNECTION
    // when the object has none for it.
    virtual IConnectionPointPtr FindConnectionPoint(const IID& iid) = 0;
    virtual std::vector<IConnectionPointPtr> EnumConnectionPoints() = 0;
};
VK_SMARTPTR(IConnectionPointContainer);

namespace com {

// The connection point of one outgoing interface ISink:
// `auto point = com::make<com::ConnectionPoint<IFooEvents>>(IID_IFooEvents);`
template <class ISink>
class ConnectionPoint final : public Object<IConnectionPoint> {
public:
    explicit ConnectionPoint(const IID& iid) : iid_(iid) {}

    IID GetConnectionInterface() override { return iid_; }

    std::uint32_t Advise(IUnknown* sink) override
    {
        ptr<ISink> typed(sink);
        if (!typed)
            _com_issue_errorex(CONNECT_E_CANNOTCONNECT,
                               L"The sink does not offer the interface " + to_wstring(iid_) + L".");
        connections_.push_back({typed, ++last_cookie_});
        return last_cookie_;
    }

    void Unadvise(std::uint32_t cookie) override
    {
        const auto before = connections_.size();
        std::erase_if(connections_, [&](const Connection& c) { return c.cookie == cookie; });
        if (connections_.size() == before)
            _com_issue_errorex(CONNECT_E_NOCONNECTION,
                               L"No connection has the cookie " + std::to_wstring(cookie) + L".");
    }

    std::vector<CONNECTDATA> EnumConnections() override
    {
        std::vector<CONNECTDATA> result;
        for (const auto& c : connections_)
            result.push_back({IUnknownPtr(c.sink), c.cookie});
        return result;
    }

    // Calls fire(sink) for each sink connected now; sinks may Advise or
    // Unadvise meanwhile without disturbing this round.
    template <class Fire>
    void fire(Fire&& fire)
    {
        const auto snapshot = connections_;
        for (const auto& c : snapshot)
            fire(*c.sink);
    }

private:
    struct Connection {
        ptr<ISink> sink;
        std::uint32_t cookie;
    };

    IID iid_;
    std::vector<Connection> connections_;
    std::uint32_t last_cookie_ = 0;
};

}  // namespace com
