#include "Brummock/framework/details/BRControlCoreImps.h"
#include "Brummock/framework/details/BRListCoreImp.h"

namespace Brumm::details
{

BRListCoreImp::~BRListCoreImp() = default;
void BRListCoreImp::AppendRow(unsigned long, unsigned long) {}
void BRListCoreImp::Refresh() {}
void BRListCoreImp::SetText(BRListCellID const&, std::string const&) {}
void BRListCoreImp::SetRowNodeCollapsedState(unsigned long const&, unsigned char) {}
long BRListCoreImp::CalculateRowWidth(BRListCellID const&)
{
    return -1;
}
void BRListCoreImp::SetColumnMaxWidth(unsigned long const&, long) {}
void BRListCoreImp::EnableDragAndDrop(unsigned char) {}
void BRListCoreImp::ListDisplayStateChanged() {}
bool BRListCoreImp::GetListDisplayUpdateState() const
{
    return displayUpdateState;
}

bool BRListCoreImp::SetListDisplayUpdateState(unsigned char const& state)
{
    bool const previous = displayUpdateState;
    displayUpdateState = state != 0;
    return previous;
}

BRPopupListCoreImp::~BRPopupListCoreImp() = default;
BRPushButtonCoreImp::~BRPushButtonCoreImp() = default;
BRProgressBarCoreImp::~BRProgressBarCoreImp() = default;
void BRProgressBarCoreImp::SetIndeterminateState(unsigned char) {}
bool BRProgressBarCoreImp::AreYouIndeterminate()
{
    return false;
}
BRMenuPanelButtonCoreImp::~BRMenuPanelButtonCoreImp() = default;

} // namespace Brumm::details
