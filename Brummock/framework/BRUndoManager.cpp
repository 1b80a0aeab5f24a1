#include "Brummock/framework/BRUndoManager.h"

namespace Brumm
{

BRUndoManager::BRUndoManager() : busy(false) {}
BRUndoManager::~BRUndoManager() = default;

void BRUndoManager::Undo() {}
void BRUndoManager::Redo() {}

BRUndoObject::~BRUndoObject() = default;

} // namespace Brumm
