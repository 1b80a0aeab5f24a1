// ".gui" window descriptions are read with expat into description trees; nothing of a failed file
// may stay behind and no content may read or write outside what was parsed.
#include "Brummock/framework/details/BRGUIParserManager.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    auto* parser = Brumm::details::BRGUIParserManager::Instance();
    unsigned long const id = parser->CreateTreeFromBuffer("fuzz", reinterpret_cast<char const*>(data), size);
    if (Brumm::details::BRGUITree* tree = parser->FindTree(id))
    {
        for (auto* child = tree->GetNextChild(nullptr); child; child = tree->GetNextChild(child))
            if (child->kind == Brumm::details::kGUIWindowKind)
                static_cast<Brumm::details::BRGUIWindowObject*>(child)->CreateControls();
    }
    parser->DestroyTree(id);
    return 0;
}
