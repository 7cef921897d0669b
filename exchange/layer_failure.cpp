#include "exchange/layer_failure.h"

#include <exception>

#include "core/exception.h"
#include "core/resource_text.h"
#include "core/value_text.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "res/string_ids.h"

namespace velkor {

std::wstring layer_failure_text(const std::function<void()>& step)
{
    try {
        step();
        return {};
    } catch (const OperationCancelledException&) {
        throw;
    } catch (const velkor::exception& error) {
        return error.message();
    } catch (const std::exception& error) {
        return com::wide_from_utf8(error.what()).value_or(L"");
    } catch (const _com_error& error) {
        return load_string(res::str::extract_com_error) + L"\n" + utils::com_error_text(error);
    } catch (...) {
        return load_string(res::str::extract_unknown_exception);
    }
}

}  // namespace velkor
