/*
 * Carries an id and a payload pointer; copies share that pointer and the destructor only clears
 * the fields, so the data must outlive the messages that refer to it.
 */
#include "Brummock/BRMessengerLib/BRMessage.h"

namespace Brumm
{

BRMessage::BRMessage() : id(0), data(nullptr) {}

BRMessage::BRMessage(unsigned long id, void* data) : id(id), data(data) {}

BRMessage::BRMessage(BRMessage const& other) : id(other.id), data(other.data) {}

BRMessage& BRMessage::operator=(BRMessage const& other)
{
    id = other.id;
    data = other.data;
    return *this;
}

BRMessage::~BRMessage()
{
    id = 0;
    data = nullptr;
}

void* BRMessage::GetData() const
{
    return data;
}

void BRMessage::SetData(void* newData)
{
    data = newData;
}

} // namespace Brumm
