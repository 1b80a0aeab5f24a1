#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/details/BRImpBinding.h"

#include <string>

namespace Brumm
{

class BRBitmap;
class BRControl;
class BRListCellID;
class BRListColumn;

namespace details
{

// The platform list behind a list control.
class BRListCoreImp : public BRMessenger, public BRImpBinding<BRControl>
{
public:
    BRListCoreImp() = default;
    explicit BRListCoreImp(BRControl* list) : BRImpBinding(list) {}
    ~BRListCoreImp() override;

    virtual void SetupNativeControl() = 0;
    virtual void AppendColumn(BRListColumn const& column, long width) = 0;
    virtual void AppendRow(unsigned long row) = 0;
    // Hierarchic lists.
    virtual void AppendRow(unsigned long row, unsigned long parent);
    virtual bool MoveRow(unsigned long const& row, unsigned long const& position) = 0;
    virtual bool SwapRows(unsigned long const& first, unsigned long const& second) = 0;
    // The list always passes a count of 1.
    virtual bool DeleteRows(unsigned long count, unsigned long const& firstRow) = 0;
    virtual void DeleteAllRows() = 0;
    virtual void Refresh();
    virtual void ScrollToRow(unsigned long const& row, unsigned char const& toTop) = 0;
    virtual void SetText(BRListCellID const& cell, std::string const& text);
    // 0 for none.
    virtual unsigned long GetSelectedRow() = 0;
    virtual void SetSelectedRow(unsigned long const& row) = 0;
    virtual void SetupListCellIcon(BRListCellID const& cell, BRBitmap const& icon) = 0;
    virtual void SetRowNodeCollapsedState(unsigned long const& row, unsigned char collapsed);
    // -1: no width.
    virtual long CalculateRowWidth(BRListCellID const& cell);
    virtual void SetColumnMaxWidth(unsigned long const& column, long width);
    virtual void EnableDragAndDrop(unsigned char on);
    virtual void ListDisplayStateChanged();
    virtual bool GetListDisplayUpdateState() const;
    // Answers the previous state.
    virtual bool SetListDisplayUpdateState(unsigned char const& state);

private:
    // While false the implementation defers redrawing.
    bool displayUpdateState = true;
};

} // namespace details
} // namespace Brumm
