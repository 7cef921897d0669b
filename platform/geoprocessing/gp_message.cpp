/*
 * Keeps a type, an error code and a text behind the message interface and hands such objects out
 * through new_message, so callers never see the class itself.
 */
#include "platform/geoprocessing/gp_message.h"

namespace gp {
namespace {

class GPMessage final : public com::Object<IGPMessage> {
public:
    GPMessage(esriGPMessageType type, HRESULT code, std::wstring text)
        : type_(type), code_(code), text_(std::move(text))
    {
    }

    esriGPMessageType Type() const override { return type_; }
    // The setters change the shared object in place and take no lock, so every holder of this
    // pointer sees the new value.
    void put_Type(esriGPMessageType type) override { type_ = type; }
    HRESULT ErrorCode() const override { return code_; }
    void put_ErrorCode(HRESULT code) override { code_ = code; }
    std::wstring Description() const override { return text_; }
    void put_Description(const std::wstring& text) override { text_ = text; }

private:
    esriGPMessageType type_;
    HRESULT code_;
    std::wstring text_;
};

}  // namespace

IGPMessagePtr new_message(esriGPMessageType type, HRESULT code, const std::wstring& text)
{
    return com::make<GPMessage>(type, code, text);
}

}  // namespace gp
