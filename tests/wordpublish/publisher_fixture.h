#pragma once
// What a publish test needs: its own temporary folder as $TMPDIR and
// documents folder as the desktop's, stand-ins
// for the desktop's xdg-open and xdg-email first on $PATH that record their
// arguments and end with a chosen status, and the publisher made through
// the library's export as the report engine makes it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/com/class_factory.h"
#include "platform/xml/dom_document.h"
#include "report/lx_export.h"
#include "tests/support/temp_dir.h"

namespace quillfen_test {

inline const IID iid_class_factory = com::guid_literal("{00000001-0000-0000-C000-000000000046}");

// Sets an environment variable for the object's lifetime.
class environment_value {
public:
    environment_value(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~environment_value()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    environment_value(const environment_value&) = delete;
    environment_value& operator=(const environment_value&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The folders, the helpers and the publisher of one test.
class publisher_environment {
public:
    publisher_environment()
    {
        std::filesystem::create_directories(temp_);
        std::filesystem::create_directories(bin_);
        // The desktop's documents folder, where published documents go.
        std::filesystem::create_directories(work_ / "xdg-config");
        std::ofstream(work_ / "xdg-config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << documents_.string() << "\"\n";
        // The desktop names a program for every type unless a test says otherwise.
        const auto mime = bin_ / "xdg-mime";
        std::ofstream(mime) << "#!/bin/sh\necho office.desktop\n";
        std::filesystem::permissions(mime, std::filesystem::perms::owner_all);
    }

    // The library as the report engine loads it: dlopen and DllGetClassObject.
    static ILxExportPtr make_publisher()
    {
        void* library = ::dlopen(QUILLFEN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        using get_class_object = HRESULT (*)(const CLSID&, const IID&, void**);
        auto get = reinterpret_cast<get_class_object>(::dlsym(library, "DllGetClassObject"));
        void* object = nullptr;
        if (!get || get(quillfen::CLSID_LxToWord, iid_class_factory, &object) != S_OK)
            return nullptr;
        IClassFactoryPtr factory = IClassFactoryPtr::attach(static_cast<IClassFactory*>(object));
        return ILxExportPtr(factory->CreateInstance(nullptr));
    }

    // A stand-in for a desktop helper that writes its arguments, one a line,
    // to "<name>.args" and exits with `status`.
    std::filesystem::path helper(const std::string& name, int status)
    {
        const auto script = bin_ / name;
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (work_ / (name + ".args")).string()
                              << "'\nexit " << status << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    }

    // The arguments the helper was given; empty when it never ran.
    std::vector<std::string> helper_arguments(const std::string& name) const
    {
        std::vector<std::string> lines;
        std::ifstream in(work_ / (name + ".args"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // A map frame picture as the report engine leaves it: a BMP "vlk" file.
    std::filesystem::path map_picture(const std::filesystem::path& folder, const std::string& name = "vlk1A2B.tmp")
    {
        const auto path = folder / name;
        QImage image(60, 40, QImage::Format_RGB888);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
        return path;
    }

    static IXMLDOMDocumentPtr dom(const std::string& text)
    {
        auto document = std::make_unique<xml::Document>();
        EXPECT_TRUE(document->load_text(text)) << text;
        return xml::make_dom_document(std::move(document));
    }

    // What is left in a folder, by name.
    static std::vector<std::string> names_in(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    velkor::test::TempDir work_;
    const std::filesystem::path temp_ = work_ / "temp";
    const std::filesystem::path bin_ = work_ / "bin";
    const std::filesystem::path documents_ = work_ / "documents";
    environment_value tmpdir_{"TMPDIR", temp_.string()};
    environment_value config_{"XDG_CONFIG_HOME", (work_ / "xdg-config").string()};
    environment_value path_{"PATH",
                            bin_.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
};

class PublisherFixture : public ::testing::Test, public publisher_environment {};

}  // namespace quillfen_test
