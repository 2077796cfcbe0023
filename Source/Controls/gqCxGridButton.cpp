/*
 * Shows a row of image buttons inside a grid cell or a stand-alone control, all described by the
 * cell's text: numbers for the buttons, then optionally '=' and their captions. Calculate turns a
 * cell's state into a view info, which then draws, finds the button under a point and supplies the
 * hint. The properties class builds a fresh view info for each paint, press or hint, while the
 * stand-alone editor keeps one and recalculates it after changes of value, size or mouse state.
 * Parsing is repeated on each use, so drawing, hit testing and captions agree on button positions
 * as long as they read the same text.
 */
#include "Controls/gqCxGridButton.h"

#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Canvas.h"

#include <QFontMetrics>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>

using namespace vcl;

namespace {

// Yields -1 unless the whole token is one number that fits an int: an empty token, "-", "12-3" and
// an overflowing number all end up as -1.
int TokenValue(std::string_view token) {
    int value = -1;
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    return token.empty() || error != std::errc() || stop != end ? -1 : value;
}

// The image a token shows.
int ImageOf(int token) {
    // Widened before abs because the lowest int has no positive counterpart in int; its magnitude
    // is capped at INT_MAX. Tokens 3 and -3 both show image 3.
    return static_cast<int>(std::min<std::int64_t>(std::abs(std::int64_t{token}), INT_MAX));
}

// Used as a mask to strip keyboard states such as Shift, so that a comparison with ssLeft alone
// works.
constexpr TShiftState MouseButtons = ssLeft | ssRight | ssMiddle;

} // namespace

std::vector<int> ReadGridButtonTokens(std::string_view cellText) {
    // A closing blank ends the last token.
    std::string s(text::TrimView(cellText));
    // Text that is blank still yields one token of -1, from this closing blank; the view info
    // therefore tests for blank text before it parses.
    s += ' ';
    std::vector<int> tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size() && tokens.size() < MaxGridButtons; ++i) {
        const char ch = s[i];
        // Any other character ends a token, and neighbouring separators aren't merged: "1,,2" and
        // "1, 2" both give 1, -1, 2. The place of a token is also the place of its caption, so a
        // skipped entry would shift the captions.
        if (ch == '-' || (ch >= '0' && ch <= '9'))
            continue;
        tokens.push_back(TokenValue(std::string_view(s).substr(start, i - start)));
        start = i + 1;
        // '=' or a control character such as a line break ends the list after its token is stored:
        // "1,-2,5=Open" gives 1, -2, 5. The cast keeps bytes above 127 from looking negative and
        // ending the list too.
        if (static_cast<unsigned char>(ch) < 32 || ch == '=')
            break;
    }
    return tokens;
}

std::vector<std::string> ReadGridButtonCaptions(std::string_view cellText, std::size_t count) {
    // The added commas guarantee at least count + 1 entries, so indexing by button position stays
    // in range even with too few captions. "5,6=Open" with count 2 becomes "Open,," and gives
    // "Open" and two empty strings.
    const std::size_t equals = cellText.find('=');
    const std::string captions =
        (equals == std::string_view::npos ? std::string()
                                          : text::Trim(cellText.substr(equals + 1))) +
        std::string(count, ',');
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t comma = captions.find(','); comma != std::string::npos;
         comma = captions.find(',', start)) {
        out.push_back(captions.substr(start, comma - start));
        start = comma + 1;
    }
    out.push_back(captions.substr(start));
    return out;
}

