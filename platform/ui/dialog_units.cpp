#include "platform/ui/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace ui {

QFont dialog_font(const std::wstring& face, int points)
{
    // The templates' Windows faces are not installed here; DejaVu Sans is
    // (scripts/setup), and a monospace face keeps its kind.
    const QString wanted = QString::fromStdWString(face);
    QFont font(wanted.contains(QStringLiteral("Courier"), Qt::CaseInsensitive) ? QStringLiteral("DejaVu Sans Mono")
                                                                               : QStringLiteral("DejaVu Sans"));
    font.setPixelSize((points * 96 + 36) / 72);
    return font;
}

base_units base_units_of(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, metrics.height()};
}

}  // namespace ui
