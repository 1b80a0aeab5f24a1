/*
 * Default behaviour for the optional operations of window and control implementations, so a
 * platform subclass overrides just those it supports. Setters here do nothing, and queries answer
 * false or 0 without writing to their reference arguments.
 */
#include "Brummock/framework/BRDragDropClient.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRWindowImp.h"

namespace Brumm
{

BRDragDropClient::~BRDragDropClient() = default;

namespace details
{

BRWindowImp::~BRWindowImp() = default;
void BRWindowImp::SetProxyIconFromFile(BRFile&) {}
void BRWindowImp::RemoveProxyIcon() {}

BRControlImp::~BRControlImp() = default;
void BRControlImp::SetupNativeControl(BRWindow&, BRControlParams&) {}
// False means the point was not written, so a caller must test the answer before using it.
bool BRControlImp::GetBestSize(BRPoint&)
{
    return false;
}
void BRControlImp::SetScrollThumbSize(long) {}
void BRControlImp::SetImage(BRBitmap const&) {}
void BRControlImp::SetAcceptsFocus(unsigned char const&) {}
void BRControlImp::SetImageAlignment(BRPanelButtonImageAlignment const&, short const&, short const&) {}
void BRControlImp::SetTextPlacement(unsigned long) {}
// Leaves the rectangle as passed in and gives no answer to test, so the caller should initialise
// it first.
void BRControlImp::GetTabContentRect(BRRect&) {}
long BRControlImp::GetActiveTab()
{
    return 0;
}
void BRControlImp::SetTabLabel(unsigned char, std::string const&) {}
bool BRControlImp::AddTab(BRTabContentEntry const&, unsigned char)
{
    return false;
}
bool BRControlImp::RemoveTab(unsigned char)
{
    return false;
}
void BRControlImp::SetSliderSmallStep(long) {}
void BRControlImp::SetSliderLargeStep(long) {}
void BRControlImp::SetTextColour(BRColour const&) {}
// Reads a stored flag that the base SetTextColour leaves alone.
bool BRControlImp::DoYouHaveATextColour()
{
    return hasTextColour;
}
void BRControlImp::FakeClick() {}
void BRControlImp::CreateNativeControl(BRWindow&, BRControlParams&) {}

} // namespace details
} // namespace Brumm