std::vector<TRect> LayoutGridButtons(const TRect& r, std::size_t count, int width, int height,
                                     int margin, TAlignment alignment) {
    std::vector<TRect> rects;
    if (count == 0)
        return rects;
    rects.reserve(count);
    const int n = static_cast<int>(count);
    const int top = r.Top + (r.Height() - height) / 2;
    int x = 0, step = 0;
    switch (alignment) {
    case taCenter: {
        // The free width is shared among n + 1 gaps. Three images of 16 in a width of 100 leave
        // 52, so the gap is 13 and they start at 13, 42 and 71. If they don't fit, the gap is 0
        // and the row runs past the right edge.
        const int gap = std::max(0, (r.Width() - width * n) / (n + 1));
        x = r.Left + gap;
        step = width + gap;
        break;
    }
    case taRightJustify:
        // The last button sits a margin from the right edge, by the images' real width.
        step = width + margin;
        // Counts back from the last button: right edge 100, width 16, margin 4 and three buttons
        // give a step of 20 and starts at 40, 60 and 80, the last ending at 96.
        x = r.Right - margin - width - (n - 1) * step;
        break;
    default:
        x = r.Left + margin;
        step = width + margin;
        break;
    }
    for (int i = 0; i < n; ++i)
        rects.push_back(Bounds(x + i * step, top, width, height));
    return rects;
}

// --- view info -------------------------------------------------------------------------------

std::vector<TRect> TgqCustomGridButtonViewInfo::Layout(const TRect& rect, std::size_t count) const {
    // Reads the image size through ImageList, so callers must first make sure that a list is set.
    return LayoutGridButtons(rect, count, ImageList->Width(), ImageList->Height(), Margin,
                             Alignment);
}

void TgqCustomGridButtonViewInfo::DrawButtons(TCanvas& canvas) const {
    if (!ImageList || text::TrimView(Text).empty())
        return;
    const std::vector<int> tokens = ReadGridButtonTokens(Text);
    const std::vector<TRect> rects = Layout(InflateRect(ButtonArea, 1, 1), tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const int token = tokens[i];
        const TRect& r = rects[i];
        // An image normally lies one pixel below the top of its rectangle; hovering lifts it by
        // that pixel. Negative tokens don't lift, and pass false as the last argument of Draw.
        const bool hot = ButtonState == 1 && token >= 0 && r.Contains(HotPoint);
        ImageList->Draw(canvas, r.Left, r.Top + 1 - (hot ? 1 : 0), ImageOf(token), token >= 0);
    }
}

int TgqCustomGridButtonViewInfo::ButtonIndexAtPoint(TPoint point) const {
    if (!ImageList || text::TrimView(Text).empty())
        return -1;
    const std::vector<int> tokens = ReadGridButtonTokens(Text);
    const std::vector<TRect> rects = Layout(ButtonArea, tokens.size());
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].Contains(point))
            return static_cast<int>(i);
    return -1;
}

int TgqCustomGridButtonViewInfo::ButtonAtPoint(TPoint point) const {
    const int index = ButtonIndexAtPoint(point);
    // The index came from parsing the same Text, so it is valid for this second parse.
    return index < 0 ? NoGridButton : ReadGridButtonTokens(Text)[static_cast<std::size_t>(index)];
}

bool TgqCustomGridButtonViewInfo::UpdateHotButton() {
    // Both coordinates negative mean that there is no hot point, as Calculate sets it outside the
    // hover state.
    const int hot = HotPoint.X < 0 && HotPoint.Y < 0 ? NoGridButton : ButtonAtPoint(HotPoint);
    if (hot == HotButton)
        return false;
    HotButton = hot;
    return true;
}

std::string TgqCustomGridButtonViewInfo::GetHintText(TPoint& at) const {
    if (HotButton == NoGridButton || Text.find('=') == std::string::npos)
        return {};
    // The caption at the hovered button's own place (two buttons may share a token).
    const int position = ButtonIndexAtPoint(HotPoint);
    if (position < 0)
        return {};
    // Reading the captions with the token count makes position a valid index here.
    const std::vector<std::string> captions =
        ReadGridButtonCaptions(Text, ReadGridButtonTokens(Text).size());
    const std::string& caption = captions[static_cast<std::size_t>(position)];
    if (text::TrimView(caption).empty())
        return {};
    // The position is set only along with a caption; on the empty returns the caller's value is
    // left as it was.
    at = {HotPoint.X + 4, HotPoint.Y + 24};
    return caption;
}

