#include "Controls/uSkinListView.h"

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/ListView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace vcl;

// --- the list view's skin --------------------------------------------------------------------

TSkinListView::TSkinListView(TComponent* owner) : TSkinControl(owner) {
    headerFont_.SetName("Tahoma");
    headerFont_.SetSize(9);
    headerFont_.SetColor(clBlack);
    headerFont_.OnChange = [this] { RepaintHeader(); };
}

void TSkinListView::SetTitleColor(TColor color) {
    titleColor_ = color;
    RepaintHeader();
}

void TSkinListView::SetFrameColor(TColor color) {
    frameColor_ = color;
    RepaintHeader();
}

void TSkinListView::RepaintHeader() {
    if (header_ && header_->Window())
        header_->Window()->update();
}

void TSkinListView::HookListView(TListView* listView) {
    if (!listView)
        return;
    HookWindow(listView);
    QHeaderView* header = listView->HeaderWidget();
    if (!header)
        return;
    // The header's skin lives as long as the list view.
    header_ = vcl::Create<TSkinHeader>(Owner() ? Owner() : this);
    header_->SetSkin(this);
    header_->FreeNotification(this);
    header_->HookHeader(header);
    listView->Invalidate();
}

void TSkinListView::Notification(TComponent* component, TOperation operation) {
    TSkinControl::Notification(component, operation);
    if (operation == opRemove && component == header_)
        header_ = nullptr;
}

// --- the header's skin -----------------------------------------------------------------------

TSkinHeader::TSkinHeader(TComponent* owner) : TSkinControl(owner) {}

void TSkinHeader::SetSkin(TSkinListView* skin) {
    if (skin_)
        skin_->RemoveFreeNotification(this);
    skin_ = skin;
    if (skin)
        skin->FreeNotification(this);
}

void TSkinHeader::Notification(TComponent* component, TOperation operation) {
    TSkinControl::Notification(component, operation);
    if (operation == opRemove && component == skin_)
        skin_ = nullptr;
}

void TSkinHeader::HookHeader(QHeaderView* header) {
    header_ = header;
    if (!header)
        return;
    header->viewport()->setMouseTracking(true);
    HookWindow(header->viewport());
}

bool TSkinHeader::BeforeMessage(QEvent& event) {
    if (!skin_ || !header_)
        return TSkinControl::BeforeMessage(event);
    if (event.type() == QEvent::Paint) {
        QPainter painter(Window());
        PaintWindow(&painter);
        return false;
    }
    return TSkinControl::BeforeMessage(event);
}

void TSkinHeader::AfterMessage(QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent&>(event).position().toPoint();
        int hot = -1;
        for (std::size_t i = 0; i < itemRects_.size(); ++i)
            if (itemRects_[i].Contains({p.x(), p.y()}))
                hot = static_cast<int>(i);
        SetHotItem(hot);
        break;
    }
    case QEvent::Leave:
        SetHotItem(-1);
        break;
    default:
        TSkinControl::AfterMessage(event);
        break;
    }
}

void TSkinHeader::SetHotItem(int item) {
    if (item == hotItem_)
        return;
    hotItem_ = item;
    if (Window())
        Window()->update();
}

void TSkinHeader::PaintSkin(TCanvas& canvas, const TRect& rect) {
    if (!skin_ || !header_ || rect.IsEmpty())
        return;
    TBitmap bitmap(rect.Width(), rect.Height());
    TCanvas& c = bitmap.Canvas();
    const TColor title = skin_->TitleColor(), frame = skin_->FrameColor();
    const QAbstractItemModel* model = header_->model();
    const auto lines = [&](const TRect& r) {
        c.Brush().SetColor(frame);
        c.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
        c.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    };
    itemRects_.clear();
    int right = 0;
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int logical = header_->logicalIndex(visual);
        if (header_->isSectionHidden(logical))
            continue;
        const int left = header_->sectionViewportPosition(logical);
        const TRect item = Rect(left, 0, left + header_->sectionSize(logical), rect.Height());
        right = std::max(right, item.Right);
        c.Brush().SetColor(title);
        c.FillRect(item);
        const QString caption =
            model ? model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString()
                  : QString();
        if (!caption.isEmpty()) {
            const int align =
                model ? model->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole).toInt()
                      : 0;
            // 3 pixels from the left, centred or 2 pixels from the right; never closer than 1.
            TRect text = Rect(item.Left + 1, item.Top, item.Right - 1, item.Bottom);
            Qt::Alignment horizontal = Qt::AlignLeft;
            if (align & Qt::AlignRight) {
                text.Right = item.Right - 2;
                horizontal = Qt::AlignRight;
            } else if (align & Qt::AlignHCenter) {
                horizontal = Qt::AlignHCenter;
            } else {
                text.Left = item.Left + 3;
            }
            QPainter& p = c.Painter();
            p.setFont(header_->font());
            p.setPen(ToQColor(ColorToRGB(skin_->HeaderFont().Color())));
            p.setLayoutDirection(header_->isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            const QRect r(text.Left, text.Top, std::max(text.Width(), 0), text.Height());
            p.drawText(r, static_cast<int>(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(caption, Qt::ElideRight, r.width()));
        }
        lines(item);
        itemRects_.push_back(Rect(item.Left + 3, item.Top, item.Right - 3, item.Bottom));
    }
    // Right of the last item.
    if (right < rect.Width()) {
        const TRect rest = Rect(right, 0, rect.Width(), rect.Height());
        c.Brush().SetColor(title);
        c.FillRect(rest);
        lines(rest);
    }
    c.Finish();
    canvas.Draw(rect.Left, rect.Top, bitmap);
}
