#pragma once
// The product's extension object: listed in the application's Extensions
// dialog, switched on and off there; while enabled it owns the update-notice
// poller and the auto-save worker. Its state travels in the map document.
#include <memory>

#include "callout/callout_service.h"
#include "core/extension_internal.h"
#include "core/registration.h"
#include "platform/com/persist_stream.h"
#include "platform/com/unknown.h"
#include "platform/framework/iapplication.h"
#include "platform/framework/iextension.h"

namespace velkor {

class UpdateNotifier;
class auto_save_worker_base;

inline const CLSID CLSID_VelkorProExtension = com::guid_literal("{B583265F-8611-46B7-A38C-4215B51947F3}");

class CVelkorProExtension final
    : public com::Object<IExtension, IExtensionConfig, IPersistStream, Private::IVelkorProExtensionInternal> {
public:
    CVelkorProExtension();
    ~CVelkorProExtension() override;

    // IExtension
    std::wstring Name() override;
    void Startup(const VARIANT& initialization_data) override;
    void Shutdown() override;

    // IExtensionConfig
    std::wstring ProductName() override;
    std::wstring Description() override;
    esriExtensionState State() override { return state_; }
    void put_State(esriExtensionState state) override;

    // IPersistStream: the extension's state and the document's callout
    // settings.
    CLSID GetClassID() override { return CLSID_VelkorProExtension; }
    HRESULT IsDirty() override;
    void Load(IStream* stream) override;
    void Save(IStream* stream, bool clear_dirty) override;
    std::uint64_t GetSizeMax() override;

    // Private::IVelkorProExtensionInternal
    CalloutService* callout_service() override { return &callouts_; }
    void show_update_notice() override;

    // Whether the poller and the auto-save worker run now.
    bool has_update_notifier() const { return notifier_ != nullptr; }
    bool has_auto_save_worker() const { return auto_save_ != nullptr; }

private:
    void offer_to_enable_on_first_run(esriExtensionState state);

    ModuleLock lock_;
    IApplicationPtr application_;
    std::unique_ptr<auto_save_worker_base> auto_save_;
    std::unique_ptr<UpdateNotifier> notifier_;
    esriExtensionState state_ = esriESUnavailable;
    bool dirty_ = false;
    CalloutService callouts_;
};

}  // namespace velkor
