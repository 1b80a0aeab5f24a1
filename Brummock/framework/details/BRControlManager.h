#pragma once

#include <fstream>
#include <vector>

namespace Brumm
{

class BRControl;
struct BRSignature;

namespace details
{

// The owned list of controls of a window or of a container control. Main thread only.
class BRControlManager
{
public:
    BRControlManager() = default;
    BRControlManager(BRControlManager const&) = delete;
    BRControlManager& operator=(BRControlManager const&) = delete;
    virtual ~BRControlManager();

    // A null control is refused with "Bad control".
    void AddControl(BRControl* control);
    // Ignored while the list deletes its controls.
    void RemoveControl(BRControl const* control);
    // Depth first; the first match wins.
    BRControl* FindControl(BRSignature const& signature) const;
    // At any depth.
    bool IsThisYours(BRControl const* control) const;
    void DestroyControls();
    // Children before their container's later siblings.
    void ToggleOffRadioButtons(unsigned long group);
    void Dump(std::ofstream* out, unsigned long depth) const;
    void DumpBindingsFor(BRControl const* control, std::ofstream* out, unsigned long depth) const;

    std::vector<BRControl*> const& Controls() const { return controls; }
    bool IsDestroying() const { return destroying != 0; }

private:
    std::vector<BRControl*> controls;
    unsigned char destroying = 0;
};

} // namespace details
} // namespace Brumm
