#pragma once
// The band between the catalog tab's tree and preview. Dragging it shows a
// line where the band would go and changes nothing until the left button is
// released; a right click, or losing the mouse, cancels the drag.
#include <QWidget>

#include <functional>

namespace catalog {

class TabBand : public QWidget {
public:
    // Receives the preview's new height.
    using moved_handler = std::function<void(int preview_height)>;

    TabBand(QWidget* parent, int ctrl_id, int band, moved_handler moved);

    void place(int left, int top, int width, int low, int bottom);
    bool dragging() const { return feedback_ != nullptr; }
    // The feedback line's top row in the parent while dragging.
    int feedback_top() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int pointer_y(const QMouseEvent& event) const;  // in the parent, clamped
    void show_feedback(int pointer);
    void end_drag();

    moved_handler moved_;
    int low_ = 0;
    int bottom_ = 0;
    int grab_offset_ = 0;
    QWidget* feedback_ = nullptr;  // owned by the parent while dragging
};

}  // namespace catalog
