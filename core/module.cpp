// libVelkorPro.so needs at least one translation unit of its own.
namespace velkor {
const char* library_name()
{
    return "VelkorPro";
}
}  // namespace velkor
