#include "core_ui/message_box.h"

#include <stdexcept>
#include <utility>
#include "extension/velkor_pro_extension.h"

#include "core/extension_access.h"
#include "core/product.h"
#include "core/report_engine.h"
#include "core/temp_folder.h"
#include "platform/win/registry_api.h"
#include "platform/win/registry_key.h"
#include "core/resource_text.h"
#include "extension/auto_save_hook.h"
#include "extension/update_notification_dlg.h"
#include "extension/update_notifier.h"
#include "extension/update_poll.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/memory_stream.h"
#include "platform/com/stream_io.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The document data's layout: this number, the state, then the callout
// settings. Format 1 held the settings as a counted block.
constexpr std::uint32_t stream_format = 2;
constexpr std::uint32_t counted_block_format = 1;
constexpr std::uint32_t max_document_data = 64u << 20;

// Cleared by the first state change of the process: the first-run question
// is asked at most once per process.
bool first_state_change_pending = true;

const com::ClassRegistrar registrar(com::ClassInfo{CLSID_VelkorProExtension,
                                                   extension_prog_id,
                                                   {},
                                                   L"VelkorProExtension Class",
                                                   {CATID_Extensions},
                                                   false,
                                                   com::creator<CVelkorProExtension>()});

IUnknownPtr object_in(const VARIANT& value)
{
    return value.vt() == VT_DISPATCH ? IUnknownPtr(value.pdispVal()) : value.punkVal();
}

IApplicationPtr application_of(const VARIANT& data)
{
    if (data.vt() == VT_UNKNOWN || data.vt() == VT_DISPATCH)
        return IApplicationPtr(object_in(data));
    // Another value is taken as an object: first as a dispatch pointer, and
    // when it offers no such interface, as a plain one.
    for (const VARTYPE type : {VT_DISPATCH, VT_UNKNOWN}) {
        VARIANT object;
        const HRESULT changed = VariantChangeType(object, data, 0, type);
        if (FAILED(changed) && changed != E_NOINTERFACE)
            return nullptr;
        if (SUCCEEDED(changed))
            if (IApplicationPtr application{object_in(object)})
                return application;
    }
    return nullptr;
}

}  // namespace

CVelkorProExtension::CVelkorProExtension() = default;

CVelkorProExtension::~CVelkorProExtension()
{
    notifier_.reset();
    auto_save_.reset();
}

std::wstring CVelkorProExtension::Name()
{
    return L"VelkorProExtension";
}

void CVelkorProExtension::Startup(const VARIANT& initialization_data)
{
    application_ = application_of(initialization_data);
    // Scratch folders of a killed run would otherwise stay for good.
    utils::remove_abandoned_temp_dirs(L"VKP_");
    callouts_.start(application_);
}

void CVelkorProExtension::Shutdown()
{
    auto_save_.reset();
    notifier_.reset();
    // The application closes whatever fails here: the rest of this step is
    // given up and nothing is reported.
    try {
        const IApplicationPtr released = std::exchange(application_, nullptr);
        report_engine::Destroy();
        callouts_.stop();
    } catch (...) {
    }
}

std::wstring CVelkorProExtension::ProductName()
{
    return product_name();
}

std::wstring CVelkorProExtension::Description()
{
    const std::wstring version = std::to_wstring(version_major) + L"." + std::to_wstring(version_minor) + L".0";
    return product_name() + L" " + version + L" (" + load_string(res::str::build) + L" " +
        std::to_wstring(build_number()) + L")\r\n" +
        L"Copyright (C) the makers of Velkor Pro. All rights reserved.\r\n\r\n" +
        load_string(res::str::description_text);
}

