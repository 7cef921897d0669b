#pragma once
// The process's number locale switched to one that writes "," as decimal
// point, for the tests of the locale-free number texts; put back when the
// object goes. scripts/setup generates the locale; a test asserts active()
// so that a machine without it fails instead of passing without a switch.
#include <clocale>
#include <string>

namespace velkor::test {

class CommaDecimalLocale {
public:
    CommaDecimalLocale()
    {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = previous ? previous : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                active_ = *std::localeconv()->decimal_point == ',';
                if (active_)
                    return;
            }
        std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

}  // namespace velkor::test
