/*
 * Gives each thread its own GEOS handle and turns GEOS failures into raised errors. The first
 * geos_context call of a thread builds its ThreadContext and caches the handle; the thread's exit
 * frees it. GEOS passes error text to a callback that stores it in that object, and
 * raise_geos_failure, called after the failed operation on the same thread, moves the text into
 * the error.
 */
#include "platform/geometry/geos_context.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/geometry_error.h"

namespace geometry {

namespace {

// The handle of the thread's context as a plain thread-local value: reading it
// costs no guard check, and each geometry call asks for it several times.
thread_local GEOSContextHandle_t current_handle = nullptr;

// One per thread: the handle and the last error message GEOS reported on it.
class ThreadContext {
public:
    ThreadContext() : handle_(GEOS_init_r())
    {
        // GEOS keeps this address and passes it back to on_error, so the object must stay where it
        // is; a copy would also finish the same handle twice.
        GEOSContext_setErrorMessageHandler_r(handle_, &ThreadContext::on_error, this);
    }
    ~ThreadContext()
    {
        current_handle = nullptr;
        GEOS_finish_r(handle_);
    }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;

    GEOSContextHandle_t handle() const { return handle_; }
    // Empties the stored message, so that it cannot be reported again with a later failure.
    std::string take_message() { return std::exchange(message_, {}); }

private:
    static void on_error(const char* message, void* self)
    {
        static_cast<ThreadContext*>(self)->message_ = message ? message : "";
    }

    GEOSContextHandle_t handle_;
    std::string message_;
};

ThreadContext& thread_context()
{
    thread_local ThreadContext context;
    return context;
}

}  // namespace

GEOSContextHandle_t geos_context()
{
    if (GEOSContextHandle_t handle = current_handle)
        return handle;
    return current_handle = thread_context().handle();
}

void raise_geos_failure(const char* operation)
{
    // A cancelled operation also comes back as a failed result, so this test comes first. The
    // message is taken and dropped here to keep it out of the next failure's text.
    if (cancel_seen()) {
        thread_context().take_message();
        raise(E_ABORT, L"The geometry operation " + widen(operation) + L" was cancelled.");
    }
    std::wstring text = L"The geometry operation " + widen(operation) + L" failed";
    const std::string message = thread_context().take_message();
    if (!message.empty())
        text += L": " + widen(message.c_str());
    raise(E_FAIL, text + L".");
}

GeosGeometryPtr checked(GEOSGeometry* result, const char* operation)
{
    if (!result)
        raise_geos_failure(operation);
    return GeosGeometryPtr(result);
}

// The deleters use the context of the thread that destroys the object, which may differ from the
// one that made it.
void GeosGeometryDeleter::operator()(GEOSGeom_t* geometry) const noexcept
{
    if (geometry)
        GEOSGeom_destroy_r(geos_context(), geometry);
}

void GeosPreparedDeleter::operator()(const GEOSPrepGeom_t* prepared) const noexcept
{
    if (prepared)
        GEOSPreparedGeom_destroy_r(geos_context(), prepared);
}

void GeosTreeDeleter::operator()(GEOSSTRtree_t* tree) const noexcept
{
    if (tree)
        GEOSSTRtree_destroy_r(geos_context(), tree);
}

}  // namespace geometry
