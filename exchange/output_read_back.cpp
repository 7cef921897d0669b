/*
 * Opens written data again through GDAL and reports what goes wrong. check_read_back() reads every
 * feature of one class and throws on an error or a differing count, while container_read_failure()
 * reads only the layer definitions and returns the cause as text. Both create a FirstGdalError
 * before opening, so that errors from the opening, the reading and the closing all reach it.
 */
#include "exchange/output_read_back.h"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <string>

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/com/text_encoding.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The first error GDAL reports while this lives; nothing reaches stderr.
class FirstGdalError {
public:
    // GDAL keeps a pointer to this object until the destructor pops the handler, which is why
    // copying is disabled. Handlers form a stack, so these objects must end in the reverse order
    // of their creation.
    FirstGdalError() { CPLPushErrorHandlerEx(&FirstGdalError::note, this); }
    ~FirstGdalError() { CPLPopErrorHandler(); }
    FirstGdalError(const FirstGdalError&) = delete;
    FirstGdalError& operator=(const FirstGdalError&) = delete;

    const std::string& message() const { return message_; }
    bool failed() const { return failed_; }

private:
    static void CPL_STDCALL note(CPLErr type, CPLErrorNum, const char* message)
    {
        auto* self = static_cast<FirstGdalError*>(CPLGetErrorHandlerUserData());
        // Debug messages and warnings rank below CE_Failure and do not count. Later errors are
        // dropped, as they are often mere consequences of the first.
        if (type < CE_Failure || self->failed_)
            return;
        self->failed_ = true;
        self->message_ = message ? message : "";
    }

    // Kept apart from the text, since an error may come with an empty message.
    bool failed_ = false;
    std::string message_;
};

struct dataset_closer {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

}  // namespace

void check_read_back(IFeatureClass* output, long long written)
{
    IDatasetPtr dataset{output};
    const std::wstring name = dataset->Name();
    const std::string container = com::utf8_from_wide(dataset->Workspace()->PathName());
    FirstGdalError errors;
    std::unique_ptr<GDALDataset, dataset_closer> opened(
        GDALDataset::Open(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    OGRLayer* layer = opened ? opened->GetLayerByName(com::utf8_from_wide(name).c_str()) : nullptr;
    long long read = 0;
    if (layer) {
        layer->ResetReading();
        // GetNextFeature() returns null at the end and after an error alike, so the errors are
        // checked before the count is trusted.
        while (OGRFeatureUniquePtr feature{layer->GetNextFeature()})
            ++read;
    }
    if (errors.failed() || !layer) {
        const std::wstring cause = com::wide_from_utf8(errors.message()).value_or(L"");
        throw velkor::exception(format_string(res::str::extract_output_unreadable, {name.c_str(), cause.c_str()}));
    }
    // Catches loss that GDAL did not report: 500 written and 480 read back throws, with both
    // numbers in the message.
    if (read != written) {
        const std::wstring read_text = std::to_wstring(read);
        const std::wstring written_text = std::to_wstring(written);
        throw velkor::exception(format_string(res::str::extract_output_count_differs,
                                              {name.c_str(), read_text.c_str(), written_text.c_str()}));
    }
}

std::wstring container_read_failure(const std::wstring& path)
{
    FirstGdalError errors;
    std::unique_ptr<GDALDataset, dataset_closer> opened(GDALDataset::Open(
        com::utf8_from_wide(path).c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    for (int i = 0; opened && i < opened->GetLayerCount(); ++i)
        if (OGRLayer* layer = opened->GetLayer(i))
            layer->GetLayerDefn();
    if (!errors.failed() && opened)
        return {};
    return com::wide_from_utf8(errors.message()).value_or(L"");
}

}  // namespace velkor
