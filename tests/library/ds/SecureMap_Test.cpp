// Secure map files and buffers: the header of this machine, the Base64 of the
// JSON text, loading back, and every way a load gives -1.
#include <cstring>

#include "Ds_Support.h"
#include "support/FileTestTree.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Map.h"
#include "runtime/IBuffer.h"
#include "library/json/Json_Main.h"
#include "library/json/Json_SecureMap.h"
#include "runtime/Base64.h"
#include "runtime/MemoryManager.h"

using namespace ds_test;

namespace {
int32_t NewMap() { return (int32_t)Call("ds_map_create", {}).Num(); }

std::string Encode(int32_t map)
{
    char* t = Json_EncodeMap(map);
    std::string s = t ? t : "<none>";
    if (t) LX_FREE(t);
    return s;
}

std::string Header()
{
    char h[kSecureMapHeaderSize + 1];
    SecureMap_Header(h);
    return h;
}

// The Base64 part decoded, with every byte kept.
std::string Unbase64(const std::string& text)
{
    std::string out(Base64_DecodedLength(text.c_str()), '\0');
    Base64_Decode(text.c_str(), out.size(), out.data(), false);
    return out;
}

std::string Base64(const std::string& bytes)
{
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    Base64_Encode(bytes.data(), bytes.size(), out.data());
    out.resize(out.size() - 1);
    return out;
}
}  // namespace

struct SecureMapTest : DsTest {
    FileTestTree tree;
    void SetUp() override
    {
        DsTest::SetUp();
        SecureMap_SetMachineId("machine-one");
    }
    void TearDown() override
    {
        SecureMap_SetMachineId(nullptr);
        DsTest::TearDown();
    }
    int32_t Sample()
    {
        const int32_t m = NewMap();
        Call("ds_map_add", {N(m), S("x"), N(384)});
        Call("ds_map_add", {N(m), S("name"), S("a/b")});
        const int32_t l = NewList({N(1), S("two")});
        Call("ds_map_add_list", {N(m), S("l"), N(l)});
        return m;
    }
};

TEST_F(SecureMapTest, HeaderIsEightyHexDigitsOfTheMachine)
{
    const std::string one = Header();
    ASSERT_EQ(kSecureMapHeaderSize, one.size());
    EXPECT_EQ(std::string::npos, one.find_first_not_of("0123456789abcdef"));
    EXPECT_EQ(one, Header());
    SecureMap_SetMachineId("machine-two");
    EXPECT_NE(one, Header());
    // The machine's own identifier when nothing overrides it.
    SecureMap_SetMachineId(nullptr);
    EXPECT_NE(std::string(), SecureMap_MachineId());
}

TEST_F(SecureMapTest, FileHoldsHeaderThenBase64OfTheJsonTextAndItsNul)
{
    const int32_t m = Sample();
    const std::string json = Encode(m);
    EXPECT_EQ(0, Call("ds_map_secure_save", {N(m), S("saves/secure.dat")}).Num());
    const std::string file = FileTestTree::Get(tree.save + "saves/secure.dat");
    ASSERT_GT(file.size(), kSecureMapHeaderSize);
    EXPECT_EQ(Header(), file.substr(0, kSecureMapHeaderSize));
    EXPECT_EQ(json + std::string(1, '\0'), Unbase64(file.substr(kSecureMapHeaderSize)));

    const int32_t loaded = (int32_t)Call("ds_map_secure_load", {S("saves/secure.dat")}).Num();
    ASSERT_GE(loaded, 0);
    EXPECT_NE(m, loaded);
    EXPECT_EQ(json, Encode(loaded));
    // The nested list came back as a marked list the new map owns.
    const int32_t list = (int32_t)Call("ds_map_find_value", {N(loaded), S("l")}).Num();
    EXPECT_EQ("1,'two'", Show(list));
    Call("ds_map_destroy", {N(loaded)});
    EXPECT_EQ(0, Call("ds_exists", {N(list), N(eDsType_List)}).Num());

    // A bad index or an empty slot saves an empty object, without a message.
    Call("ds_map_secure_save", {N(40), S("empty.dat")});
    const std::string empty = FileTestTree::Get(tree.save + "empty.dat");
    EXPECT_EQ(std::string("{ }") + '\0', Unbase64(empty.substr(kSecureMapHeaderSize)));
    EXPECT_EQ(0, TakeBadIndexReports());
    EXPECT_TRUE(errors().empty());
}

