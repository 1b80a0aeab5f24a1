/*
 * Creates the core objects before KickOff takes the command line.
 */
#include "kxlib/shell/KXDApplication.h"
#include "kxlib/shell/nuStartup.h"

int main(int argc, char** argv)
{
    KXDCoreFactory factory;
    factory.CreateCoreObjects();
    return KickOff(argc, const_cast<char const**>(argv));
}
