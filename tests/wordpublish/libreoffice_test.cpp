// The published documents of the sample templates opened by a real word
// processor: LibreOffice converts them to PDF in one run; each PDF has the
// report's page count, and the texts of the text boxes are read back in
// reading order, page by page.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/com/text_encoding.h"
#include "report/lx_script_host.h"
#include "tests/report/report_fixture.h"
#include "tests/wordpublish/publisher_fixture.h"
#include "wordpublish/rendered_report_reader.h"

namespace {

using namespace quillfen_test;

struct PlacedText {
    double top, left;
    std::string text;
};

struct Published {
    std::string name;
    int pages;
    std::filesystem::path document;
    std::vector<std::vector<PlacedText>> texts;  // per page, in reading order
};

std::string run(const QString& program, const QStringList& arguments, int timeout_ms = 60000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeout_ms) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().toStdString();
}

int pdf_page_count(const std::filesystem::path& pdf)
{
    const std::string info = run("pdfinfo", {QString::fromStdString(pdf.string())});
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::vector<std::string> page_lines(const std::filesystem::path& pdf, int page)
{
    const QString n = QString::number(page);
    std::istringstream text(run("pdftotext", {"-layout", "-f", n, "-l", n, QString::fromStdString(pdf.string()), "-"}));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// Top to bottom, then left to right: texts whose tops lie within a few
// points of each other share a row.
void sort_reading_order(std::vector<PlacedText>& texts)
{
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedText& a, const PlacedText& b) {
        if (std::abs(a.top - b.top) > 4)
            return a.top < b.top;
        return a.left < b.left;
    });
}

class LibreOfficeTest : public report_test::ReportFixture, public publisher_environment {
protected:
    ~LibreOfficeTest() override { CLxScriptHost::Close(); }

    // Lays the template out for the layers' features, keeps the texts to
    // look for, and publishes it as the viewer does.
    void publish(const std::string& name, const std::vector<std::size_t>& layers)
    {
        hand_in(layers);
        auto& report = open(report_test::data_folder() / (name + ".xml"));
        auto rendered = report.Layout().WriteRenderedReport(report);
        ASSERT_TRUE(rendered);

        Published published{name, report.PageCount(), {}, {}};
        for (const auto& page : quillfen::read_rendered_report(*rendered).pages) {
            std::vector<PlacedText> texts;
            for (const auto& shape : page.shapes)
                if (const auto* box = std::get_if<quillfen::TextBox>(&shape)) {
                    std::string text = com::utf8_from_wide(box->text);
                    text.erase(0, text.find_first_not_of(' '));
                    text.erase(text.find_last_not_of(' ') + 1);
                    if (!text.empty())
                        texts.push_back({box->frame.top, box->frame.left, text});
                }
            sort_reading_order(texts);
            published.texts.push_back(texts);
        }

        ILxExportPtr publisher = make_publisher();
        ASSERT_TRUE(publisher);
        auto document = xml::make_dom_document(std::move(rendered));
        ASSERT_EQ(publisher->Publish(document, VARIANT_FALSE), S_OK) << name;
        const auto opened = helper_arguments("xdg-open");
        ASSERT_EQ(opened.size(), 1u);
        // under the sample's name, so that the PDFs tell which is which
        published.document = work_ / "docx" / (published.name + ".docx");
        std::filesystem::create_directories(published.document.parent_path());
        std::filesystem::rename(opened[0], published.document);
        published_.push_back(published);
    }

    std::vector<Published> published_;
};

TEST_F(LibreOfficeTest, SampleReportsOpenWithTheirPagesAndTexts)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) {
        std::cerr << "\n*** soffice is NOT installed: the published documents were NOT checked in LibreOffice. "
                     "Run scripts/setup. ***\n\n";
        GTEST_SKIP() << "soffice is not installed";
    }
    helper("xdg-open", 0);
    publish("feature_list", {0, 1, 2});
    publish("feature_sheet", {0, 1});
    publish("summary_by_layer", {0, 1, 2});
    ASSERT_EQ(published_.size(), 3u);
    // the feature sheet runs over several pages
    EXPECT_GT(published_[1].pages, 1);
    // every map picture the engine made went with the publishing
    EXPECT_EQ(names_in(temp_), std::vector<std::string>{});

    const auto pdfs = work_ / "pdf";
    QStringList arguments{"--headless",
                          "--norestore",
                          QString::fromStdString("-env:UserInstallation=file://" + (work_ / "profile").string()),
                          "--convert-to",
                          "pdf",
                          "--outdir",
                          QString::fromStdString(pdfs.string())};
    for (const auto& p : published_)
        arguments << QString::fromStdString(p.document.string());
    QProcess office;
    office.start(soffice, arguments);
    ASSERT_TRUE(office.waitForFinished(600000)) << "LibreOffice did not finish";
    ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();

    for (const auto& p : published_) {
        const auto pdf = pdfs / (p.name + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf)) << p.name;
        EXPECT_EQ(pdf_page_count(pdf), p.pages) << p.name;
        // kept for review beside the other pictures
        std::filesystem::create_directories(VELKOR_SCREENSHOTS);
        run("pdftoppm",
            {"-png", "-r", "60", "-f", "1", "-l", "1", QString::fromStdString(pdf.string()),
             QString::fromStdString((std::filesystem::path(VELKOR_SCREENSHOTS) / p.name).string())});

        for (std::size_t page = 0; page < p.texts.size(); ++page) {
            const auto lines = page_lines(pdf, static_cast<int>(page) + 1);
            std::size_t line = 0, column = 0;
            for (const auto& item : p.texts[page]) {
                // the next occurrence at or after the previous text's end
                bool found = false;
                for (std::size_t l = line; l < lines.size() && !found; ++l) {
                    const auto at = lines[l].find(item.text, l == line ? column : 0);
                    if (at != std::string::npos) {
                        line = l;
                        column = at + item.text.size();
                        found = true;
                    }
                }
                EXPECT_TRUE(found) << p.name << " page " << page + 1 << ": \"" << item.text
                                   << "\" is missing or out of order";
            }
        }
    }
}

}  // namespace