void CVelkorProExtension::offer_to_enable_on_first_run(esriExtensionState state)
{
    // No key, no value or a value of another kind: not a first run, and
    // nothing is made.
    try {
        auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, general_key(), KEY_READ | KEY_WRITE);
        if (!key || key->dword_value(L"FirstRun").value_or(0) == 0)
            return;
        key->set_dword(L"FirstRun", 0);
    } catch (const win::registry_error&) {
        return;
    }
    if (state == esriESEnabled)
        return;
    if (message_box(format_string_1(res::str::first_run_question, product_name()), MB_YESNO | MB_ICONINFORMATION) ==
        IDYES)
        enable_extension(application_);
}

void CVelkorProExtension::put_State(esriExtensionState state)
{
    if (state != state_)
        dirty_ = true;
    state_ = state;
    if (first_state_change_pending) {
        first_state_change_pending = false;
        offer_to_enable_on_first_run(state);
    }
    // A nested change from the first-run question has acted already.
    if (state_ == esriESEnabled) {
        if (!auto_save_) {
            try {
                auto_save_ = create_auto_save_worker(application_);
            } catch (const _com_error&) {
                // Auto-save stays off; the extension itself is still enabled.
            } catch (const std::runtime_error&) {
                // Likewise.
            }
        }
        if (!notifier_)
            notifier_ = std::make_unique<UpdateNotifier>();
    } else if (state_ == esriESDisabled) {
        auto_save_.reset();
        notifier_.reset();
    }
}

HRESULT CVelkorProExtension::IsDirty()
{
    return dirty_ || callouts_.dirty() ? S_OK : S_FALSE;
}

void CVelkorProExtension::Load(IStream* stream)
{
    if (!stream)
        _com_issue_errorex(E_POINTER, L"No stream.");
    const auto format = com::read_value<std::uint32_t>(*stream);
    if (format != stream_format && format != counted_block_format)
        _com_issue_errorex(E_FAIL, L"The extension's data has an unknown format " + std::to_wstring(format) + L".");
    const auto state = static_cast<esriExtensionState>(com::read_value<std::uint32_t>(*stream));
    if (state != esriESEnabled && state != esriESDisabled)
        _com_issue_errorex(E_FAIL, L"The extension's data holds no valid state.");
    std::vector<std::uint8_t> block;
    if (format == counted_block_format) {
        const auto size = com::read_value<std::uint32_t>(*stream);
        if (size > max_document_data)
            _com_issue_errorex(E_FAIL, L"The extension's data is damaged.");
        block = com::read_bytes(*stream, size);
    }
    put_State(state);
    dirty_ = false;
    bool callouts_read = true;
    if (format == stream_format)
        callouts_read = callouts_.load(*stream);
    else if (!block.empty())
        callouts_read = callouts_.load(*com::make<com::MemoryStream>(block));
    // The rest of the document is open already; the user learns what was lost.
    if (!callouts_read)
        _com_issue_errorex(E_FAIL, load_string(res::str::callout_settings_damaged));
}

void CVelkorProExtension::Save(IStream* stream, bool clear_dirty)
{
    if (!stream)
        _com_issue_errorex(E_POINTER, L"No stream.");
    com::write_value<std::uint32_t>(*stream, stream_format);
    // Unavailable is no choice of the user's: it is kept as disabled.
    com::write_value<std::uint32_t>(*stream, state_ == esriESEnabled ? esriESEnabled : esriESDisabled);
    if (!callouts_.save(*stream, clear_dirty))
        _com_issue_errorex(E_FAIL, L"The callout settings could not be written.");
    if (clear_dirty)
        dirty_ = false;
}

std::uint64_t CVelkorProExtension::GetSizeMax()
{
    return 8 + callouts_.size_max();
}

void CVelkorProExtension::show_update_notice()
{
    if (!notifier_ || !notifier_->take_notice())
        return;
    dialog_impl<dialog<CUpdateNotificationDlg, HtmlHelp_tag, NoHelp_tag>, res::update_notification_dlg::IDD> notice(
        static_cast<CDialog*>(nullptr), notifier_.get());
    notice.DoModal();
}

}  // namespace velkor
