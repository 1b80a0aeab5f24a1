#pragma once

#include <cstddef>
#include <iosfwd>

// The system's own string: a NUL-terminated byte text in an exactly sized heap
// buffer. `chars` is never null; callers read it as a C string, and only the
// string's own operations replace it.
class vxString
{
public:
    vxString();
    vxString(char const* text);
    vxString(vxString const& other);
    vxString(double const& value);
    ~vxString();

    vxString& operator=(char const* text);
    vxString& operator=(vxString const& other);

    long Length() const;
    long Size() const;

    bool operator==(vxString const& other) const;
    bool operator==(char const* text) const;

    bool BeginsWith(vxString const& prefix, bool caseSensitive) const;
    bool EndsWith(vxString const& suffix, bool caseSensitive) const;

    vxString operator+(char const* text) const;
    vxString operator+(vxString const& other) const;
    vxString WithExtension(vxString const& ext) const;
    vxString Humanized() const;
    // Fills the first %d or %i of a file-name template. The length modifier is
    // accepted but the whole frame is always printed; a width or precision
    // above 4096 makes the sequence plain text.
    vxString WithFrameNumber(long frame) const;
    vxString SubString(int pos, int len) const;

    vxString& operator+=(char const* text);
    vxString& operator+=(vxString const& other);

    // The formats are printf formats written in code, never data. They are
    // interpreted here, not by printf: only the first conversion that fits the
    // value is formatted, so a stray "%s" or "%n" is copied as text. Results
    // are cut at 255 bytes.
    vxString& SetDouble(double const& value, char const* format);
    vxString& SetInt(long const& value, char const* format);
    vxString& SetMetric(double const& metres, char const* format);

    // count is not consulted: every occurrence is replaced.
    vxString& ReplaceInPlace(vxString const& find, vxString const& replaceWith, int count);
    vxString& MakeXMLLegal();

    char* chars;

private:
    struct Adopt
    {
    };
    vxString(Adopt, char* buffer);
    static vxString FromBytes(char const* bytes, std::size_t length);
    vxString& Assign(char const* bytes, std::size_t length);
};

std::ostream& operator<<(std::ostream& out, vxString const& s);

vxString vxStringReplace(vxString const& source, vxString const& find, vxString const& replaceWith);

// Replaces in the caller's buffer, which must have room for the grown text.
// The search restarts at the start of the text after every replacement, so
// replacements may combine with the text before them; when replaceWith itself
// contains find that would never end, and the scan then moves past each
// inserted replacement instead. The scratch space is sized to need, so
// scratchSize only exists for callers.
char* vxStringReplace(char* text, char const* find, char const* replaceWith, int scratchSize);

// Splits at the last '/' or '\'; directory keeps the separator. An empty path
// leaves both outputs untouched.
void vxExtractFilePathAndName(vxString const& path, vxString& directory, vxString& name);

void vxStringReplaceTest();
