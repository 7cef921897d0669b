#pragma once
// Binds a settings class to a command: its caption string (which names the
// registry key) and its help topic.
#include "config/no_config.h"

namespace velkor::config {

template <class T, int NameId, int HelpId>
class Config : public T {
public:
    int name_id() const override { return NameId; }
    int help_id() const override { return HelpId; }
};

// Commands without settings: nothing to load or store.
template <int NameId, int HelpId>
class Config<velkor::NoConfig, NameId, HelpId> {
public:
    virtual int name_id() const { return NameId; }
    virtual int help_id() const { return HelpId; }
};

}  // namespace velkor::config
