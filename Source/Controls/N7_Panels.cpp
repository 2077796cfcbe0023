/*
 * Implements a panel with optional border sides, rounded corners and a gradient, a container that
 * stretches a picture over its area, and a page control that adjusts its display area. Property
 * changes reach the screen through Invalidate, and those that alter the room left for children
 * call Realign first, so that AdjustClientRect is asked again. The panel and the container expose
 * their settings by name through GetOrdProp and SetOrdProp, which hand names they do not know to
 * the base class. SetOrdProp goes through the ordinary setters, so masking and repainting apply
 * there too.
 */
#include "Controls/N7_Panels.h"

#include "Platform/Vcl/Canvas.h"

#include <algorithm>

namespace n7 {

using namespace vcl;

// TN7CustomPanel ------------------------------------------------------------------------------

TN7CustomPanel::TN7CustomPanel(TComponent* owner) : TCustomPanel(owner) {
    SetFillsBackground(false);
    SetBounds(0, 0, 185, 41);
    SetParentFont(true);
    SetParentColor(true);
}

// Turning this on replaces the current colour with white; turning it off leaves the colour as it
// then is. There is no early return for an equal value, so setting true again makes the panel
// white again.
void TN7CustomPanel::SetFlated(bool value) {
    flated_ = value;
    if (value)
        SetColor(clWhite);
    Invalidate();
}

void TN7CustomPanel::SetBorderSides(TSides value) {
    // Bits outside the known sides are dropped before the comparison, so a value differing only in
    // those bits causes no realign or repaint.
    value &= AllSides;
    if (value == borderSides_)
        return;
    borderSides_ = value;
    Realign();
    Invalidate();
}

void TN7CustomPanel::SetRoundStyle(TRoundStyles value) {
    value &= rtTop | rtBottom;
    if (value == roundStyle_)
        return;
    roundStyle_ = value;
    Realign();
    Invalidate();
}

void TN7CustomPanel::SetVisualStyle(TVisualStyle value) {
    if (value == visualStyle_)
        return;
    visualStyle_ = value;
    Invalidate();
}

// Children that let the panel show through hold part of the old gradient in their own picture, so
// they are repainted along with the panel.
void TN7CustomPanel::GradientChanged() {
    Invalidate();
    RepaintTransparentChildren(this);
}

void TN7CustomPanel::SetGradientColorStart(TColor value) {
    if (value == gradientStart_)
        return;
    gradientStart_ = value;
    GradientChanged();
}

void TN7CustomPanel::SetGradientColorStop(TColor value) {
    if (value == gradientStop_)
        return;
    gradientStop_ = value;
    GradientChanged();
}

void TN7CustomPanel::SetGradientDirection(TGradientDirection value) {
    if (value == gradientDirection_)
        return;
    gradientDirection_ = value;
    GradientChanged();
}

void TN7CustomPanel::SetBorderColor(TColor value) {
    if (value == borderColor_)
        return;
    borderColor_ = value;
    Invalidate();
}

// Takes one pixel off each side that has a border line, after the optional border width. With (0,
// 0, 185, 41), a border width of 2 and only the left and top sides, the result is (3, 3, 183, 39).
TRect TN7CustomPanel::AdjustInnerRect(TRect r, bool withBorderWidth) const {
    if (withBorderWidth)
        r = InflateRect(r, -BorderWidth(), -BorderWidth());
    if (borderSides_ & sdLeft)
        ++r.Left;
    if (borderSides_ & sdTop)
        ++r.Top;
    if (borderSides_ & sdRight)
        --r.Right;
    if (borderSides_ & sdBottom)
        --r.Bottom;
    return r;
}

// The base rectangle is first grown by one pixel, then loses one on each bordered side, so with
// all four sides it comes out unchanged. A side without a line gives its pixel to the children,
// and any rounding takes one more pixel from all four edges to keep them off the corners.
TRect TN7CustomPanel::AdjustClientRect() const {
    TRect r = AdjustInnerRect(InflateRect(TCustomPanel::AdjustClientRect(), 1, 1), false);
    if (roundStyle_ != 0)
        r = InflateRect(r, -1, -1);
    return r;
}

void TN7CustomPanel::Paint() {
    // The base class paints only when the panel is both classic and not flat; a gradient panel
    // takes the path below whatever flated_ says.
    if (!flated_ && visualStyle_ == vsClassic) {
        TCustomPanel::Paint();
        return;
    }
    const TRect client = ClientRect();
    const TRect inner = InflateRect(client, -BorderWidth(), -BorderWidth());
    // A border width that uses up the panel, such as 5 on a panel 10 pixels wide, leaves nothing
    // to draw in. The plain fill still covers the client area, and no bitmap without pixels is
    // created.
    if (inner.IsEmpty()) {
        Canvas().Brush().SetColor(Color());
        Canvas().FillRect(client);
        return;
    }
    // Drawn in the bitmap's own coordinates: the inner rectangle's corner is its origin.
    TBitmap bitmap(inner.Width(), inner.Height());
    TCanvas& c = bitmap.Canvas();
    const int w = inner.Width(), h = inner.Height();
    if (visualStyle_ == vsGradient) {
        // Colour step 1 lets a band end wherever the colour changes, and the stop colour is passed
        // before the start colour.
        PaintGradientArea(c, Rect(0, 0, w, h), gradientDirection_, 1, gradientStop_,
                          gradientStart_);
    } else {
        c.Brush().SetColor(Color());
        c.FillRect(Rect(0, 0, w, h));
    }
    // The bevels serve only as a switch here: any bevel other than bvNone brings out the one-pixel
    // lines, and their kind makes no difference. Corners are rounded after the lines are drawn,
    // because they overwrite the line ends.
    if (BevelInner() != bvNone || BevelOuter() != bvNone) {
        PaintFrameLines(c, Rect(0, 0, w, h), borderColor_, borderSides_);
        const TColor corner = roundStyle_ != 0 ? ParentColorOf(this, Color()) : Color();
        // The corner pixel and its two neighbours on the edges in the corner colour, the pixel
        // diagonally inside in the border colour.
        const auto round = [&](TSides sides, int x, int y, int dx, int dy) {
            // A corner is rounded only if both sides meeting there are drawn. For the top right
            // one, x = w - 1 and dx = -1, so the border pixel moves to (w - 2, 1).
            if ((borderSides_ & sides) != sides)
                return;
            c.SetPixel(x + dx, y + dy, borderColor_);
            c.SetPixel(x, y, corner);
            c.SetPixel(x + dx, y, corner);
            c.SetPixel(x, y + dy, corner);
        };
        if (roundStyle_ & rtTop) {
            round(sdLeft | sdTop, 0, 0, 1, 1);
            round(sdRight | sdTop, w - 1, 0, -1, 1);
        }
        if (roundStyle_ & rtBottom) {
            round(sdLeft | sdBottom, 0, h - 1, 1, -1);
            round(sdRight | sdBottom, w - 1, h - 1, -1, -1);
        }
    }
    if (ShowCaption() && !Caption().empty()) {
        unsigned flags = DT_VCENTER | DT_SINGLELINE;
        if (Alignment() == taCenter)
            flags |= DT_CENTER;
        else if (Alignment() == taRightJustify)
            flags |= DT_RIGHT;
        c.Font().Assign(Font());
        c.Brush().SetStyle(bsClear);
        // The caption is aligned within the whole client area, shifted into the bitmap's
        // coordinates. With a border width of 4 the text rectangle starts at (-4, -4), and
        // whatever falls outside the bitmap is cut off.
        TRect text = OffsetRect(client, -inner.Left, -inner.Top);
        if (Enabled()) {
            c.DrawText(Caption(), text, flags);
        } else {
            c.Font().SetColor(borderColor_);
            TRect moved = OffsetRect(text, 1, 1);
            c.DrawText(Caption(), moved, flags);
            c.DrawText(Caption(), text, flags);
        }
    }
    TCanvas& own = Canvas();
    // The fill supplies the ring of border width around the bitmap, so it has to come before the
    // bitmap is drawn.
    own.Brush().SetColor(Color());
    own.FillRect(client);
    own.Draw(inner.Left, inner.Top, bitmap);
}

std::optional<std::int64_t> TN7CustomPanel::GetOrdProp(std::string_view name) const {
    using text::SameText;
    if (SameText(name, "Flated"))
        return flated_;
    if (SameText(name, "BorderSides"))
        return borderSides_;
    if (SameText(name, "RoundStyle"))
        return roundStyle_;
    if (SameText(name, "VisualStyle"))
        return static_cast<std::int64_t>(visualStyle_);
    if (SameText(name, "GradientColorStart"))
        return gradientStart_;
    if (SameText(name, "GradientColorStop"))
        return gradientStop_;
    if (SameText(name, "GradientDirection"))
        return static_cast<std::int64_t>(gradientDirection_);
    if (SameText(name, "BorderColor"))
        return borderColor_;
    return TCustomPanel::GetOrdProp(name);
}

// Enumerated values are range-checked as part of the name match. A VisualStyle of 2 therefore
// matches no branch and ends in the base class, whose answer is returned.
bool TN7CustomPanel::SetOrdProp(std::string_view name, std::int64_t value) {
    using text::SameText;
    if (SameText(name, "Flated"))
        SetFlated(value != 0);
    else if (SameText(name, "BorderSides"))
        SetBorderSides(static_cast<TSides>(value));
    else if (SameText(name, "RoundStyle"))
        SetRoundStyle(static_cast<TRoundStyles>(value));
    else if (SameText(name, "VisualStyle") && (value == 0 || value == 1))
        SetVisualStyle(static_cast<TVisualStyle>(value));
    else if (SameText(name, "GradientColorStart"))
        SetGradientColorStart(static_cast<TColor>(value));
    else if (SameText(name, "GradientColorStop"))
        SetGradientColorStop(static_cast<TColor>(value));
    else if (SameText(name, "GradientDirection") && value >= 0 &&
             value <= static_cast<int>(gdBigSquareBox))
        SetGradientDirection(static_cast<TGradientDirection>(value));
    else if (SameText(name, "BorderColor"))
        SetBorderColor(static_cast<TColor>(value));
    else
        return TCustomPanel::SetOrdProp(name, value);
    return true;
}

// TN7Container --------------------------------------------------------------------------------

TN7Container::TN7Container(TComponent* owner)
    : TCustomControl(owner), picture_(std::make_unique<TPicture>()) {
    SetFillsBackground(false);
    SetColor(clWindow);
    SetParentColor(true);
    SetBounds(0, 0, 250, 150);
    picture_->OnChange = [this] { Invalidate(); };
}

TN7Container::~TN7Container() {
    // The handler captures this, and picture_ outlives the destructor body, so it is detached
    // before the members are destroyed.
    picture_->OnChange = nullptr;
}

void TN7Container::SetFrameSides(TSides value) {
    value &= AllSides;
    if (value == frameSides_)
        return;
    frameSides_ = value;
    Realign();
    Invalidate();
}

void TN7Container::SetFrameWidth(int value) {
    if (value == frameWidth_)
        return;
    frameWidth_ = value;
    Realign();
    Invalidate();
}

// Only keeps children clear of the frame; Paint draws no frame itself. At 250 by 150 with a frame
// width of 3 on all sides, children get (3, 3, 247, 147).
TRect TN7Container::AdjustClientRect() const {
    TRect r = ClientRect();
    if (frameSides_ & sdLeft)
        r.Left += frameWidth_;
    if (frameSides_ & sdTop)
        r.Top += frameWidth_;
    if (frameSides_ & sdRight)
        r.Right -= frameWidth_;
    if (frameSides_ & sdBottom)
        r.Bottom -= frameWidth_;
    return r;
}

// Layers go from back to front: colour, picture, then OnPaint, which can draw over both. The
// picture is stretched over the full client area, frame margin included, without keeping its
// proportions.
void TN7Container::Paint() {
    TCanvas& c = Canvas();
    c.Brush().SetColor(Color());
    c.Brush().SetStyle(bsSolid);
    c.FillRect(ClientRect());
    if (!picture_->Empty())
        c.StretchDraw(ClientRect(), picture_->Bitmap());
    if (OnPaint)
        OnPaint(this);
}

std::optional<std::int64_t> TN7Container::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "FrameWidth"))
        return frameWidth_;
    if (text::SameText(name, "FrameSides"))
        return frameSides_;
    return TCustomControl::GetOrdProp(name);
}

