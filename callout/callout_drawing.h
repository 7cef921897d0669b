#pragma once
// What a callout draws with Qt's GUI library: the laid-out HTML document of
// its body and the balloon. Both live in libvelkor_callout_draw.so, loaded
// when the first callout is made, so that programs that never make one
// start without the GUI libraries.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

namespace velkor {

// The pictures a callout carries, by address.
using HtmlResources = std::map<std::wstring, std::vector<std::uint8_t>>;
// The bytes of a picture a body asks for and does not carry yet ("int:"
// addresses); empty when there are none.
using PictureLoader = std::function<std::vector<std::uint8_t>(const std::wstring& address)>;

// The pictures a callout shows: larger files or pictures are not read.
inline constexpr std::size_t max_picture_bytes = 32u << 20;
inline constexpr int max_picture_side = 4096;

// A rich-text document laid out by Qt. It fetches nothing: the pin and close
// pictures ("res:"), the resources and what the picture loader supplies
// resolve, every other address is added to the refused ones and shows as a
// missing picture.
class HtmlBody {
public:
    virtual ~HtmlBody() = default;
    virtual void set_html(const std::wstring& text) = 0;
    virtual void layout(int width, int height) = 0;
    virtual QSize measure_content() = 0;
    virtual void render(QPainter& painter, const QRect& rect) const = 0;
    virtual std::wstring link_at(int x, int y) const = 0;
    virtual void hide_first_image(const std::wstring& source) = 0;
    virtual std::wstring plain_text() const = 0;
};

// Device pixels of a balloon: the body (right and bottom exclusive) and,
// when the anchor lies outside it, the arrow's base points and side
// (0 left, 1 top, 2 right, 3 bottom).
struct BalloonLayout {
    long left = 0, top = 0, right = 0, bottom = 0;
    bool arrow = false;
    long base1_x = 0, base1_y = 0, base2_x = 0, base2_y = 0;
    int side = 0;
};

// One balloon to paint: its layout, the arrow's apex, the fill (colours
// 0x00BBGGRR) and the body drawn at its own resolution.
struct BalloonPicture {
    BalloonLayout layout;
    QPoint apex;
    long corner = 0;  // the rounded corners' diameter, pixels
    long margin = 0;  // between the border and the body, pixels
    std::int32_t fill_effect = 0;
    std::uint32_t start = 0, mid = 0, end = 0;
    bool highlight = false;
    bool shadow = false;
    const HtmlBody* body = nullptr;
    QSize body_size;
    double scale = 1;  // device pixels per body pixel
};

class CalloutDrawing {
public:
    virtual ~CalloutDrawing() = default;
    // The body's document reads the resources, keeps there a copy of what
    // the loader supplies, and adds to the refused addresses; all must
    // outlive it.
    virtual std::unique_ptr<HtmlBody> new_body(HtmlResources& resources, std::vector<std::wstring>& refused,
                                               PictureLoader loader) = 0;
    // The picture in the bytes (JPEG, PNG, BMP, GIF, ...) encoded as JPEG;
    // empty when they hold no picture or one past the limits.
    virtual std::vector<std::uint8_t> picture_as_jpeg(const std::vector<std::uint8_t>& bytes) = 0;
    virtual void paint_balloon(QPainter& painter, const BalloonPicture& picture) = 0;
    // Horizontal pixels per inch of the primary screen (96 without one).
    virtual double screen_dpi() = 0;
};

// The drawing library's, loaded on the first call. Throws _com_error when it
// cannot be loaded.
CalloutDrawing& callout_drawing();

}  // namespace velkor

// The entry of libvelkor_callout_draw.so: its drawing services.
extern "C" velkor::CalloutDrawing* velkor_callout_drawing();
