// Only web addresses reach the browser, and they reach it off the caller's thread.
#include "core/url_opener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <new>
#include <stdexcept>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace velkor {
namespace {

class UrlOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = set_url_handler([this](const std::string& url, bool new_window) {
            const std::lock_guard lock(mutex_);
            opened_.push_back({url, new_window, std::this_thread::get_id()});
            arrived_.notify_all();
        });
    }
    void TearDown() override { set_url_handler(previous_); }

    struct opened {
        std::string url;
        bool new_window;
        std::thread::id thread;
    };
    // What the handler received once `count` calls arrived.
    std::vector<opened> wait_for(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return opened_.size() >= count; });
        return opened_;
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<opened> opened_;
    url_handler previous_;
};

TEST_F(UrlOpener, RefusesEverythingButAbsoluteWebAddresses)
{
    const wchar_t* refused[] = {
        L"file:///etc/passwd",
        L"javascript:alert(1)",
        L"news/rss.xml",
        L"//example.org/no-scheme",
        L"mailto:someone@example.org",
        L"ftp://example.org/file",
        L"http://",
        L"xdg-open",
        L"-e http://example.org",
        L"",
    };
    for (const wchar_t* url : refused) {
        EXPECT_FALSE(is_openable_url(url)) << std::string(url, url + std::wcslen(url));
        open_url(url, true);
    }
    // A last accepted address proves the refused ones never reached the handler.
    open_url(L"https://www.velkorpro.example/", true);
    const auto opened = wait_for(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url, "https://www.velkorpro.example/");
}

TEST_F(UrlOpener, HandsWebAddressesToTheHandlerOnAnotherThread)
{
    open_url(L"http://example.org/a b?x=1", false);
    open_url(L"HTTPS://Example.org/download", true);
    auto opened = wait_for(2);
    ASSERT_EQ(opened.size(), 2u);
    std::sort(opened.begin(), opened.end(), [](const auto& a, const auto& b) { return a.url < b.url; });
    // Encoded, so that the handler gets one plain argument.
    EXPECT_EQ(opened[0].url, "http://example.org/a%20b?x=1");
    EXPECT_FALSE(opened[0].new_window);
    EXPECT_EQ(opened[1].url, "https://example.org/download");
    EXPECT_TRUE(opened[1].new_window);
    EXPECT_NE(opened[0].thread, std::this_thread::get_id());
}

TEST_F(UrlOpener, HandsOnlyHelpPagesOfThisMachineOnAsFileAddresses)
{
    test::TempDir folder;
    std::filesystem::create_directories(folder / "pages");
    std::ofstream(folder / "pages" / "calc size.html") << "<html></html>";
    std::ofstream(folder / "pages" / "notes.txt") << "not a page";
    const std::filesystem::path refused[] = {
        folder / "pages" / "missing.html", folder / "pages", folder / "pages" / "notes.txt", {}};
    for (const auto& page : refused)
        EXPECT_FALSE(open_help_page(page, L"10001")) << page;
    // The path is made canonical, and the fragment is the topic.
    ASSERT_TRUE(open_help_page(folder / "pages" / ".." / "pages" / "calc size.html", L"10001"));
    ASSERT_TRUE(open_help_page(folder / "pages" / "calc size.html", L""));
    auto opened = wait_for(2);
    ASSERT_EQ(opened.size(), 2u);
    std::sort(opened.begin(), opened.end(), [](const auto& a, const auto& b) { return a.url < b.url; });
    const std::string expected =
        "file://" + std::filesystem::canonical(folder / "pages").string() + "/calc%20size.html";
    EXPECT_EQ(opened[0].url, expected);
    EXPECT_EQ(opened[1].url, expected + "#10001");
    EXPECT_FALSE(opened[1].new_window);
}

// A handler that raises, whatever it raises, opens nothing and ends
// nothing: the addresses after it still reach the handler.
TEST_F(UrlOpener, AHandlerThatRaisesAnythingEndsNothing)
{
    const std::vector<std::function<void()>> failures = {
        [] { throw std::logic_error("no browser"); },
        [] { throw std::bad_alloc(); },
        [] { throw 7; },
    };
    for (std::size_t i = 0; i < failures.size(); ++i) {
        set_url_handler([failure = failures[i]](const std::string&, bool) { failure(); });
        open_url(L"https://example.org/failing", false);
        // Waits for the failing call.
        set_url_handler(nullptr);
    }
    set_url_handler([this](const std::string& url, bool) {
        const std::lock_guard lock(mutex_);
        opened_.push_back({url, false, std::this_thread::get_id()});
        arrived_.notify_all();
    });
    open_url(L"https://example.org/after", false);
    const auto opened = wait_for(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url, "https://example.org/after");
}

TEST_F(UrlOpener, ReplacingTheHandlerWaitsForTheAddressesHandedToTheOldOne)
{
    // A handler whose objects go once it is replaced: none of its calls may
    // still be running then.
    // Its calls go on until the replacement has begun.
    auto finished = std::make_shared<std::atomic<int>>(0);
    std::promise<void> replacing;
    std::shared_future<void> replacing_began = replacing.get_future().share();
    set_url_handler([finished, replacing_began](const std::string&, bool) {
        replacing_began.wait();
        ++*finished;
    });
    open_url(L"https://example.org/one", false);
    open_url(L"https://example.org/two", false);
    replacing.set_value();
    set_url_handler(previous_);
    EXPECT_EQ(finished->load(), 2);
}

}  // namespace
}  // namespace velkor