TEST_F(SecureMapTest, LoadsThatGiveMinusOneSilently)
{
    const int32_t m = Sample();
    Call("ds_map_secure_save", {N(m), S("mine.dat")});
    const std::string good = FileTestTree::Get(tree.save + "mine.dat");
    const std::string header = good.substr(0, kSecureMapHeaderSize);
    std::string flipped = good;
    flipped[79] = flipped[79] == '0' ? '1' : '0';
    std::string nulInHeader = good;
    nulInHeader[10] = '\0';
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short.dat", header.substr(0, 79)},
        {"header_only.dat", header},
        {"flipped.dat", flipped},
        {"nul.dat", nulInHeader},
        {"garbage.dat", header + Base64(std::string("{ \"a\": ") + '\0')},
        {"array.dat", header + Base64(std::string("[ 1, 2 ]") + '\0')},
        {"text.dat", header + Base64("hello")},
    };
    for (const Case& c : cases) {
        FileTestTree::Put(tree.save + c.name, c.bytes);
        EXPECT_EQ(-1, Call("ds_map_secure_load", {S(c.name)}).Num()) << c.name;
    }
    EXPECT_EQ(-1, Call("ds_map_secure_load", {S("absent.dat")}).Num());
    // Files are read from the save area only.
    FileTestTree::Put(tree.game + "ingame.dat", good);
    EXPECT_EQ(-1, Call("ds_map_secure_load", {S("ingame.dat")}).Num());

    // Written on another machine.
    SecureMap_SetMachineId("machine-two");
    EXPECT_EQ(-1, Call("ds_map_secure_load", {S("mine.dat")}).Num());
    SecureMap_SetMachineId("machine-one");
    EXPECT_GE(Call("ds_map_secure_load", {S("mine.dat")}).Num(), 0);
    // Without a trailing NUL in the encoded text the object still reads.
    FileTestTree::Put(tree.save + "nonul.dat", header + Base64("{ \"k\": 2.5 }"));
    const int32_t k = (int32_t)Call("ds_map_secure_load", {S("nonul.dat")}).Num();
    EXPECT_EQ(2.5, Call("ds_map_find_value", {N(k), S("k")}).Num());

    EXPECT_EQ(0, TakeBadIndexReports());
    EXPECT_TRUE(errors().empty());
}

TEST_F(SecureMapTest, BufferRoundTripAtThePosition)
{
    const int32_t m = Sample();
    const int32_t b = Buffer_Create(1, eBuffer_Grow, 1);
    IBuffer* buffer = Buffer_Get(b);
    buffer->Seek(eBuffer_SeekStart, 1);  // a byte before the secure text
    EXPECT_EQ(0, Call("ds_map_secure_save_buffer", {N(m), N(b)}).Num());
    char* secure = SecureMap_Encode(m);
    const std::string expected = secure;
    LX_FREE(secure);
    // Written as text: no terminating byte.
    EXPECT_EQ(int32_t(1 + expected.size()), buffer->m_UsedSize);
    EXPECT_EQ(0, std::memcmp(buffer->m_pData + 1, expected.data(), expected.size()));

    buffer->Seek(eBuffer_SeekStart, 1);
    const int32_t loaded = (int32_t)Call("ds_map_secure_load_buffer", {N(b)}).Num();
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Encode(m), Encode(loaded));
    // From a position that is not the secure text.
    buffer->Seek(eBuffer_SeekStart, 0);
    EXPECT_EQ(-1, Call("ds_map_secure_load_buffer", {N(b)}).Num());

    // A buffer index with no buffer: -1 without a message on load; the save
    // reports what the buffer write reports.
    EXPECT_EQ(-1, Call("ds_map_secure_load_buffer", {N(b + 7)}).Num());
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(-1, Call("ds_map_secure_save_buffer", {N(m), N(b + 7)}).Num());
    ASSERT_EQ(1u, errors().size());
    EXPECT_NE(std::string::npos, errors()[0].find("Illegal Buffer Index"));
    Buffer_Free(b);
}
