#pragma once

namespace Brumm
{

// A numbered message with an untyped payload that stays owned by the sender.
class BRMessage
{
public:
    BRMessage();
    BRMessage(unsigned long id, void* data);
    BRMessage(BRMessage const& other);
    BRMessage& operator=(BRMessage const& other);
    virtual ~BRMessage();

    virtual void* GetData() const;
    virtual void SetData(void* data);

    // Ids are meant to fit in 32 bits; they are compared as whole numbers, never truncated.
    unsigned long GetID() const { return id; }
    void SetID(unsigned long newID) { id = newID; }

private:
    unsigned long id;
    void* data;
};

} // namespace Brumm
