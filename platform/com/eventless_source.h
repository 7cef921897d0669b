#pragma once
// An object with one outgoing interface that declares no events: sinks
// connect, are listed and disconnect, and nothing is ever fired to them.
#include "platform/com/connection_point.h"

namespace com {

template <class ISink>
class EventlessSource {
public:
    explicit EventlessSource(const IID& iid) : point_(make<ConnectionPoint<ISink>>(iid)), iid_(iid) {}

    IConnectionPointPtr find(const IID& iid) const
    {
        if (iid != iid_)
            _com_issue_errorex(CONNECT_E_NOCONNECTION, L"The object has no outgoing interface " + to_wstring(iid) + L".");
        return IConnectionPointPtr(point_.get());
    }
    std::vector<IConnectionPointPtr> all() const { return {IConnectionPointPtr(point_.get())}; }

private:
    ptr<ConnectionPoint<ISink>> point_;
    IID iid_;
};

}  // namespace com
