/*
 * Puts the callout's drawing interface on Qt: apart from the screen's resolution, calls are passed
 * on to the HTML document, the picture reader or the balloon painter, and a C function hands out
 * one shared object.
 */
#include <QGuiApplication>
#include <QScreen>

#include "callout/callout_drawing.h"
#include "callout/draw/balloon_painter.h"
#include "callout/draw/html_document.h"
#include "callout/draw/picture_reader.h"

namespace velkor {
namespace {

class QtCalloutDrawing final : public CalloutDrawing {
public:
    std::unique_ptr<HtmlBody> new_body(HtmlResources& resources, std::vector<std::wstring>& refused,
                                       PictureLoader loader) override
    {
        return new_html_document(resources, refused, std::move(loader));
    }

    std::vector<std::uint8_t> picture_as_jpeg(const std::vector<std::uint8_t>& bytes) override
    {
        return jpeg_of_picture(bytes);
    }

    void paint_balloon(QPainter& painter, const BalloonPicture& picture) override
    {
        // The qualified name reaches the free function; unqualified, the method would call itself.
        velkor::paint_balloon(painter, picture);
    }

    double screen_dpi() override
    {
        // Asking for a screen needs a QGuiApplication; without one, or without a screen, the
        // result is 96.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                return screen->logicalDotsPerInchX();
        return 96.0;
    }
};

}  // namespace
}  // namespace velkor

// Found by name by callout_drawing() in libVelkorPro.so.
extern "C" velkor::CalloutDrawing* velkor_callout_drawing()
{
    // Built on the first call and owned here, so callers must not delete it.
    static velkor::QtCalloutDrawing drawing;
    return &drawing;
}
