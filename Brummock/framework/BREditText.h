#pragma once

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BREditTextKeyFilter.h"

#include <string>

namespace Brumm
{

// The single-line text entry: numbers in and out of its text, a key filter that may refuse typed
// characters, and the edit commands in the menus while it is in the command chain.
class BREditText : public BRControl
{
public:
    // Comes with an accept-all filter.
    BREditText(BRRect const& bounds, std::string const& text, BRWindow& window, unsigned char small);
    // No window, no platform, no filter.
    BREditText();
    ~BREditText() override;

    // Cut, copy, paste and delete; false, so that containers and the window are still asked.
    bool EnableMenuItems() override;
    void CreateImplementation() override;

    using BRControl::SetText;
    // With notify 1 message 3 follows, whether the text changed or not.
    virtual void SetText(std::string const& text, unsigned char notify);
    // The longest number at the start of the text, after blanks; 0 when there is none.
    virtual double GetTextAsFloat();
    // Fixed point with exactly `precision` decimals, "." whatever the locale. Notifies only when
    // the number changed.
    virtual void SetText(double const& value, unsigned long precision, unsigned char notify);
    virtual long GetTextAsLong();
    virtual void SetText(long const& value, unsigned char notify);
    // Takes ownership; null installs an accept-all filter.
    virtual void SetKeyFilter(BREditTextKeyFilter* filter);
    virtual void InstallStandardKeyFilter(BRStandardEditKeyFilter kind);
    // The platform asks for every typed key and drops the key on false.
    virtual bool FilterKey(std::string const& typed, BRKeyCode const& key);
    virtual void SetTextColour(BRColour const& colour);

    BREditTextKeyFilter* GetKeyFilter() const { return keyFilter; }

private:
    BREditTextKeyFilter* keyFilter = nullptr;
};

} // namespace Brumm
