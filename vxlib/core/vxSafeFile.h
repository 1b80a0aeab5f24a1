#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct stat;

// Writes a file so that a failed or interrupted write leaves whatever stood at the path.
//
// A regular file (or a new one) is written beside its target and renamed over it once every byte is on
// disk; the replaced file keeps its mode and, where the process may set it, its owner. A symbolic link is
// followed and its target written the same way; the link stays. A pipe or a character device is written
// in place, since streaming into it is what naming it asks for; a folder or any other kind of file is
// refused. A target the user may not write is refused as opening it would be. The temporary file goes
// when the write fails, when the writer is dropped unfinished and, for the usual termination signals,
// when the program is killed during the write.
class vxSafeFileWriter
{
public:
    vxSafeFileWriter() = default;
    ~vxSafeFileWriter();
    vxSafeFileWriter(vxSafeFileWriter const&) = delete;
    vxSafeFileWriter& operator=(vxSafeFileWriter const&) = delete;

    // The stream to write to, or null with ErrorText saying why.
    std::FILE* Open(char const* path);
    // True once everything is under the target's name; false with ErrorText otherwise. Either way the
    // stream is closed.
    bool Commit();
    // Drops an unfinished write: the temporary file goes, the target stays as it was.
    void Discard();

    bool IsOpen() const { return m_file != nullptr; }
    // Written straight into a pipe or device rather than through a temporary file.
    bool InPlace() const { return m_inPlace; }
    // The first failure, in words for the user; empty while there is none.
    char const* ErrorText() const { return m_error.c_str(); }
    // The file that is written: the path with its symbolic links followed.
    std::string const& Target() const { return m_target; }

private:
    bool Fail(int code);
    bool Fail(char const* text);
    std::FILE* OpenInPlace(bool pipe);
    std::FILE* OpenBeside(struct stat const* existing);

    std::FILE* m_file = nullptr;
    // The stream's buffer for a file written beside its target; it outlives the stream.
    std::unique_ptr<char[]> m_buffer;
    std::string m_target;
    std::string m_temporary;
    std::string m_error;
    int m_cleanupSlot = -1;
    bool m_inPlace = false;
};

// How the writer learns what stands at a path; tests put their own in place to present a file they can
// watch as a device. Follows symbolic links like stat.
extern int (*vxSafeFileStat)(char const* path, struct stat* info);
