#include "BRRecordingImps.h"

#include "BRRecordingPlatform.h"

#include <sys/stat.h>

namespace BrummTest
{

RecordingFileManagerImp::RecordingFileManagerImp(BRFileManager* manager) : BRPosixFileManagerImp(manager)
{
    temporaryFolder = RecordingPlatform::ResourceBase() + "temporary";
    ::mkdir(temporaryFolder.c_str(), 0700);
}

void RecordingFileManagerImp::GetPathSeparator(std::string& separator)
{
    separator = RecordingPlatform::Get().pathSeparator;
}

long RecordingFileManagerImp::ExchangeFiles(BRFile& first, BRFile& second)
{
    ++exchanges;
    return BRPosixFileManagerImp::ExchangeFiles(first, second);
}

} // namespace BrummTest
