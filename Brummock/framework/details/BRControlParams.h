#pragma once

#include "Brummock/framework/BRValueTypes.h"

#include <string>
#include <vector>

namespace Brumm
{

class BRTabContentEntry;

namespace details
{

// What a control hands its implementation to make the native control. Copied by value.
class BRControlParams
{
public:
    BRControlParams() = default;
    BRControlParams(BRControlParams const&) = default;
    BRControlParams& operator=(BRControlParams const&) = default;
    virtual ~BRControlParams();

    long value = 0;
    // A panel button carries its behaviour here.
    long minimum = 0;
    long maximum = 0;
    BRRect bounds{-1, -1, -1, -1};
    // 1 makes the native control visible from the start.
    unsigned char visible = 0;
    // Set by every control; no platform reads it.
    unsigned char secondFlag = 1;
    unsigned char small = 0;
    std::string text;
};

class BRSliderControlParams : public BRControlParams
{
public:
    ~BRSliderControlParams() override;

    long tickCount = 0;
    // 1: the thumb points down and tick marks are drawn.
    long orientation = 0;
};

class BRTabControlParams : public BRControlParams
{
public:
    ~BRTabControlParams() override;

    // Not owned.
    std::vector<BRTabContentEntry>* tabs = nullptr;
};

} // namespace details

// One tab of a tabs control.
class BRTabContentEntry
{
public:
    BRTabContentEntry() = default;
    explicit BRTabContentEntry(std::string l) : label(std::move(l)) {}
    BRTabContentEntry(BRTabContentEntry const& other) = default;
    BRTabContentEntry& operator=(BRTabContentEntry const& other) = default;
    virtual ~BRTabContentEntry();

    std::string label;
};

} // namespace Brumm
