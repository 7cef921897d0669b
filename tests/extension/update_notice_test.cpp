// The news poll against a loopback server: a newer version is offered once;
// a broken feed, an oversized answer or a closed port stay silent and make
// the next poll due in half an hour.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "config/config.h"
#include "config/update_info_config_base.h"
#include "core/text_conversions.h"
#include "extension/capped_http_get.h"
#include "extension/news_feed.h"
#include "extension/news_feed_document.h"
#include "extension/update_notifier.h"
#include "extension/update_poll.h"
#include "extension/velkor_pro_extension.h"
#include "platform/com/com_ptr.h"
#include "res/string_ids.h"
#include "tests/extension/extension_fixture.h"
#include "tests/extension/loopback_http_server.h"
#include "tests/support/dialog_driver.h"

namespace velkor {
namespace {

using test::loopback_http_server;
using test::silent_http_server;

// The items go in as they are, without escaping, so a caller can also add plain padding, as the 2
// MB case does.
std::string feed(const std::string& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>" + items + "</channel></rss>";
}

std::string item(const std::string& version, const std::string& url)
{
    return "<item><version>" + version + "</version><url>" + url + "</url></item>";
}

class UpdateNotice : public test::ExtensionTest {
protected:
    com::ptr<CVelkorProExtension> enabled_extension()
    {
        auto extension = com::make<CVelkorProExtension>();
        extension->put_State(esriESEnabled);
        return extension;
    }
    // Clicks (asks for the notice) until the poll's result is recorded.
    void click_until_polled(CVelkorProExtension& extension)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Ends as soon as LastCheckTime exists, whether the poll succeeded or failed; the deadline
        // only bounds a hang. A value left by an earlier poll would end the loop before the first
        // click, so it must be absent on entry.
        while (!poll_value(L"LastCheckTime") && std::chrono::steady_clock::now() < deadline) {
            extension.show_update_notice();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A fatal assertion in a helper returns from the helper only; the calling test goes on
        // with its own checks.
        ASSERT_TRUE(poll_value(L"LastCheckTime")) << "the poll never finished";
    }
};

TEST_F(UpdateNotice, ANewerVersionIsOfferedOnce)
{
    // One item older than the newest and two with the same newest version but different links: the
    // highest version wins, and of equals the first one's link is expected.
    loopback_http_server server(feed(item("5.0.0.410", "https://www.velkorpro.example/old") +
                                     item("5.1", "https://www.velkorpro.example/download/5.1") +
                                     item("5.1", "https://www.velkorpro.example/second")));
    point_feed_at(server.url());
    ui::dialog_driver driver;
    int notices = 0;
    // Registered before the first click, because any of the clicks below may be the one that opens
    // the notice.
    driver.on_next_window([&](ui::window_probe& w) {
        ++notices;
        EXPECT_EQ(w.state(563).text, L"5.0.0");
        // The feed's 5.1 is shown with three parts here, while the registry value checked below
        // has four, 5.1.0.0.
        EXPECT_EQ(w.state(564).text, L"5.1.0");
        EXPECT_EQ(w.state(589).text, L"Click on the link below to see what’s new in Velkor Pro 5.1.0:");
        EXPECT_EQ(w.state(591).text, L"https://www.velkorpro.example/download/5.1");
        w.save_png(VELKOR_SCREENSHOT_DIR "/update_notice_344.png");
        // Ticked before the press that answers the notice; the BlockUpTo check below rests on this
        // tick.
        w.tick(588);
        w.press(1);
    });
    auto extension = enabled_extension();
    click_until_polled(*extension);
    // The click that recorded the poll may or may not have shown the notice already. One more
    // click covers both cases, and the count must be 1 either way.
    extension->show_update_notice();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(poll_value(L"LastCheckSucceeded"), 1u);
    // Skipped: remembered with four parts, and not offered again.
    auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, update_poll_key());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->string_value(L"BlockUpTo"), L"5.1.0.0");
    for (int click = 0; click < 3; ++click)
        extension->show_update_notice();
    EXPECT_EQ(driver.shown().size(), 1u);
    // The later clicks must not have loaded the feed again either.
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(UpdateNotice, BadAnswersStaySilentAndRetrySooner)
{
    struct bad_answer {
        const char* what;
        std::string body;
        int status;
        bool closed_port;
    };
    // Four of the bodies name version 9.0, newer than the installed 5.0.0, so silence comes from
    // refusing the answer and not from having nothing newer. The padding is 2 << 20, that is
    // 2,097,152 spaces. For the closed port, body and status are not used.
    const bad_answer cases[] = {
        {"malformed feed", "<rss><channel><item><version>9.0</version>", 200, false},
        {"not RSS", "<html><body>" + item("9.0", "https://x.example/") + "</body></html>", 200, false},
        {"2 MB answer", feed(item("9.0", "https://x.example/") + std::string(2 << 20, ' ')), 200, false},
        {"server error", feed(item("9.0", "https://x.example/")), 500, false},
        {"closed port", "", 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its time here, which would end click_until_polled before its
        // first click and keep the next poll from being due.
        win::registry_key::create(HKEY_CURRENT_USER, update_poll_key()).delete_value(L"LastCheckTime");
        // Declared before the extension and so destroyed after it: the server is still up while
        // the extension is released.
        std::optional<loopback_http_server> server;
        if (c.closed_port) {
            point_feed_at(loopback_http_server::closed_port_url());
        } else {
            server.emplace(c.body, c.status);
            point_feed_at(server->url());
        }
        ui::dialog_driver driver;
        auto extension = enabled_extension();
        EXPECT_NO_THROW(click_until_polled(*extension));
        EXPECT_TRUE(driver.shown().empty());
        // The value must be there and be 0: a failed poll is recorded, not left out.
        EXPECT_EQ(poll_value(L"LastCheckSucceeded"), 0u);
        // Not due again at once: the next try comes after half an hour.
        EXPECT_FALSE(news_poll_due());
    }
}

TEST_F(UpdateNotice, AnExceptionOnTheLoadThreadIsAFailedPoll)
{
    loopback_http_server server(feed(item("9.0", "https://x.example/")));
    point_feed_at(server.url());
    // From here on the name feed is this object and hides the function feed(), so the server's
    // body is built above. The loader given here throws instead of downloading, and the load
    // starts with the construction, as the next check shows.
    NewsFeed feed([](const std::string&, const std::atomic<bool>&) -> std::optional<std::string> {
        throw std::runtime_error("out of memory while reading the answer");
    });
    ASSERT_TRUE(feed.holds_load());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // process() is called again and again because a call made before the load has ended leaves it
    // held.
    while (feed.holds_load() && std::chrono::steady_clock::now() < deadline) {
        feed.process();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(feed.holds_load()) << "the load never finished";
    // Version 0 means that nothing was found to offer.
    EXPECT_EQ(feed.best_version(), 0u);
    EXPECT_EQ(poll_value(L"LastCheckSucceeded"), 0u);
    EXPECT_FALSE(news_poll_due());
}

// A server that takes the request and never answers: the download gives up
// at its time limit, and a feed dropped while it waits is let go at once.
// The waits below only bound a hang: each outcome is told by what ended
// the download, not by how long it took.
TEST_F(UpdateNotice, AServerThatNeverAnswersHoldsNothing)
{
    // Shared by both blocks, so its count runs on: the plain download is request 1 and the feed's
    // is request 2.
    silent_http_server server;
    {
        // abort and limits are declared before the future, whose destructor waits for the task
        // that refers to them.
        std::atomic<bool> abort{false};
        http_get_limits limits;
        limits.connect_timeout_seconds = 1;
        limits.total_timeout_seconds = 1;
        auto download = std::async(std::launch::async, [&] {
            return capped_http_get(utils::to_utf8(server.url()), limits, abort);
        });
        // Nothing but the download's own limit can end it.
        const bool ended = download.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
        // If the limit did not work, this ends the download, so that get() below returns and the
        // test fails instead of hanging.
        if (!ended)
            abort = true;
        EXPECT_TRUE(ended) << "the time limit did not end the download";
        EXPECT_FALSE(download.get().has_value());
    }
    {
        point_feed_at(server.url());
        // Limits out of reach: only the feed's closing can end this download.
        http_get_limits patient;
        patient.connect_timeout_seconds = 120;
        patient.total_timeout_seconds = 120;
        // Shared with the loader, which may still be running after the feed is gone; the promise
        // has to outlive both. The limits are captured by value for the same reason.
        auto returned = std::make_shared<std::promise<bool>>();
        std::future<bool> aborted = returned->get_future();
        auto feed = std::make_unique<NewsFeed>([patient, returned](const std::string& url,
                                                                   const std::atomic<bool>& abort) {
            auto body = capped_http_get(url, patient, abort);
            // Read after the download has ended: true means the feed's closing had been asked for,
            // false that something else ended it.
            returned->set_value(abort.load());
            return body;
        });
        ASSERT_TRUE(feed->holds_load());
        const auto waiting = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // Waits until the server has the connection, so that the reset below meets a download that
        // is waiting for its answer and not one that has yet to begin.
        while (server.requests() < 2 && std::chrono::steady_clock::now() < waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(server.requests(), 2) << "the feed never asked";
        feed->process();
        EXPECT_TRUE(feed->holds_load()) << "no answer yet";
        feed.reset();
        // Three minutes is longer than the 120 second limits, so a download ended by its own limit
        // still arrives here, and the next check then tells the two apart.
        ASSERT_EQ(aborted.wait_for(std::chrono::minutes(3)), std::future_status::ready) << "the download went on";
        EXPECT_TRUE(aborted.get()) << "closing waited for the silent server instead of ending the download";
    }
}

TEST_F(UpdateNotice, OnlyHttpsOrThisMachineServesTheFeed)
{
    // A well-formed feed with a newer version, so that reading the file by mistake would have
    // something to offer.
    const auto file = folder / "news.xml";
    std::ofstream(file) << feed(item("9.0", "https://www.velkorpro.example/9"));
    // No address (nothing installed) polls nothing either.
    const std::wstring refused[] = {L"file://" + file.wstring(), L"ftp://127.0.0.1/news.xml", file.wstring(), L""};
    for (const auto& address : refused) {
        point_feed_at(address);
        ui::dialog_driver driver;
        auto extension = enabled_extension();
        for (int click = 0; click < 5; ++click)
            extension->show_update_notice();
        EXPECT_TRUE(driver.shown().empty());
        // A refused address is not a failed poll: no time is recorded at all.
        EXPECT_FALSE(poll_value(L"LastCheckTime"));
    }
}

// Only an https feed, or one on this machine, is ever loaded: a plain http
// address elsewhere could be answered by anyone on the way.
TEST_F(UpdateNotice, TheFeedAddressIsHttpsOrOnThisMachine)
{
    // 127.0.0.1.velkorpro.example begins like the loopback address but is another host, so
    // comparing only the start of the address would let it through.
    const struct {
        std::wstring stored;
        bool polled;
    } cases[] = {{L"https://www.velkorpro.example/news.xml", true},
                 {L"http://127.0.0.1:8080/news.xml", true},
                 {L"http://localhost/news.xml", true},
                 {L"http://www.velkorpro.example/news.xml", false},
                 {L"http://127.0.0.1.velkorpro.example/news.xml", false},
                 {L"ftp://127.0.0.1/news.xml", false},
                 {L"file:///tmp/news.xml", false},
                 {L"", false}};
    for (const auto& c : cases) {
        point_feed_at(c.stored);
        // An accepted address comes back unchanged, a refused one as an empty string.
        EXPECT_EQ(news_feed_address(), c.polled ? c.stored : L"") << utils::to_utf8(c.stored);
    }
}

TEST_F(UpdateNotice, ADownloadLinkThatIsNotHttpsIsNotOffered)
{
    loopback_http_server server(feed(item("5.2", "javascript:alert(1)")));
    point_feed_at(server.url());
    ui::dialog_driver driver;
    // The question mark stands for a notice that never opened, so the empty link expected below
    // can only have been read from the window.
    std::wstring link = L"?";
    driver.on_next_window([&](ui::window_probe& w) {
        link = w.state(591).text;
        w.press(1);
    });
    auto extension = enabled_extension();
    click_until_polled(*extension);
    extension->show_update_notice();
    EXPECT_EQ(link, L"");
}

TEST_F(UpdateNotice, PollingSwitchedOffLoadsNothing)
{
    // The feed offers a newer version at an accepted address, which leaves the switch below as the
    // only thing that holds the poll back.
    loopback_http_server server(feed(item("6.0", "https://www.velkorpro.example/6")));
    point_feed_at(server.url());
    config::Config<config::UpdateInfoConfigBase, res::str::update_notification, 0> settings;
    settings.set_check_enabled(false);
    settings.save();
    ui::dialog_driver driver;
    auto extension = enabled_extension();
    for (int click = 0; click < 5; ++click)
        extension->show_update_notice();
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(poll_value(L"LastCheckTime"));
}

TEST_F(UpdateNotice, VersionsReadAsTheFeedWritesThem)
{
    struct version_case {
        const wchar_t* text;
        const wchar_t* read;
    };
    // Empty parts are skipped, so 5..1 reads as 5.1; a part ends at its first non-digit, so 2beta
    // gives 2; a fifth part is dropped and absent ones are 0. A part keeps 16 bits: 70000 - 65536
    // = 4464.
    const version_case cases[] = {
        {L"5.1", L"5.1.0.0"},       {L"5..1", L"5.1.0.0"}, {L"5.1.0.1.7", L"5.1.0.1"},
        {L"6.2beta.3", L"6.2.3.0"}, {L"", L"0.0.0.0"},     {L"70000.1", L"4464.1.0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(version_to_string(parse_version(c.text), 4), c.read) << std::wstring(c.text);
    // Items without a url or a version are skipped.
    const auto offer = read_news_feed(feed("<item><version>9.0</version></item>" + item("5.2", "https://a.example/") +
                                           "<item><url>https://b.example/</url></item>"));
    ASSERT_TRUE(offer);
    // The 9.0 item has no url, so the lower 5.2, the only complete item, is the best one.
    EXPECT_EQ(version_to_string(offer->best_version, 4), L"5.2.0.0");
    EXPECT_EQ(offer->best_url, L"https://a.example/");
}

}  // namespace
}  // namespace velkor
