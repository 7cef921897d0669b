#pragma once
// Offers each newer version of the product once: newer than this program
// and than the last version the user chose to skip.
#include <cstdint>
#include <memory>
#include <string>

namespace velkor {

class NewsFeed;

class UpdateNotifier {
public:
    UpdateNotifier();
    ~UpdateNotifier();
    UpdateNotifier(const UpdateNotifier&) = delete;
    UpdateNotifier& operator=(const UpdateNotifier&) = delete;

    // Starts or examines the feed's load; true once for each newer version
    // the feed names.
    bool take_notice();
    std::uint64_t version() const { return version_; }
    const std::wstring& url() const { return url_; }

private:
    std::unique_ptr<NewsFeed> feed_;
    std::uint64_t version_;
    std::wstring url_;
};

}  // namespace velkor
