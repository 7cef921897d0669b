#pragma once
// The page count of a PDF file as pdfinfo (poppler-utils) reads it; -1 when
// it cannot be read. A page as pdftoppm draws it, its text as pdftotext reads it.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <filesystem>
#include <string>

namespace velkor::test {

inline int pdf_page_count(const std::filesystem::path& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return -1;
    const auto match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Page n (1-based) of a PDF file drawn at `dpi`; a null image when it cannot be drawn.
inline QImage pdf_page_picture(const std::filesystem::path& pdf, int page, int dpi)
{
    const std::filesystem::path stem = pdf.parent_path() / (pdf.stem().string() + "-page");
    QProcess draw;
    draw.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QString::number(dpi),
                QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                QString::fromStdString(pdf.string()), QString::fromStdString(stem.string())});
    if (!draw.waitForFinished(60000) || draw.exitCode() != 0)
        return {};
    return QImage(QString::fromStdString(stem.string() + ".png"));
}

// The text pdftotext reads from a PDF file; "" when it cannot run.
inline std::string pdf_text(const std::filesystem::path& pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return {};
    return reader.readAllStandardOutput().toStdString();
}

}  // namespace velkor::test
