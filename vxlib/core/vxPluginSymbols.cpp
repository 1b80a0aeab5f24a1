#include "vxlib/core/vxPluginSymbols.h"

#include "vxlib/core/vxClassPool.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#if !defined(__GXX_ABI_VERSION)
#error "The plug-in loader knows only the Itanium C++ ABI's names."
#endif

namespace
{
// A free function's name under the Itanium ABI: "_Z", the length and the identifier, then the parameter
// types ("v" for none). The compiler's own type names spell the parameters, so they follow the classes
// as they are declared. Exact for one parameter, which is all the loader needs (more would call for
// the ABI's substitutions).
template <class... Parameters> vxString FunctionSymbol(std::string_view name)
{
    static_assert(sizeof...(Parameters) <= 1);
    std::string symbol = "_Z" + std::to_string(name.size());
    symbol += name;
    if constexpr (sizeof...(Parameters) == 0)
        symbol += 'v';
    else
        (symbol += ... += typeid(Parameters).name());
    return vxString(symbol.c_str());
}
} // namespace

static_assert(std::is_same_v<decltype(&vxPluginStartup), vxPluginStartupFunction>);

vxString vxPluginEntrySymbol()
{
    return FunctionSymbol<vxPluginStartupInfo*>("vxPluginStartup");
}

vxString vxPluginFactorySymbol(vxString const& stem)
{
    return FunctionSymbol<>((stem + "_create").chars);
}

vxString vxPluginDestroyerSymbol(vxString const& stem)
{
    return FunctionSymbol<vxBase*>((stem + "_destroy").chars);
}
