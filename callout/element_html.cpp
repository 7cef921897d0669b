#include "callout/element_html.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

namespace velkor {
namespace {

// The 16 by 16 pin and close pictures of the preview's header.
QImage header_picture(bool pin)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (pin) {
        painter.setPen(QPen(QColor(90, 90, 90), 1.5));
        painter.drawLine(QPointF(8, 8), QPointF(8, 15));
        painter.setBrush(QColor(200, 30, 30));
        painter.drawEllipse(QPointF(8, 5), 4, 4);
    } else {
        painter.setPen(QPen(QColor(60, 60, 60), 2));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    return image;
}

}  // namespace

class CElementHTMLite::Document final : public QTextDocument {
public:
    explicit Document(CElementHTMLite& owner) : owner_(owner) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        const std::wstring address = name.toString().toStdWString();
        if (type == QTextDocument::ImageResource) {
            if (address == L"res:fix.png")
                return header_picture(true);
            if (address == L"res:close.png")
                return header_picture(false);
            if (const auto found = owner_.resources_.find(address); found != owner_.resources_.end()) {
                const auto& bytes = found->second;
                return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
            }
        }
        // Nothing else is fetched: no files, no network, no style sheets.
        if (std::find(owner_.refused_.begin(), owner_.refused_.end(), address) == owner_.refused_.end())
            owner_.refused_.push_back(address);
        return QVariant();
    }

private:
    CElementHTMLite& owner_;
};

CElementHTMLite::CElementHTMLite() : document_(std::make_unique<Document>(*this))
{
    document_->setDocumentMargin(0);
}

CElementHTMLite::~CElementHTMLite() = default;

bool CElementHTMLite::LoadHtml(const std::wstring& text)
{
    document_->setHtml(QString::fromStdWString(text));
    loaded_ = true;
    return true;
}

void CElementHTMLite::Layout(int width, int height)
{
    document_->setTextWidth(width);
    document_->setPageSize(QSizeF(width, height > 0 ? height : document_->size().height()));
}

QSize CElementHTMLite::MeasureContent()
{
    document_->setTextWidth(-1);
    const double width = std::ceil(document_->idealWidth());
    document_->setTextWidth(width);
    return QSize(static_cast<int>(width), static_cast<int>(std::ceil(document_->size().height())));
}

void CElementHTMLite::Render(QPainter& painter, const QRect& rect) const
{
    painter.save();
    painter.translate(rect.topLeft());
    const QRectF clip(0, 0, rect.width(), rect.height());
    painter.setClipRect(clip, Qt::IntersectClip);
    document_->drawContents(&painter, clip);
    painter.restore();
}

std::wstring CElementHTMLite::link_at(int x, int y) const
{
    return document_->documentLayout()->anchorAt(QPointF(x, y)).toStdWString();
}

bool CElementHTMLite::ProcessMouseEvent(int command, int x, int y, int buttons)
{
    const std::wstring link = link_at(x, y);
    if (command == html_mouse_move) {
        if (listener_)
            listener_->on_hover(link.empty() ? html_cursor_arrow : html_cursor_hand);
        return !link.empty();
    }
    if (link.empty())
        return false;
    if (command == html_mouse_up && (buttons & html_main_button) && listener_)
        listener_->on_link(link, this);
    return true;
}

void CElementHTMLite::hide_first_image(const std::wstring& source)
{
    const QString wanted = QString::fromStdWString(source);
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat() || format.toImageFormat().name() != wanted)
                continue;
            QTextImageFormat hidden = format.toImageFormat();
            hidden.setWidth(0);
            hidden.setHeight(0);
            QTextCursor cursor(document_.get());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(hidden);
            return;
        }
    }
}

std::wstring CElementHTMLite::plain_text() const
{
    return document_->toPlainText().toStdWString();
}

}  // namespace velkor
