#pragma once
// The filter box: a bar above or below the rows while the view has a filter of the user's, with
// a button that removes the filter, a check box that switches it off and on, the filter as text
// and a button that opens the filter builder.

#include "Platform/Grid/GridPainter.h"
#include "Platform/Grid/GridView.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

namespace grid {

class TGridFilterBox : public QWidget {
public:
    TGridFilterBox(TcxGridDBTableView& view, const TcxLookAndFeel& lookAndFeel, QWidget* parent);

    // Takes the view's filter again.
    void Refresh();
    QSize sizeHint() const override;

    TGridButton* CloseButton = nullptr;
    QCheckBox* ActiveBox = nullptr;
    QLabel* Text = nullptr;
    TGridButton* CustomizeButton = nullptr;
    std::function<void()> OnCustomize;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TcxGridDBTableView& view_;
    const TcxLookAndFeel& lookAndFeel_;
};

} // namespace grid
