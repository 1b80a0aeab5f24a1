#pragma once

#include "Brummock/framework/BRControl.h"

#include <string>

namespace Brumm
{

// A line of text the user cannot edit; clicking it runs Action (message 2).
class BRStaticText : public BRControl
{
public:
    static constexpr unsigned long kActionMessage = 2;

    BRStaticText(BRRect const& bounds, std::string const& text, BRWindow& window, unsigned char small);

    void Action() override;
    void CreateImplementation() override;
    virtual void SetTextColour(BRColour const& colour);
};

// A horizontal or vertical rule; its look is the platform's.
class BRSeparatorLine : public BRControl
{
public:
    BRSeparatorLine(BRRect const& bounds, BRWindow& window, unsigned char small);

    void CreateImplementation() override;
};

// A titled group box.
class BRPrimaryGroup : public BRControl
{
public:
    BRPrimaryGroup(BRRect const& bounds, std::string const& title, BRWindow& window, unsigned char small);

    void CreateImplementation() override;
};

} // namespace Brumm
