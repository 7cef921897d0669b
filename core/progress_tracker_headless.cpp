/*
 * Collects messages, warnings and a cancel request in one State that the tracker and its
 * progressors hold together by shared_ptr. Texts from either side pass through State::add under a
 * mutex and form a single list in order of arrival, while the cancel flag is atomic and needs no
 * lock. A request made on the tracker thus reaches its progressors at their next cancelled() call.
 */
#include "core/progress_tracker_headless.h"

#include <atomic>
#include <mutex>

#include "core/progressor_simple_impl.h"

namespace velkor {

struct HeadlessProgressTracker::State {
    std::atomic<bool> cancel_requested{false};
    mutable std::mutex texts_mutex;
    std::vector<Text> texts;

    void add(TextKind kind, const std::wstring& text)
    {
        const std::lock_guard lock(texts_mutex);
        texts.push_back({kind, text});
    }
};

namespace {

using State = HeadlessProgressTracker::State;
using TextKind = HeadlessProgressTracker::TextKind;

// Adds the shared State to a Base that already keeps the bar positions. A two-bar Base still lacks
// total_message, which HeadlessMultiProgressor supplies.
template <class Base>
class HeadlessProgressorImpl : public Base {
public:
    explicit HeadlessProgressorImpl(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool cancelled() const override { return state_->cancel_requested.load(std::memory_order_acquire); }
    // Empty texts are kept here, whereas report_text drops them.
    void message(const std::wstring& text) override { state_->add(TextKind::message, text); }
    void animation_type(unsigned int) override {}

protected:
    const std::shared_ptr<State> state_;
};

using HeadlessProgressor = HeadlessProgressorImpl<ProgressorSimpleImpl<Progressor>>;

class HeadlessMultiProgressor final : public HeadlessProgressorImpl<MultiProgressorSimpleImpl<MultiProgressor>> {
public:
    using HeadlessProgressorImpl::HeadlessProgressorImpl;
    void total_message(const std::wstring& text) override { state_->add(TextKind::message, text); }
};

}  // namespace

HeadlessProgressTracker::HeadlessProgressTracker() : state_(std::make_shared<State>()) {}

HeadlessProgressTracker::~HeadlessProgressTracker() = default;

std::unique_ptr<Progressor> HeadlessProgressTracker::create_progressor()
{
    return std::make_unique<HeadlessProgressor>(state_);
}

std::unique_ptr<MultiProgressor> HeadlessProgressTracker::create_multi_progressor()
{
    return std::make_unique<HeadlessMultiProgressor>(state_);
}

ITrackCancelPtr HeadlessProgressTracker::track_cancel(const std::wstring&, int, int)
{
    return nullptr;
}

void HeadlessProgressTracker::report_text(const std::wstring& text)
{
    if (!text.empty())
        state_->add(TextKind::message, text);
}

void HeadlessProgressTracker::report_warning(const std::wstring& text)
{
    if (!text.empty())
        state_->add(TextKind::warning, text);
}

void HeadlessProgressTracker::request_cancel() noexcept
{
    // Nothing here clears the flag, so progressors made after the request read cancelled at once.
    // The release pairs with the acquire loads: a thread that sees the flag also sees what was
    // written before it.
    state_->cancel_requested.store(true, std::memory_order_release);
}

bool HeadlessProgressTracker::cancelled() const noexcept
{
    return state_->cancel_requested.load(std::memory_order_acquire);
}

std::vector<HeadlessProgressTracker::Text> HeadlessProgressTracker::texts() const
{
    // The copy is made under the lock, so later additions do not touch the caller's list.
    const std::lock_guard lock(state_->texts_mutex);
    return state_->texts;
}

}  // namespace velkor
