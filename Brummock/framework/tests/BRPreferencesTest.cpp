/*
 * Checks how preference values are held, written as elements and stored through the preferences
 * manager. The first group works on single value objects and sets, using a temporary stream to
 * capture what is written. The second group goes through the manager, which is one shared
 * instance, so keys written by one test can still be there in the next. Failed writes are provoked
 * by listing keys in the recording platform, and that list has to be emptied after each test.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRPreferencesManager.h"
#include "Brummock/framework/details/BRBase64.h"
#include "Brummock/framework/details/BRPrefsObject.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{

using namespace Brumm;
using Brumm::details::BRPrefsObject;
using Brumm::details::BRPrefsSetObject;

// What Write appends to a stream.
std::string Written(BRPrefsObject const& value)
{
    std::FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    // The stream starts empty, so after this call its position equals the number of bytes written
    // and gives the size to read back. A temporary file is opened in binary mode, which keeps the
    // carriage returns intact.
    bool const wrote = value.Write(stream);
    std::string text(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    std::size_t const got = std::fread(text.data(), 1, text.size(), stream);
    std::fclose(stream);
    text.resize(got);
    // A refused write gets a marker of its own, so it can't be confused with a write that
    // succeeded but produced no bytes.
    return wrote ? text : "<nothing>";
}

// The type of the argument picks the Set overload and with it the kind held, which is why callers
// spell out long long literals and cast to unsigned char.
template <class T> BRPrefsObject Holding(T value)
{
    BRPrefsObject object;
    EXPECT_TRUE(object.Set(value));
    return object;
}

TEST(BRPrefsObjectTest, WritesEachKindAsItsElement)
{
    EXPECT_EQ(Written(Holding(-5ll)), "<integer>-5</integer>\r\n");
    EXPECT_EQ(Written(Holding(0.5)), "<float>0.500000</float>\r\n");
    // Floats are written with six decimals, so a value as small as this is lost in the text.
    EXPECT_EQ(Written(Holding(1e-7)), "<float>0.000000</float>\r\n");
    EXPECT_EQ(Written(Holding(static_cast<unsigned char>(1))), "<true/>\r\n");
    // Only 1 has been shown to write as true. The 2 is written as false, yet the object still
    // holds 2 in memory, as the Get further down confirms.
    EXPECT_EQ(Written(Holding(static_cast<unsigned char>(2))), "<false/>\r\n");
    EXPECT_EQ(Written(Holding(std::string("Alps"))), "<string>Alps</string>\r\n");
    EXPECT_EQ(Written(Holding(std::string("a<b & c>d"))), "<string>a&lt;b &amp; c&gt;d</string>\r\n");
    EXPECT_EQ(Written(BRPrefsObject()), "<nothing>");

    unsigned char two = 0;
    EXPECT_TRUE(Holding(static_cast<unsigned char>(2)).Get(two));
    EXPECT_EQ(two, 2);
}

TEST(BRPrefsObjectTest, BlobsAreBase64OnOneLine)
{
    struct Case
    {
        char const* bytes;
        unsigned long size;
        char const* element;
    };
    // One, two and three bytes need two, one and no padding signs. The last case has a zero byte
    // inside, so it passes only if the given size is used and not the string length.
    Case const cases[] = {
        {"M", 1, "<blob>TQ==</blob>\r\n"},
        {"Ma", 2, "<blob>TWE=</blob>\r\n"},
        {"Man", 3, "<blob>TWFu</blob>\r\n"},
        {"\xFF\xFE\x00\x01", 4, "<blob>//4AAQ==</blob>\r\n"},
    };
    for (Case const& c : cases)
    {
        BRPrefsObject blob;
        ASSERT_TRUE(blob.Set(static_cast<void const*>(c.bytes), c.size));
        EXPECT_EQ(Written(blob), c.element);
    }
    std::vector<unsigned char> decoded;
    EXPECT_TRUE(details::BRBase64Decode("//4AAQ==", decoded));
    EXPECT_EQ(decoded, (std::vector<unsigned char>{0xFF, 0xFE, 0x00, 0x01}));
    // Three characters don't make a full group of four; the next input has the right length but a
    // character outside the alphabet.
    EXPECT_FALSE(details::BRBase64Decode("abc", decoded));
    EXPECT_FALSE(details::BRBase64Decode("ab!d", decoded));
    // Empty input is valid, and must also clear whatever the vector held from earlier calls.
    EXPECT_TRUE(details::BRBase64Decode("", decoded));
    EXPECT_TRUE(decoded.empty());
}

TEST(BRPrefsObjectTest, EmptyValuesAreRefusedAndKindsAreKeptApart)
{
    BRPrefsObject object;
    EXPECT_FALSE(object.Set(std::string()));
    EXPECT_FALSE(object.HoldsValue());
    EXPECT_FALSE(object.Set(static_cast<void const*>("x"), 0));
    EXPECT_EQ(object.GetType(), details::kPrefsNone);

    object.Set(42ll);
    double d = 7.0;
    // A Get of the wrong kind fails without converting and leaves the output as it was.
    EXPECT_FALSE(object.Get(d));
    EXPECT_EQ(d, 7.0);
    long long raw = 0;
    // The untyped Get ignores the kind and copies the held bytes, so the caller's buffer must have
    // room for them.
    EXPECT_TRUE(object.Get(static_cast<void*>(&raw)));
    EXPECT_EQ(raw, 42);

    BRPrefsObject embedded;
    // All five bytes are stored, as the size checked on the copy shows, but reading them as text
    // stops at the zero and gives ab.
    embedded.Set(std::string("ab\0cd", 5));
    std::string text;
    EXPECT_TRUE(embedded.Get(text));
    EXPECT_EQ(text, "ab");

    BRPrefsObject copy = embedded;
    EXPECT_EQ(copy.GetDataSize(), 5u);
    copy = BRPrefsObject();
    EXPECT_FALSE(copy.HoldsValue());
}

TEST(BRPrefsObjectTest, SetCopiesTakeNameIdAndDomainButNoValues)
{
    BRPrefsSetObject set("com.vellmark\\Vellmark", 3, 1);
    set.m_prefs["k"].Set(1ll);
    BRPrefsSetObject copy(set);
    EXPECT_EQ(copy.m_name, set.m_name);
    EXPECT_EQ(copy.m_id, 3u);
    EXPECT_EQ(copy.m_domain, 1u);
    EXPECT_TRUE(copy.m_prefs.empty());
    copy.m_prefs["own"].Set(2ll);
    // Assignment leaves the target's own values in place, so own survives.
    copy = set;
    EXPECT_EQ(copy.m_prefs.count("own"), 1u);
    set = set;
    EXPECT_EQ(set.m_prefs.size(), 1u);
}

class BRPreferencesManagerTest : public ::testing::Test
{
protected:
    // The platform object outlives the test, so keys left here would make writes fail in later
    // tests.
    void TearDown() override { BrummTest::RecordingPlatform::Get().refusedPreferenceKeys.clear(); }
    // Must stay declared before the set number, whose initialiser already uses this pointer.
    BRPreferencesManager* prefs = BRPreferencesManager::Instance();
    unsigned long set = prefs->SelectPreferencesSet("com.vellmark", "Vellmark Test", 1);
};

TEST_F(BRPreferencesManagerTest, SetsAreNumberedOncePerName)
{
    EXPECT_NE(set, 0u);
    EXPECT_EQ(prefs->SelectPreferencesSet("com.vellmark", "Vellmark Test", 1), set);
    // The same first argument with a new name is a new set, and it takes the next number.
    EXPECT_EQ(prefs->SelectPreferencesSet("com.vellmark", "Other " + std::to_string(set), 1), set + 1);
}

TEST_F(BRPreferencesManagerTest, ReadsGiveTheDefaultUntilWritten)
{
    long long cores = 0;
    // This key is never written here, as the shared manager could otherwise return a value from an
    // earlier test.
    prefs->GetIntegerValue(set, "render_cores_unwritten", cores, 8);
    EXPECT_EQ(cores, 8);
    ASSERT_TRUE(prefs->SetIntegerValue(set, "render_cores", -5));
    prefs->GetIntegerValue(set, "render_cores", cores, 8);
    EXPECT_EQ(cores, -5);
    double exposure = 0;
    // The key holds the integer -5; asking for a float gives the default, not -5.0.
    prefs->GetFloatValue(set, "render_cores", exposure, 1.5);
    EXPECT_EQ(exposure, 1.5);

    std::string folder;
    prefs->SetString(set, "content", "/data/alps");
    prefs->GetString(set, "content", folder, "none");
    EXPECT_EQ(folder, "/data/alps");

    unsigned long size = 99;
    EXPECT_TRUE(prefs->SetBlob(set, "window", "\x01\x02", 2));
    EXPECT_TRUE(prefs->GetBlobDataSize(set, "window", size));
    EXPECT_EQ(size, 2u);
}

TEST_F(BRPreferencesManagerTest, ColoursAreFourChannelsOrNone)
{
    BRColour const sky{255, 0, 16, 128};
    ASSERT_TRUE(prefs->SetColourValue(set, "sky", sky));
    // A colour is spread over keys such as colour_skyRed and colour_skyAlpha. The name skybox
    // begins with sky, so clean-up by too short a prefix would destroy this colour too.
    ASSERT_TRUE(prefs->SetColourValue(set, "skybox", BRColour{1, 2, 3, 4}));
    BRColour read{};
    EXPECT_TRUE(prefs->GetColourValue(set, "sky", read, BRColour{9, 9, 9, 9}));
    EXPECT_EQ(read, sky);

    // With one channel gone, the read must return the whole default and not three stored channels
    // mixed with one default.
    prefs->RemovePreference(set, "colour_skyAlpha");
    EXPECT_FALSE(prefs->GetColourValue(set, "sky", read, BRColour{9, 9, 9, 9}));
    EXPECT_EQ(read, (BRColour{9, 9, 9, 9}));

    // A failed write leaves no partial colour and no other colour's keys harmed.
    BrummTest::RecordingPlatform::Get().refusedPreferenceKeys = {"colour_skyBlue"};
    EXPECT_FALSE(prefs->SetColourValue(set, "sky", sky));
    // Red had been stored as 255 by the first write, so getting -1 shows that the failed write
    // removed it as well.
    long long red = 0;
    prefs->GetIntegerValue(set, "colour_skyRed", red, -1);
    EXPECT_EQ(red, -1);
    EXPECT_TRUE(prefs->GetColourValue(set, "skybox", read, BRColour{}));
    EXPECT_EQ(read, (BRColour{1, 2, 3, 4}));

    EXPECT_TRUE(prefs->RemoveAllPreferencesWithPrefix(set, "colour_skybox"));
    EXPECT_FALSE(prefs->GetColourValue(set, "skybox", read, BRColour{}));
}

} // namespace
