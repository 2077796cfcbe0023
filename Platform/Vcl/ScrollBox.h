#pragma once
// The platform's scroll box: a windowed control whose children scroll up and down under a
// vertical scroll bar. The bar shows while the children reach below the client area; scrolling
// moves the children (their Top changes), as on the platform.

#include "Platform/Vcl/Controls.h"

#include <memory>

class QScrollBar;

namespace vcl {

// The wheel: WheelDelta is positive when the wheel moved away from the user; a handler that sets
// Handled keeps the box's own scrolling from running.
using TMouseWheelEvent = std::function<void(TComponent* sender, TShiftState shift, int wheelDelta,
                                            TPoint mousePos, bool& handled)>;

class TScrollBox : public TWinControl {
    VCL_CLASS(TScrollBox, TWinControl)
public:
    // Pixels of one line of the bar.
    static constexpr int LineIncrement = 8;

    explicit TScrollBox(TComponent* owner);
    ~TScrollBox() override;

    // How far the children are scrolled, 0 to VertRange less the client height.
    int VertPosition() const { return position_; }
    void SetVertPosition(int value);
    // The height the children take, from the top of the scrolled area.
    int VertRange() const;
    bool VertScrollBarVisible() const;
    // A line down or up, as the bar's arrows scroll.
    void ScrollLine(bool down);

    TMouseWheelEvent OnMouseWheel;

protected:
    TRect AdjustClientRect() const override;
    void AlignControls(TRect rect) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateScrollBar();

    std::unique_ptr<QScrollBar> bar_;
    int position_ = 0;
    bool updating_ = false;
};

} // namespace vcl