void TgqCustomGridButtonViewData::Calculate(const grid::TcxEditCell& cell,
                                            TgqCustomGridButtonViewInfo& info) const {
    info.Alignment = properties_.Alignment;
    info.ImageList = properties_.ImageList();
    info.Margin = properties_.Margin();
    info.HotPoint = {-1, -1};
    info.Text = cell.Text;
    info.ButtonArea = cell.Bounds;
    info.TextArea = {};
    // ButtonState is 3 for a disabled cell, 2 for a left press that belongs to it, 1 for hovering
    // and 0 otherwise. The order matters: disabled wins over the mouse, and the mouse must be
    // inside before buttons count. A left button held from elsewhere gives 0, while no button, or
    // any combination but left alone, gives 1.
    const TShiftState buttons = cell.Buttons & MouseButtons;
    if (!cell.Enabled)
        info.ButtonState = 3;
    else if (!cell.MouseInside || !cell.Bounds.Contains(cell.Mouse))
        info.ButtonState = 0;
    else if (buttons == ssLeft)
        info.ButtonState = cell.LeftCaused || cell.WasPressed ? 2 : 0;
    else {
        info.ButtonState = 1;
        info.HotPoint = cell.Mouse;
    }
    // Has to come last, since the hit test reads the text, images, margin, alignment, area and hot
    // point set above.
    info.UpdateHotButton();
}

// --- properties ------------------------------------------------------------------------------

TgqCustomGridButtonProperties::TgqCustomGridButtonProperties() {
    imageLink_.OnChange = [this](TComponent*) { Changed(); };
}

void TgqCustomGridButtonProperties::SetImageList(TCustomImageList* list) {
    if (list == imageLink_.Sender())
        return;
    // The link must leave the old list before it joins the new one, or changes to the old list
    // would still be reported here. A null list just detaches.
    if (TCustomImageList* old = imageLink_.Sender())
        old->UnRegisterChanges(&imageLink_);
    if (list)
        list->RegisterChanges(&imageLink_);
    Changed();
}

void TgqCustomGridButtonProperties::SetImageIndexs(std::string_view value) {
    imageIndexs_ = std::string(value);
    Changed();
}

void TgqCustomGridButtonProperties::SetMargin(int value) {
    margin_ = value;
    Changed();
}

void TgqCustomGridButtonProperties::SetCaptionLists(std::string_view value) {
    captionLists_ = std::string(value);
    Changed();
}

void TgqCustomGridButtonProperties::Assign(const grid::TcxCustomEditProperties& source) {
    // Each setter below calls Changed; the update bracket groups them into one assignment.
    BeginUpdate();
    grid::TcxCustomEditProperties::Assign(source);
    // Properties of another kind hand over just what the base class copies.
    if (const auto* other = dynamic_cast<const TgqCustomGridButtonProperties*>(&source)) {
        SetImageList(other->ImageList());
        SetImageIndexs(other->imageIndexs_);
        SetCaptionLists(other->captionLists_);
        SetMargin(other->margin_);
    }
    EndUpdate();
}

void TgqCustomGridButtonProperties::PaintCell(TCanvas& canvas, const grid::TcxEditCell& cell) {
    TgqCustomGridButtonViewInfo info;
    TgqCustomGridButtonViewData(*this).Calculate(cell, info);
    info.DrawButtons(canvas);
}

void TgqCustomGridButtonProperties::CellPressed(const grid::TcxEditCell& cell, TComponent* sender) {
    if (!onButtonClick_)
        return;
    TgqCustomGridButtonViewInfo info;
    TgqCustomGridButtonViewData(*this).Calculate(cell, info);
    // Tests the mouse position itself, because Calculate leaves HotPoint at -1, -1 while the left
    // button alone is held.
    const int token = info.ButtonAtPoint(cell.Mouse);
    if (token != NoGridButton)
        onButtonClick_(sender, token);
}

std::string TgqCustomGridButtonProperties::CellHint(const grid::TcxEditCell& cell,
                                                    TPoint& at) const {
    TgqCustomGridButtonViewInfo info;
    TgqCustomGridButtonViewData(*this).Calculate(cell, info);
    // Calculate has just set HotButton from this cell's mouse, so there is no hint unless the cell
    // is in the hover state.
    return info.GetHintText(at);
}

