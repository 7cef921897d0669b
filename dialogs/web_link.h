#pragma once
// A hyperlink static whose address goes through the URL opener: only http
// and https addresses open, in a new browser window.
#include "platform/ui/classes/shell_services.h"

namespace velkor {

class web_link : public CMyHyperLink {
public:
    bool OnReflectedCommand(int code) override;
};

}  // namespace velkor