bool TN7Container::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "FrameWidth"))
        SetFrameWidth(static_cast<int>(value));
    else if (text::SameText(name, "FrameSides"))
        SetFrameSides(static_cast<TSides>(value));
    else
        return TCustomControl::SetOrdProp(name, value);
    return true;
}

// TN7PageControl ------------------------------------------------------------------------------

TN7PageControl::TN7PageControl(TComponent* owner) : TPageControl(owner) {
    SetBorderStyle(bsSingle);
}

void TN7PageControl::SetBorderStyle(TBorderStyle value) {
    // Any style other than bsSingle is stored as bsNone, so WndProc has just two cases to tell
    // apart.
    borderStyle_ = value == bsSingle ? bsSingle : bsNone;
    ShowActive();
}

void TN7PageControl::HideTabs() {
    // The active index is read before the loop and set again after it, so hiding the tabs does not
    // leave another page selected.
    const int active = ActivePageIndex();
    for (int i = 0; i < PageCount(); ++i)
        Pages(i)->SetTabVisible(false);
    SetActivePageIndex(active);
}

// The base class handles the message first, since the changes below start from the rectangle it
// computed. Only a WParam of 0, which asks for the display area from the window's, is adjusted.
void TN7PageControl::WndProc(win::TMessage& msg) {
    TPageControl::WndProc(msg);
    if (msg.Msg != TCM_ADJUSTRECT || msg.WParam != 0)
        return;
    TRect& r = static_cast<TTabAdjustRect&>(msg).Rect;
    if (TabPosition() == tpTop) {
        const int b = borderStyle_ == bsSingle ? 1 : 0;
        // With a base top of 24, a single border gives 24 + 2 - 6 = 20 and no border gives 18. The
        // other three edges ignore the base result and follow the control's size, one pixel in
        // when there is a border.
        r = Rect(b, r.Top + 2 * b - 6, Width() - b, Height() - b);
    } else if (TabPosition() == tpBottom) {
        // With tabs at the bottom, the base class's bottom edge stays, as it marks where the tabs
        // begin; the border style plays no part.
        r.Left = 0;
        r.Right = Width();
        r.Top -= 3;
    }
}

} // namespace n7
