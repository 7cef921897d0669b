/*
 * Sets up the process for tests of the extension: SetUp points the registry at the test's
 * temporary folder, which must happen before a key is used, and the static helpers then write and
 * read the update poll's values there.
 */
#pragma once
// Each test: its own registry, an offscreen QApplication so that windows
// really open, and no proxy between the poll and the loopback server.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <optional>

#include "core/product.h"
#include "extension/update_poll.h"
#include "platform/win/registry_api.h"
#include "platform/win/registry_key.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {

class ExtensionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("VELKOR_REGISTRY_DIR", folder.path().c_str(), 1);
        for (const char* proxy : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(proxy);
        // Qt allows one application object per process, so an existing one is used and left alone.
        if (!QApplication::instance())
            application_ = std::make_unique<QApplication>(argc_, argv_);
    }

    static void point_feed_at(const std::wstring& url)
    {
        win::registry_key::create(HKEY_CURRENT_USER, update_poll_key()).set_string(L"FeedURL", url);
    }
    // An empty result means that either the key or the value is missing.
    static std::optional<DWORD> poll_value(const std::wstring& name)
    {
        auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, update_poll_key());
        return key ? key->dword_value(name) : std::nullopt;
    }

    TempDir folder;

private:
    // QApplication keeps references to these, so they are static and outlive it; argv needs a
    // writable array.
    static inline char name_[] = "test_extension";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
};

}  // namespace velkor::test
