#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRImpBinding.h"
#include "Brummock/framework/details/BRPrefsObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Brumm
{

class BRApplication;
class BRDialog;
class BRSystemTime;
class BRThreadCommunicator;
class BRThreadCommunicatorProxy;
class BRTimer;
class BRWindow;

namespace details
{

class BRApplicationImp : public BRObject, public BRImpBinding<BRApplication>
{
public:
    BRApplicationImp() = default;
    explicit BRApplicationImp(BRApplication* application) : BRImpBinding(application) {}
    ~BRApplicationImp() override;

    virtual void InitImplementation();
    virtual void CreateWorkspace();
};

// No abstraction pointer: the event manager is a singleton.
class BREventManagerImp : public BRObject
{
public:
    ~BREventManagerImp() override;

    virtual void Run() = 0;
    virtual void Quit() = 0;
    // Handles waiting events without blocking.
    virtual void ProcessEvents() = 0;
    virtual void RunModalLoopForDialog(BRDialog const& dialog) = 0;
    virtual void EndModalLoopForDialog(BRDialog const& dialog) = 0;
    virtual unsigned long GetCurrentModifierKeys() = 0;
    virtual BRPoint GetGlobalMousePosition() = 0;
    // The registered window with the user's focus, or null.
    virtual BRWindow* FindCommandChainTop() = 0;
};

class BRWindowManagerImp : public BRObject
{
public:
    ~BRWindowManagerImp() override;

    virtual void WindowAdded(BRWindow const* window);
    virtual void WindowRemoved(BRWindow const* window);
    virtual void SetDefaultWindowTitlebarIcon(std::string resourceName);
};

class BRSystemTimeImp : public BRObject, public BRImpBinding<BRSystemTime>
{
public:
    BRSystemTimeImp() = default;
    explicit BRSystemTimeImp(BRSystemTime* time) : BRImpBinding(time) {}
    ~BRSystemTimeImp() override;

    // Milliseconds of a monotonic clock.
    virtual std::uint64_t GetTheCurrentTime() = 0;
};

class BRTimerImp : public BRObject, public BRImpBinding<BRTimer>
{
public:
    BRTimerImp() = default;
    explicit BRTimerImp(BRTimer* timer) : BRImpBinding(timer) {}
    // Removes the platform timer.
    ~BRTimerImp() override;

    // Interval 0 makes a quick timer, fired on every pass of the event loop; once 1 fires one time.
    virtual void Start(unsigned long interval, BRTimebase unit, unsigned char once) = 0;
    virtual void Stop() = 0;
};

class BRThreadCommunicatorImp : public BRImpBinding<BRThreadCommunicator>
{
public:
    BRThreadCommunicatorImp() = default;
    explicit BRThreadCommunicatorImp(BRThreadCommunicator* communicator) : BRImpBinding(communicator) {}
    virtual ~BRThreadCommunicatorImp();

    // Prepares the receiver; only when called on the main thread.
    virtual void Initialise() = 0;
    virtual std::shared_ptr<BRThreadCommunicatorProxy> CreateThreadProxy() = 0;
};

class BRThreadCommunicatorProxyImp : public BRImpBinding<BRThreadCommunicatorProxy>
{
public:
    BRThreadCommunicatorProxyImp() = default;
    explicit BRThreadCommunicatorProxyImp(BRThreadCommunicatorProxy* proxy) : BRImpBinding(proxy) {}
    virtual ~BRThreadCommunicatorProxyImp();

    // Any thread. Copies the bytes before it returns.
    virtual void PostAMessage(unsigned long const& id, void* data, unsigned long const& length) = 0;
};

class BRKeyMapperImp : public BRObject
{
public:
    ~BRKeyMapperImp() override;

    virtual void Populate(std::map<unsigned long, BRKeyCode>& nativeToFramework) = 0;
    virtual std::string GetStringForKey(unsigned long nativeKey) = 0;
};

class BRMetricsImp : public BRObject
{
public:
    ~BRMetricsImp() override;

    virtual void Populate(std::map<metric::BRMetricKey, long>& metrics) = 0;
};

class BRResManagerImp
{
public:
    BRResManagerImp() = default;
    virtual ~BRResManagerImp();

    // On failure the path is set empty.
    virtual bool GetResourcePath(std::string const& group, std::string const& fileName,
                                 std::string const& extension, std::string& path) = 0;
    virtual void Initialise();
    virtual void SetupBaseResourcePath() = 0;

    std::string const& GetBaseResourcePath() const { return baseResourcePath; }

    // The sub-folders of a group's folder that this build tries, its platform's first, "Generic/" last.
    static std::vector<std::string> const& PlatformSubfolders();

protected:
    // The search every platform shares: "<base><group>.brr/<sub-folder><name>.<extension>", the first
    // that exists wins.
    bool FindInSubfolders(std::string const& group, std::string const& fileName, std::string const& extension,
                          std::string& path) const;

    // Ends with a separator.
    std::string baseResourcePath;
};

class BRPrefsManagerImp
{
public:
    BRPrefsManagerImp() = default;
    virtual ~BRPrefsManagerImp();

    // The same key yields the same id.
    virtual unsigned long SelectPreferencesSet(std::string const& name, std::string const& subName,
                                               BRPreferencesDomain domain) = 0;
    virtual bool Synchronise(unsigned long set) = 0;
    virtual bool SetIntegerValue(unsigned long set, std::string const& key, long long value) = 0;
    virtual bool GetIntegerValue(unsigned long set, std::string const& key, long long& value) = 0;
    virtual bool SetFloatValue(unsigned long set, std::string const& key, double value) = 0;
    virtual bool GetFloatValue(unsigned long set, std::string const& key, double& value) = 0;
    virtual bool SetBoolValue(unsigned long set, std::string const& key, unsigned char value) = 0;
    virtual bool GetBoolValue(unsigned long set, std::string const& key, unsigned char& value) = 0;
    virtual bool SetString(unsigned long set, std::string const& key, std::string const& value) = 0;
    virtual bool GetString(unsigned long set, std::string const& key, std::string& value) = 0;
    virtual bool SetBlob(unsigned long set, std::string const& key, void const* data,
                         unsigned long length) = 0;
    virtual bool GetBlobDataSize(unsigned long set, std::string const& key, unsigned long& size) = 0;
    virtual bool GetBlob(unsigned long set, std::string const& key, void* destination) = 0;
    virtual bool RemovePreference(unsigned long set, std::string const& key) = 0;
    virtual bool RemoveAllPreferencesWithPrefix(unsigned long set, std::string const& prefix) = 0;

    // Set ids of a run count from 1. Main thread only.
    static unsigned long runningPrefsID;

protected:
    // The id of the set under that key, numbering a new key with the next id.
    unsigned long SelectSet(std::string const& setKey, BRPreferencesDomain domain);
    // Null for an id no set has.
    BRPrefsSetObject* FindSet(unsigned long id);

    std::map<std::string, unsigned long> setIDs;
    std::map<unsigned long, BRPrefsSetObject> sets;
};

} // namespace details
} // namespace Brumm
