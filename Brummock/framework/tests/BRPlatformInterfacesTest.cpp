/*
 * Pins down what the platform implementation base classes promise about copying, rebinding and
 * update state, and that the factory hands out the recording platform. The Plain structs only fill
 * in overrides with fixed answers so that the bases can be instantiated; the tests call the
 * functions those structs inherit. Abstractions are stood for by made-up addresses that are
 * compared and never followed. The last test goes the other way, from a message box through the
 * registered platform and back with its answer.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRMessageBox.h"
#include "Brummock/framework/details/BRClipboardImps.h"
#include "Brummock/framework/details/BRFileImps.h"
#include "Brummock/framework/details/BRListCoreImp.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

struct PlainFileImp : BRFileImp
{
    using BRFileImp::BRFileImp;
    using BRFileImp::operator=;
    bool DoYouExist() override { return false; }
    bool AreYouAFolder() override { return false; }
    bool DoYouMatch(BRFile&) override { return false; }
    bool GetFileName(std::string&) override { return false; }
    bool GetDisplayName(std::string&) override { return false; }
    bool GetFilePath(std::string&) override { return false; }
    bool GetFullPath(std::string&) override { return false; }
    long GetParentFolder(BRFile&) override { return kBRStatusDoesNotExist; }
    bool GetPersistentRepresentation(void*&, unsigned long&) override { return false; }
    bool SetupFromPersistentRepresentation(void*, unsigned long) override { return false; }
};

// Multiplying by 16 gives distinct, aligned addresses: 1 becomes 0x10 and 3 becomes 0x30. Pass at
// least 1, since 0 would give null, which the tests read as unbound. Nothing lives at the address,
// so it may only be compared.
BRFile* FakeFile(std::uintptr_t n)
{
    return reinterpret_cast<BRFile*>(n * 16);
}
BRDragObject* FakeDrag(std::uintptr_t n)
{
    return reinterpret_cast<BRDragObject*>(n * 16);
}

TEST(BRPlatformInterfacesTest, FileImplementationsAreUnboundByCopyingAndRebound)
{
    PlainFileImp bound(FakeFile(1));
    PlainFileImp target(FakeFile(2));
    // The target was bound to file 2 and the source to file 1; assignment must leave it with
    // neither, so two implementations never claim one file.
    target = bound;
    EXPECT_EQ(target.GetAbstraction(), nullptr);
    PlainFileImp copy(bound);
    EXPECT_EQ(copy.GetAbstraction(), nullptr);
    target.SetAbstraction(FakeFile(3));
    EXPECT_EQ(target.GetAbstraction(), FakeFile(3));
    // Reaching the target through a base reference makes this an assignment to itself. An operator
    // that cleared the binding without checking for that would give null here instead of file 3.
    BRFileImp& self = target;
    target = static_cast<PlainFileImp const&>(self);
    EXPECT_EQ(target.GetAbstraction(), FakeFile(3));
}

struct PlainDragObjectImp : BRDragObjectImp
{
    using BRDragObjectImp::BRDragObjectImp;
    void GetDragActionsPerformed(unsigned long&) override {}
    void SetDragActionsPerformed(unsigned long const&) override {}
    bool AddStandardText(std::string const&) override { return false; }
    bool SetDragImage(BRBitmap const&, BRPoint const&) override { return false; }
    bool SetupCoreData() override { return false; }
};

TEST(BRPlatformInterfacesTest, DragObjectImplementationsKeepTheirBindingWhenCopied)
{
    PlainDragObjectImp bound(FakeDrag(1));
    PlainDragObjectImp copy(bound);
    EXPECT_EQ(copy.GetAbstraction(), FakeDrag(1));
    PlainDragObjectImp target(FakeDrag(2));
    // Unlike file implementations, the target gives up drag 2 and takes over drag 1 from the
    // source.
    target = bound;
    EXPECT_EQ(target.GetAbstraction(), FakeDrag(1));
}

struct PlainListCore : BRListCoreImp
{
    void SetupNativeControl() override {}
    void AppendColumn(BRListColumn const&, long) override {}
    void AppendRow(unsigned long) override {}
    bool MoveRow(unsigned long const&, unsigned long const&) override { return false; }
    bool SwapRows(unsigned long const&, unsigned long const&) override { return false; }
    bool DeleteRows(unsigned long, unsigned long const&) override { return false; }
    void DeleteAllRows() override {}
    void ScrollToRow(unsigned long const&, unsigned char const&) override {}
    unsigned long GetSelectedRow() override { return 0; }
    void SetSelectedRow(unsigned long const&) override {}
    void SetupListCellIcon(BRListCellID const&, BRBitmap const&) override {}
};

TEST(BRPlatformInterfacesTest, ListCoresStartUpdatingAndAnswerThePreviousState)
{
    PlainListCore core;
    EXPECT_TRUE(core.GetListDisplayUpdateState());
    // The setter answers the state before the call: the first call finds the initial true, and the
    // second finds the false left by the first.
    EXPECT_TRUE(core.SetListDisplayUpdateState(0));
    EXPECT_FALSE(core.GetListDisplayUpdateState());
    EXPECT_FALSE(core.SetListDisplayUpdateState(1));
    EXPECT_EQ(core.CalculateRowWidth(*reinterpret_cast<BRListCellID const*>(&core)), -1);
}

TEST(BRPlatformInterfacesTest, FactoryIsTheRegisteredPlatformAndMessageBoxesReachIt)
{
    // Identity is compared, not type, because the calls recorded below must land in the same
    // object that the test asks.
    EXPECT_EQ(BRPlatformFactory::Instance(), &BrummTest::RecordingPlatform::Get());

    BRMessageBox box(BRMessageBox::kWarning, "Stop this rendering?", "", "Stop", "Continue", "",
                     BRMessageBox::kSecondButton, BRMessageBox::kSecondButton);
    EXPECT_EQ(box.Show(), BRMessageBox::kSecondButton);
    EXPECT_TRUE(BrummTest::RecordingPlatform::Get().WasCalled("MessageBox Stop this rendering?"));
    EXPECT_EQ(BRMessageBox::kDefaultTextForButton, "BRDEFAULTTEXT");

    BRMessageBox empty;
    // A box built without arguments answers the first button, so the second button above came from
    // that box's own settings.
    EXPECT_EQ(empty.Show(), BRMessageBox::kFirstButton);
}

} // namespace
