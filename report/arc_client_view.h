#pragma once
// The viewer's preview pane: the current page of the report on white paper
// with a black frame, at the zoom of the view state, with scroll bars when
// the page is larger than the pane.
#include <QAbstractScrollArea>
#include <QImage>

namespace lx {
class report_view_state;
}

class CArcClientView final : public QAbstractScrollArea {
public:
    CArcClientView(lx::report_view_state& state, QWidget* parent);

    // After a page move, a zoom or a new layout.
    void refresh();
    // The page picture at the current zoom, in pixels.
    QSize page_pixels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double dots_per_inch() const;
    void update_scroll_bars();

    lx::report_view_state& state_;
    QImage page_;
    int drawn_page_ = -1;
    double drawn_dpi_ = 0;
};