namespace {
// On the grid's list while the unit is loaded, so that columns can take the editor by its
// description; off it before the unit's code goes.
struct TRegistration {
    TRegistration() {
        grid::RegisterEditProperties(ClassName, GridButtonDescription,
                                     [] { return std::make_unique<TgqGridButtonProperties>(); });
    }
    ~TRegistration() { grid::UnregisterEditProperties(ClassName); }
    static constexpr std::string_view ClassName = "TgqGridButtonProperties";
};
// Its constructor runs during static initialisation and its destructor at exit or unload; nothing
// else needs to refer to it.
const TRegistration Registration;
} // namespace

// --- the stand-alone editor ------------------------------------------------------------------

TgqCustomGridButton::TgqCustomGridButton(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 121, 21);
    SetParentColor(true);
    SetFillsBackground(true);
    properties_.OnChanged = [this] {
        Calculate();
        update();
    };
    // Fills info_ before the first paint, which draws from it without calculating.
    Calculate();
}

void TgqCustomGridButton::SetValue(std::string_view value) {
    if (value == value_)
        return;
    value_ = std::string(value);
    Calculate();
    update();
}

void TgqCustomGridButton::SetAutoSize(bool value) {
    autoSize_ = value;
    AdjustHeight();
}

void TgqCustomGridButton::AdjustHeight() {
    if (!autoSize_)
        return;
    // The height follows the drawn extent of a capital and a descender plus 3, so an extent of 14
    // gives 17.
    const QFontMetrics metrics(ToQFont(Font()));
    SetHeight(metrics.boundingRect(QStringLiteral("Gg")).height() + 3);
}

void TgqCustomGridButton::Calculate() {
    grid::TcxEditCell cell;
    cell.Text = value_;
    cell.Bounds = ClientRect();
    cell.Enabled = Enabled();
    cell.MouseInside = inside_;
    cell.Mouse = mouse_;
    cell.Buttons = buttons_;
    // Both flags carry pressed_, so the pressed state needs a left press that began on this
    // control.
    cell.LeftCaused = pressed_;
    cell.WasPressed = pressed_;
    TgqCustomGridButtonViewData(properties_).Calculate(cell, info_);
}

void TgqCustomGridButton::Paint() {
    TCanvas& c = Canvas();
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    info_.DrawButtons(c);
}

void TgqCustomGridButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    inside_ = true;
    mouse_ = {x, y};
    buttons_ = shift & MouseButtons;
    pressed_ = button == mbLeft;
    // Brings info_ up to date before the hit test below. The click handler is called last, after
    // the repaint is requested, and no member is touched once it returns.
    Calculate();
    update();
    if (button == mbLeft && properties_.OnButtonClick()) {
        const int token = info_.ButtonAtPoint(mouse_);
        if (token != NoGridButton)
            properties_.OnButtonClick()(this, token);
    }
}

void TgqCustomGridButton::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    inside_ = true;
    mouse_ = {x, y};
    buttons_ = shift & MouseButtons;
    Calculate();
    update();
}

void TgqCustomGridButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Releasing another button leaves a left press in force.
    if (button == mbLeft)
        pressed_ = false;
    TCustomControl::MouseUp(button, shift, x, y);
    buttons_ = shift & MouseButtons;
    Calculate();
    update();
}

void TgqCustomGridButton::MouseLeave() {
    TCustomControl::MouseLeave();
    // buttons_ may keep its old value, since Calculate tests for the mouse being inside first.
    // Coming back with the left button still held doesn't restore the press.
    inside_ = pressed_ = false;
    mouse_ = {-1, -1};
    Calculate();
    update();
}

void TgqCustomGridButton::Resize() {
    TCustomControl::Resize();
    // The button area is the client rectangle, so a new size moves the buttons and their hit
    // areas.
    Calculate();
}

void TgqCustomGridButton::FontChanged() {
    TCustomControl::FontChanged();
    AdjustHeight();
}
