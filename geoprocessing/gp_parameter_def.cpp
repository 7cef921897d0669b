/*
 * Implements what tool parameters have in common: building the parameter object, checking its
 * value and reading it for the tool. A definition holds no value itself; its index picks both the
 * parameter in vp.values and the message in vp.messages, so it must be registered with a list
 * before it is used. validate runs the checks in order and turns exceptions into message text,
 * while the getters let them through to the caller. Subclasses supply the data type and override
 * the other hooks as needed; the base versions of those add nothing.
 */
#include "geoprocessing/gp_parameter_def.h"

#include <exception>

#include "core/exception.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "geoprocessing/gp_messages.h"
#include "platform/com/com_error.h"
#include "res/string_ids.h"

namespace gputils {
namespace {

// Ends the check of one parameter and keeps its message as it is.
struct no_change_message_exception {};

}  // namespace

GpParameterDef::GpParameterDef(std::wstring name, std::wstring display_name, esriGPParameterType type,
                               esriGPParameterDirection direction)
    : name_(std::move(name)), display_name_(std::move(display_name)), type_(type), direction_(direction)
{
}

GpParameterDef::~GpParameterDef() = default;

// The create_ hooks and control_clsid run on each call, so a subclass can answer from its current
// state. Apart from the data type, a part is set only when there is one: a null from a hook or an
// empty category leaves the new parameter's own setting alone.
IGPParameterPtr GpParameterDef::make_parameter()
{
    IGPParameterEditPtr parameter = gp::new_parameter();
    parameter->putref_DataType(create_data_type());
    parameter->put_Name(name_);
    parameter->put_DisplayName(display_name_);
    parameter->put_Direction(direction_);
    parameter->put_ParameterType(type_);
    if (!category_.empty())
        parameter->put_Category(category_);
    if (IUIDPtr control = control_clsid())
        parameter->putref_ControlCLSID(control);
    if (IGPDomainPtr domain = create_domain())
        parameter->putref_Domain(domain);
    if (!dependencies_.empty())
        parameter->put_Dependencies(dependencies_);
    if (IGPValuePtr value = create_default_value())
        parameter->putref_Value(value);
    return parameter;
}

void GpParameterDef::validate_value(GpFunctionValidationParameters&, IGPMessage*) {}

IGPDataTypePtr GpParameterDef::member_data_type()
{
    return nullptr;
}

IUIDPtr GpParameterDef::control_clsid()
{
    return nullptr;
}

IGPDomainPtr GpParameterDef::create_domain()
{
    return nullptr;
}

// Serves twice: as the value a new parameter starts with, and as the fallback get_value returns
// when an optional parameter has no value object.
IGPValuePtr GpParameterDef::create_default_value()
{
    return nullptr;
}

bool GpParameterDef::skip_type_check()
{
    return false;
}

// The order is pre-validation action, empty test, domain check, validate_value, post-validation
// action. An error in one step skips the rest up to the post-validation action, which runs in any
// case, also after an error or for an empty value. Derived parameters are not checked and run
// neither action.
void GpParameterDef::validate(GpFunctionValidationParameters& vp)
{
    if (type_ == esriGPParameterTypeDerived)
        return;
    IGPMessagePtr own = vp.messages->GetMessage(index_);
    try {
        IGPParameterPtr parameter = get_parameter(vp);
        if (!parameter)
            throw velkor::exception(velkor::load_string(res::str::invalid_parameter));
        // The action runs before the value is unpacked, so a value it sets or clears is the one
        // checked below. It can also reject the parameter by writing an error into this message,
        // which ends the check.
        if (pre_validation_) {
            pre_validation_->run(vp);
            if (own->IsError())
                throw no_change_message_exception();
        }
        IGPValuePtr value = vp.utilities->UnpackGPValue(parameter);
        // An empty optional value leaves here as well, without an error, so validate_value can
        // count on a value that is not empty.
        if (!value || value->IsEmpty()) {
            if (type_ == esriGPParameterTypeRequired)
                write_message(own, esriGPMessageTypeError, 1,
                              velkor::format_string_1(res::str::value_required, display_name_));
            throw no_change_message_exception();
        }
        if (!skip_type_check())
            if (parameter->Domain()) {
                IGPDataTypePtr type = parameter->DataType();
                if (!type)
                    throw velkor::exception(velkor::load_string(res::str::invalid_data_type));
                merge_message(own, vp.utilities->InternalValidate(parameter, vp.updating, vp.final_validation,
                                                                   vp.environment));
                if (own->IsError())
                    throw no_change_message_exception();
            }
        validate_value(vp, own);
    } catch (const no_change_message_exception&) {
        // The message already holds the value's error.
    } catch (...) {
        // write_failure rethrows the current exception to learn its type, so it may be called only
        // from inside a handler.
        write_failure(own);
    }
    if (post_validation_) {
        try {
            post_validation_->run(vp);
        } catch (...) {
            write_failure(own);
        }
    }
}

// Writes the exception in flight into the message.
void GpParameterDef::write_failure(IGPMessage* message)
{
    try {
        // Without an exception in flight this would end the program through std::terminate. The
        // cancel handler stands before the one for velkor::exception, so that a cancelled check is
        // reported as an abort and not as an ordinary error.
        throw;
    } catch (const _com_error& error) {
        write_message(message, esriGPMessageTypeError, error.Error(), com_error_text(error));
    } catch (const velkor::OperationCancelledException&) {
        write_message(message, esriGPMessageTypeAbort, E_ABORT, velkor::load_string(res::str::validation_cancelled));
    } catch (const velkor::exception& error) {
        write_message(message, esriGPMessageTypeError, 1, error.message());
    } catch (const std::exception& error) {
        write_message(message, esriGPMessageTypeError, 1, utils::from_utf8(error.what()));
    } catch (...) {
        write_message(message, esriGPMessageTypeError, 1,
                      velkor::format_string_1(res::str::internal_validation_error, display_name_));
    }
}

// A parameter that cannot be found counts as having no value: a required one throws, an optional
// one gives the default. That default is null in the base class, so callers must still test the
// result.
IGPValuePtr GpParameterDef::get_value(GpFunctionValidationParameters& vp)
{
    IGPParameterPtr parameter = get_parameter(vp);
    IGPValuePtr value = parameter ? vp.utilities->UnpackGPValue(parameter) : nullptr;
    if (type_ == esriGPParameterTypeRequired && (!value || value->IsEmpty()))
        throw velkor::exception(velkor::format_string_1(res::str::value_required, display_name_));
    return value ? value : create_default_value();
}

void GpParameterDef::set_value(GpFunctionValidationParameters& vp, IGPValue* value)
{
    if (IGPParameterPtr parameter = get_parameter(vp))
        vp.utilities->PackGPValue(value, parameter);
}

bool GpParameterDef::has_value(GpFunctionValidationParameters& vp)
{
    IGPParameterPtr parameter = get_parameter(vp);
    IGPValuePtr value = parameter ? vp.utilities->UnpackGPValue(parameter) : nullptr;
    return value && !value->IsEmpty();
}

void GpParameterDef::clear_value(GpFunctionValidationParameters& vp)
{
    IGPParameterPtr parameter = get_parameter(vp);
    if (IGPValuePtr value = parameter ? vp.utilities->UnpackGPValue(parameter) : nullptr)
        value->Empty();
}

IGPParameterPtr GpParameterDef::get_parameter(GpFunctionValidationParameters& vp)
{
    // The index is -1 until registration, and the array may be shorter than the tool's list: with
    // 3 elements, only indexes 0 to 2 reach Element. Callers take null as "no parameter".
    if (!vp.values || index_ < 0 || index_ >= vp.values->Count())
        return nullptr;
    return IGPParameterPtr(vp.values->Element(index_));
}

void GpParameterDef::set_enabled(GpFunctionValidationParameters& vp, bool enabled)
{
    if (IGPParameterEditPtr parameter = get_parameter(vp))
        parameter->put_Enabled(enabled);
}

IGPMessagePtr GpParameterDef::message(GpFunctionValidationParameters& vp)
{
    if (!vp.messages || index_ < 0 || index_ >= vp.messages->Count())
        return nullptr;
    return vp.messages->GetMessage(index_);
}

bool GpParameterDef::is_message_ok(GpFunctionValidationParameters& vp)
{
    IGPMessagePtr own = message(vp);
    // A warning still counts as good, but a missing message does not, so false alone does not
    // prove that an error was found.
    return own && !own->IsError();
}

void GpParameterDef::set_error(GpFunctionValidationParameters& vp, const std::wstring& text, HRESULT code)
{
    if (IGPMessagePtr own = message(vp))
        set_error(own, text, code);
}

void GpParameterDef::set_warning(GpFunctionValidationParameters& vp, const std::wstring& text)
{
    if (IGPMessagePtr own = message(vp))
        set_warning(own, text);
}

void GpParameterDef::clear_message(GpFunctionValidationParameters& vp)
{
    // Replaces whatever the message held, errors included; is_message_ok is true afterwards.
    if (IGPMessagePtr own = message(vp))
        write_message(own, esriGPMessageTypeInformative, 0, {});
}

void GpParameterDef::set_error(IGPMessage* message, const std::wstring& text, HRESULT code)
{
    // Unlike set_warning, this writes over any earlier message, so the last error is the one that
    // stays.
    write_message(message, esriGPMessageTypeError, code, display_name_ + L": " + text);
}

void GpParameterDef::set_warning(IGPMessage* message, const std::wstring& text)
{
    // The comparison relies on the message types rising with severity. A second warning does not
    // replace the first, and an error is not weakened to a warning.
    if (message->Type() < esriGPMessageTypeWarning)
        write_message(message, esriGPMessageTypeWarning, 0, display_name_ + L": " + text);
}

ITablePtr GpParameterDef::get_table(GpFunctionValidationParameters& vp)
{
    IGPValuePtr value = get_value(vp);
    if (!value || value->IsEmpty())
        return nullptr;
    // The value's text is tried first as the name of a dataset; only when that opens nothing is
    // the value itself decoded as a table view. The result may still be null, so callers test it.
    if (ITablePtr table = vp.utilities->OpenTableFromString(value->GetAsText()))
        return table;
    return vp.utilities->DecodeTableView(value);
}

IFeatureClassPtr GpParameterDef::get_feature_class(GpFunctionValidationParameters& vp)
{
    IGPValuePtr value = get_value(vp);
    if (!value || value->IsEmpty())
        return nullptr;
    // Same order as in get_table: by name first, then as a feature layer.
    if (IFeatureClassPtr feature_class = vp.utilities->OpenFeatureClassFromString(value->GetAsText()))
        return feature_class;
    return vp.utilities->DecodeFeatureLayer(value);
}

// Takes ownership and drops any earlier action; null removes it. A GpParameterMemFunAction keeps a
// plain pointer to its tool, so the tool must outlive the action's last run.
void GpParameterDef::set_pre_validation_action(std::unique_ptr<GpParameterValidateActionBase> action)
{
    pre_validation_ = std::move(action);
}

void GpParameterDef::set_post_validation_action(std::unique_ptr<GpParameterValidateActionBase> action)
{
    post_validation_ = std::move(action);
}

void GpParameterDef::registered(const GpParameterList* owner, int index)
{
    owner_ = owner;
    index_ = index;
}

}  // namespace gputils
