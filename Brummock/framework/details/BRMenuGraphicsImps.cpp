#include "Brummock/framework/details/BRGraphicsImps.h"
#include "Brummock/framework/details/BRMenuImps.h"

namespace Brumm::details
{

BRMenuManagerImp::~BRMenuManagerImp() = default;

BRMenuBarImp::~BRMenuBarImp() = default;
void BRMenuBarImp::SetupNativeMenuBar() {}

BRMenuImp::~BRMenuImp() = default;
void BRMenuImp::SetupNativeMenu() {}
unsigned long BRMenuImp::Show(BRPoint const&)
{
    return 0;
}
BRMenu* BRMenuImp::GetAbstraction() const
{
    return abstraction;
}

BRBitmapImp::~BRBitmapImp() = default;
void BRBitmapImp::Dump(std::string const&) {}

BROpenGLContextImp::~BROpenGLContextImp() = default;
void BROpenGLContextImp::SetupViewport(BRControl const&) {}

BRBitmapOpenGLTextureImp::~BRBitmapOpenGLTextureImp() = default;
BRDisplayManagerImp::~BRDisplayManagerImp() = default;

} // namespace Brumm::details
