#pragma once
// The page count of a PDF file as pdfinfo (poppler-utils) reads it; -1 when
// it cannot be read.
#include <QProcess>
#include <QRegularExpression>

#include <filesystem>

namespace velkor::test {

inline int pdf_page_count(const std::filesystem::path& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return -1;
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace velkor::test
