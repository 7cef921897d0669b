/*
 * Lays out, measures and paints a callout's HTML with a QTextDocument. QtHtmlBody drives a
 * Document, which is called back through loadResource for what the HTML refers to: it tries the
 * two built-in pictures, then the caller's picture map, then the loader. Addresses that resolve to
 * nothing are gathered once each in the caller's refused list. The map and the list are held by
 * reference, so both must outlive the body.
 */
#include "callout/draw/html_document.h"

#include "callout/draw/picture_reader.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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
    // A new QImage holds uninitialised pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (pin) {
        painter.setPen(QPen(QColor(90, 90, 90), 1.5));
        painter.drawLine(QPointF(8, 8), QPointF(8, 15));
        // The head is drawn after the needle: centred at (8, 5) with radius 4 it reaches y = 9 and
        // covers the needle's top at y = 8.
        painter.setBrush(QColor(200, 30, 30));
        painter.drawEllipse(QPointF(8, 5), 4, 4);
    } else {
        painter.setPen(QPen(QColor(60, 60, 60), 2));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    return image;
}

class Document final : public QTextDocument {
public:
    Document(HtmlResources& resources, std::vector<std::wstring>& refused, PictureLoader loader)
        : resources_(resources), refused_(refused), loader_(std::move(loader))
    {
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        const std::wstring address = name.toString().toStdWString();
        if (type == QTextDocument::ImageResource) {
            if (address == L"res:fix.png")
                return header_picture(true);
            if (address == L"res:close.png")
                return header_picture(false);
            auto found = resources_.find(address);
            // Loaded bytes are kept in the caller's map, so the next request for the address is
            // answered from there. An empty result is not stored, and the address goes on to the
            // refused list.
            if (found == resources_.end() && loader_)
                if (std::vector<std::uint8_t> loaded = loader_(address); !loaded.empty())
                    found = resources_.emplace(address, std::move(loaded)).first;
            if (found != resources_.end())
                return read_picture(found->second);
        }
        // Nothing else is fetched: no files, no network, no style sheets.
        if (std::find(refused_.begin(), refused_.end(), address) == refused_.end())
            refused_.push_back(address);
        return QVariant();
    }

private:
    HtmlResources& resources_;
    std::vector<std::wstring>& refused_;
    PictureLoader loader_;
};

class QtHtmlBody final : public HtmlBody {
public:
    QtHtmlBody(HtmlResources& resources, std::vector<std::wstring>& refused, PictureLoader loader)
        : document_(resources, refused, std::move(loader))
    {
        document_.setDocumentMargin(0);
    }

    void set_html(const std::wstring& text) override
    {
        document_.setHtml(QString::fromStdWString(text));
        drop_blank_links();
    }

    void layout(int width, int height) override
    {
        // Setting the width first wraps the text to it, so size() then gives the height it needs.
        // A height of 0 or less uses that: layout(200, 0) on text 340 high makes a 200 by 340
        // page.
        document_.setTextWidth(width);
        document_.setPageSize(QSizeF(width, height > 0 ? height : document_.size().height()));
    }

    QSize measure_content() override
    {
        // A width of -1 lifts the wrapping limit, so idealWidth() is that of the unwrapped text.
        // It is rounded up, 120.3 to 121, so that the widest line still fits. The document keeps
        // this width until layout() sets another.
        document_.setTextWidth(-1);
        const double width = std::ceil(document_.idealWidth());
        document_.setTextWidth(width);
        return QSize(static_cast<int>(width), static_cast<int>(std::ceil(document_.size().height())));
    }

    void render(QPainter& painter, const QRect& rect) const override
    {
        painter.save();
        // Moves the origin to the rectangle's corner, so that clip and contents are both given
        // from (0, 0).
        painter.translate(rect.topLeft());
        const QRectF clip(0, 0, rect.width(), rect.height());
        painter.setClipRect(clip, Qt::IntersectClip);
        document_.drawContents(&painter, clip);
        painter.restore();
    }

    std::wstring link_at(int x, int y) const override
    {
        return document_.documentLayout()->anchorAt(QPointF(x, y)).toStdWString();
    }

    void hide_first_image(const std::wstring& source) override
    {
        const QString wanted = QString::fromStdWString(source);
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                if (!format.isImageFormat() || format.toImageFormat().name() != wanted)
                    continue;
                QTextImageFormat hidden = format.toImageFormat();
                // The picture stays in the text at no size, so the positions of what follows do
                // not shift.
                hidden.setWidth(0);
                hidden.setHeight(0);
                QTextCursor cursor(&document_);
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.setCharFormat(hidden);
                return;
            }
        }
    }

    std::wstring plain_text() const override { return document_.toPlainText().toStdWString(); }

private:
    // The blanks beside a link's picture (the header's links hold them) would
    // draw as an underlined dash of the link's colour: they go.
    void drop_blank_links()
    {
        std::vector<std::pair<int, int>> blanks;
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // trimmed() also strips no-break spaces, so a link holding just one of those
                // counts as blank.
                if (fragment.charFormat().isAnchor() && !fragment.charFormat().isImageFormat() &&
                    fragment.text().trimmed().isEmpty())
                    blanks.emplace_back(fragment.position(), fragment.length());
            }
        }
        // Removal goes from the back so that earlier positions stay true: with blanks at 3 and 10,
        // taking out the one at 10 leaves the other at 3. They are gathered first because removing
        // text would upset the walk over the blocks.
        for (auto blank = blanks.rbegin(); blank != blanks.rend(); ++blank) {
            QTextCursor cursor(&document_);
            cursor.setPosition(blank->first);
            cursor.setPosition(blank->first + blank->second, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }

    // drawContents and the layout are not const in Qt's API.
    mutable Document document_;
};

}  // namespace

std::unique_ptr<HtmlBody> new_html_document(HtmlResources& resources, std::vector<std::wstring>& refused,
                                            PictureLoader loader)
{
    return std::make_unique<QtHtmlBody>(resources, refused, std::move(loader));
}

}  // namespace velkor
