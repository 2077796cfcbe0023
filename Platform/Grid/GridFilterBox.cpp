/*
 * Shows a view's current filter in a strip with buttons to clear it, switch it on or off and
 * customise it. The controls do not keep a filter of their own: clicks change the filter in the
 * view, and Refresh copies its state back into the check box and label. Customising is left to the
 * OnCustomize callback. Handlers run inside win::Guarded because they are called from Qt's event
 * handling.
 */
#include "Platform/Grid/GridFilterBox.h"

#include "Platform/Win/HandlerGuard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace grid {

TGridFilterBox::TGridFilterBox(TcxGridDBTableView& view, const TcxLookAndFeel& lookAndFeel,
                               QWidget* parent)
    : QWidget(parent), view_(view), lookAndFeel_(lookAndFeel) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    CloseButton = new TGridButton(QString(), lookAndFeel_, this);
    CloseButton->setObjectName("FilterBoxClose");
    CloseButton->LookColors = false;
    CloseButton->setFixedSize(15, 15);
    CloseButton->Glyph = [](QPainter& p, const QRect& r, const QColor& color) {
        // A cross of two diagonals.
        const QPoint c = r.center();
        // Seven steps around the centre give a cross 7 pixels wide and high.
        for (int i = -3; i <= 3; ++i) {
            p.fillRect(QRect(c.x() + i, c.y() + i, 1, 1), color);
            p.fillRect(QRect(c.x() + i, c.y() - i, 1, 1), color);
        }
    };
    ActiveBox = new QCheckBox(this);
    ActiveBox->setObjectName("FilterBoxActive");
    Text = new QLabel(this);
    Text->setObjectName("FilterBoxText");
    CustomizeButton = new TGridButton("自定义...", lookAndFeel_, this);
    CustomizeButton->setObjectName("FilterBoxCustomize");
    CustomizeButton->LookColors = false;
    CustomizeButton->setFixedHeight(19);
    layout->addWidget(CloseButton);
    layout->addWidget(ActiveBox);
    // The label alone stretches, which keeps the customise button at the right edge.
    layout->addWidget(Text, 1);
    layout->addWidget(CustomizeButton);
    // The view's filter changes inside Qt's clicks: an error stops in the slot.
    QObject::connect(CloseButton, &QAbstractButton::clicked, this,
                     [this] { win::Guarded([this] { view_.SetFilter(TcxDataFilter()); }); });
    QObject::connect(ActiveBox, &QCheckBox::toggled, this, [this](bool on) {
        win::Guarded([&] {
            // Changes a copy and hands it back through SetFilter, so the conditions stay and only
            // the active state differs.
            TcxDataFilter filter = view_.DataController().Filter();
            filter.Active = on;
            view_.SetFilter(filter);
        });
    });
    QObject::connect(CustomizeButton, &QAbstractButton::clicked, this, [this] {
        // Tested at the click, so the callback can be assigned after construction.
        if (OnCustomize)
            win::Guarded([this] { OnCustomize(); });
    });
    // Comes last because Refresh uses the check box and label created above.
    Refresh();
}

QSize TGridFilterBox::sizeHint() const {
    return {200, 23};
}

void TGridFilterBox::Refresh() {
    const TcxDataFilter& filter = view_.DataController().Filter();
    // Without this, setChecked would emit toggled, and its handler would set the view's filter
    // again from inside the refresh.
    const QSignalBlocker block(ActiveBox);
    ActiveBox->setChecked(filter.Active);
    Text->setText(QString::fromStdString(filter.DisplayText(view_)));
    // A filter that is switched off stays readable but greyed. The palette is a copy and takes
    // effect only when set back on the label.
    QPalette palette = Text->palette();
    palette.setColor(QPalette::WindowText, vcl::ToQColor(vcl::ColorToRGB(
                                               filter.Active ? vcl::clBtnText : vcl::clGrayText)));
    Text->setPalette(palette);
}

void TGridFilterBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Background first, since it covers the whole strip; the border lines then go on the first and
    // last pixel rows.
    p.fillRect(rect(), vcl::ToQColor(vcl::ColorToRGB(vcl::clBtnFace)));
    const QColor border = vcl::ToQColor(vcl::ColorToRGB(
        lookAndFeel_.Kind == lfUltraFlat ? lookAndFeel_.Colors.GridBorder : vcl::clBtnShadow));
    p.fillRect(QRect(0, 0, width(), 1), border);
    p.fillRect(QRect(0, height() - 1, width(), 1), border);
}

} // namespace grid
