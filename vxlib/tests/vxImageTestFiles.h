/*
 * Gives the image tests raw file access, big-endian fields, a scratch directory and a record of
 * reported errors. ScratchDir and MessageCapture work by scope: the constructor sets up the
 * directory or the global callbacks, and the destructor takes them away. The callbacks and the
 * error list belong to the whole process, not to one capture object.
 */
#pragma once

// Scratch files and message capture shared by the image file tests.

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes ReadBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(std::string const& path, Bytes const& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void PutBE16(Bytes& b, std::size_t at, unsigned v)
{
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

// 0x12345678 goes in as 12 34 56 78. Nothing is appended, so b must already hold at + 4 bytes.
inline void PutBE32(Bytes& b, std::size_t at, uint32_t v)
{
    PutBE16(b, at, v >> 16);
    PutBE16(b, at + 2, v & 0xFFFF);
}

// A fresh directory per test, removed with everything in it afterwards.
class ScratchDir
{
public:
    ScratchDir()
    {
        auto const* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string(info ? info->test_suite_name() : "vx") + "_" + (info ? info->name() : "x");
        // Parameterised tests have slashes in their names, which would otherwise make nested
        // directories.
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir = std::filesystem::temp_directory_path() / ("vximg_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ScratchDir() { std::filesystem::remove_all(dir); }

    std::string Path(std::string const& file) const { return (dir / file).string(); }
    std::size_t EntryCount() const
    {
        return std::size_t(std::distance(std::filesystem::directory_iterator(dir), {}));
    }

private:
    std::filesystem::path dir;
};

// Collects the errors reported while it lives; with `locate` set, every path is found where it is.
class MessageCapture
{
public:
    explicit MessageCapture(bool locate = true)
    {
        errors().clear();
        vxDoDlgBoxes = 1;
        vxCallBackError = [](char const* text, vxErrorWarningData*) { errors().push_back(text); };
        // The plus turns the lambda into a function pointer, so that the conditional finds a
        // common type with nullptr.
        vxCallBackLoadUserResource = locate ? +[](vxString*) { return true; } : nullptr;
    }
    // The callbacks become null rather than what they were before, so the end of an inner capture
    // also silences an outer one.
    ~MessageCapture()
    {
        vxCallBackError = nullptr;
        vxCallBackLoadUserResource = nullptr;
    }

    static std::vector<std::string>& errors()
    {
        static std::vector<std::string> list;
        return list;
    }
    std::string Last() const { return errors().empty() ? std::string() : errors().back(); }
};
