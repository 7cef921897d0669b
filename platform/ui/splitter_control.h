#pragma once
// Splitter bars between controls. A vertical bar is dragged sideways, a
// horizontal one up and down, within a movement range; when the drag ends
// the parent gets notification 0x401 with the distance moved. A horizontal
// bar can be collapsible: it carries a caption and open/closed images, and
// a click on it toggles it (0x402 comes before it opens, 0x401 after every
// toggle).
#include <QIcon>
#include <QRect>
#include <QWidget>

#include <functional>
#include <string>

namespace ui {

inline constexpr int SPN_MOVED = 0x401;
inline constexpr int SPN_OPENING = 0x402;

// ChangeWidth/ChangeHeight anchors: which edge stays where it is.
inline constexpr int CW_LEFTALIGN = 1;
inline constexpr int CW_RIGHTALIGN = 2;
inline constexpr int CW_TOPALIGN = 1;
inline constexpr int CW_BOTTOMALIGN = 2;

class CSplitterControl : public QWidget {
public:
    enum class orientation { vertical, horizontal };
    // Receives (notification code, distance moved in pixels: positive to the
    // right or downwards; 0 for a toggle). Without one, a template dialog
    // holding the bar gets (bar id, code, distance).
    using notify_handler = std::function<void(int code, int distance)>;

    CSplitterControl(orientation direction, QWidget* parent, int ctrl_id);

    // Places the bar at `rect` (parent coordinates) and shows it.
    void Create(const QRect& rect);
    // The bar's centre may move between `min` and `max` (parent coordinates).
    void SetRange(int min, int max);
    // The same, given as distances either side of `center`.
    void SetRange(int left_distance, int right_distance, int center);
    int range_min() const { return min_; }
    int range_max() const { return max_; }
    void SetNotify(notify_handler handler) { handler_ = std::move(handler); }
    int GetDlgCtrlID() const { return ctrl_id_; }

    // Collapsible bars.
    void SetCollapsible(const std::wstring& caption, const QIcon& open_image, const QIcon& closed_image);
    bool IsOpen() const { return open_; }
    std::wstring Caption() const { return caption_.toStdWString(); }
    void Toggle();

    // Widens `control` by `delta` pixels; CW_LEFTALIGN keeps its left edge,
    // CW_RIGHTALIGN its right edge. ChangeHeight likewise with top and bottom.
    static void ChangeWidth(QWidget* control, int delta, int alignment);
    static void ChangeHeight(QWidget* control, int delta, int alignment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int position() const;  // the bar's centre along its movement axis
    // To the handler, else to the template dialog holding the bar.
    void report(int code, int distance);
    int clamped(int centre) const;

    orientation direction_;
    int ctrl_id_;
    int min_ = 0;
    int max_ = 1 << 20;
    notify_handler handler_;
    bool dragging_ = false;
    int press_centre_ = 0;
    int press_offset_ = 0;
    bool moved_ = false;
    bool collapsible_ = false;
    bool open_ = true;
    QString caption_;
    QIcon open_image_;
    QIcon closed_image_;
};

}  // namespace ui
