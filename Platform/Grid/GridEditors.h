#pragma once
// Cell editors that units register with the grid by class name and description, so that a
// column can take one like the grid's own editors: the editor's properties draw the cell, hear
// the mouse over it and give its hint.

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Classes.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace grid {

class TcxGridDBColumn;

// One cell of a registered editor as the grid shows it, with the mouse as it was last seen.
struct TcxEditCell {
    TcxGridDBColumn* Column = nullptr; // none for an editor outside a grid
    std::size_t Record = 0;
    std::string Text;    // the cell's value as text
    vcl::TRect Bounds{}; // in the grid's items area
    bool Enabled = true;
    // The mouse: over this cell or not, where (in the items area), the buttons held, whether the
    // left button caused the event and whether the cell was pressed already.
    bool MouseInside = false;
    vcl::TPoint Mouse{-1, -1};
    vcl::TShiftState Buttons = 0;
    bool LeftCaused = false;
    bool WasPressed = false;
};

class TcxCustomEditProperties {
public:
    TcxCustomEditProperties() = default;
    TcxCustomEditProperties(const TcxCustomEditProperties&) = delete;
    TcxCustomEditProperties& operator=(const TcxCustomEditProperties&) = delete;
    virtual ~TcxCustomEditProperties() = default;

    // The base properties: whether the cell takes input, where its content lies across it.
    bool ReadOnly = false;
    vcl::TAlignment Alignment = vcl::taLeftJustify;
    // Copies the base properties.
    virtual void Assign(const TcxCustomEditProperties& source);

    // Draws the cell over its background.
    virtual void PaintCell(vcl::TCanvas& canvas, const TcxEditCell& cell) = 0;
    // A press of the left button in the cell; `sender` is the column.
    virtual void CellPressed(const TcxEditCell& cell, vcl::TComponent* sender) {
        (void)cell;
        (void)sender;
    }
    // The hint at the mouse and where it shows (in the items area); empty for none.
    virtual std::string CellHint(const TcxEditCell& cell, vcl::TPoint& at) const {
        (void)cell;
        (void)at;
        return {};
    }

    // Changes between BeginUpdate and EndUpdate are told once, at the end.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    // Whoever shows the cells hears of each change.
    std::function<void()> OnChanged;

protected:
    void Changed();

private:
    int updateCount_ = 0;
    bool changePending_ = false;
};

using TcxEditPropertiesFactory = std::function<std::unique_ptr<TcxCustomEditProperties>()>;

struct TcxRegisteredEditProperties {
    std::string ClassName;
    std::string Description;
    TcxEditPropertiesFactory Create;
};

// Adds an editor to the grid's list (a second registration of a class name replaces the first).
void RegisterEditProperties(std::string_view className, std::string_view description,
                            TcxEditPropertiesFactory create);
// Takes an editor off the list, as a unit does when it is unloaded.
void UnregisterEditProperties(std::string_view className);
const std::vector<TcxRegisteredEditProperties>& GetRegisteredEditProperties();
// By class name or description, without regard to case; null when none is registered so.
const TcxRegisteredEditProperties* FindRegisteredEditProperties(std::string_view name);

} // namespace grid
