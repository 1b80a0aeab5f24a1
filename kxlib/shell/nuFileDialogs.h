#pragma once

// The file types offered by the file dialogs, and the open and save dialogs.

#include "Brummock/framework/BRFileFilterItem.h"
#include "vxlib/core/vxString.h"

#include <memory>
#include <vector>

namespace Brumm
{
class BRWindow;
}

// A value that owns its framework filter item; copies are independent.
class nuFileFilterItem
{
public:
    nuFileFilterItem();
    nuFileFilterItem(nuFileFilterItem const& other);
    nuFileFilterItem(Brumm::BRFileFilterItem const& other);
    ~nuFileFilterItem();
    nuFileFilterItem& operator=(nuFileFilterItem const& other);
    nuFileFilterItem& operator=(Brumm::BRFileFilterItem const& other);

    // Without the dot; a second addition of the same extension lists it twice.
    void AddExtension(vxString const& extension);
    void ClearExtensions();
    void SetDescription(vxString const& description);
    vxString GetDescription() const;
    long GetNumExtensions() const;
    // 1 with the extension at the index; 0 with an empty text outside the list.
    long GetExtension(long index, vxString& extension) const;
    // Exactly that extension, case-sensitive, no wildcards.
    bool IsThisYou(vxString extension) const;
    // "All Files" with the single extension "*".
    void MakeGeneric(long id);
    bool AreYouGeneric() const;
    long GetID() const;
    void SetID(long id);
    Brumm::BRFileFilterItem* Implementation() { return imp.get(); }

    static void CreateImplementationArray(std::vector<nuFileFilterItem>& items,
                                          std::vector<Brumm::BRFileFilterItem>& out);

private:
    std::unique_ptr<Brumm::BRFileFilterItem> imp;
};

// The chosen file's full path, "" when cancelled, failed or while dialogs are off. The window and
// text are not used: the dialogs are application-modal.
vxString nuGetOpenFilename(Brumm::BRWindow* window, vxString const& text,
                           std::vector<nuFileFilterItem>& filters);
// chosen becomes the first filter listing the chosen name's extension; otherwise it is left alone.
vxString nuGetSaveFilename(Brumm::BRWindow* window, vxString const& defaultName,
                           std::vector<nuFileFilterItem>& filters, nuFileFilterItem& chosen);
