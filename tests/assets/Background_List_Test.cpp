// The background list made and changed at run time: new slots and their
// names, copies, deletion, the owned page entries of made backgrounds, the
// texture built-ins, and the room slots' size variables.
#include <cstring>

#include "support/Backgrounds_Support.h"
#include "assets/Background_Builtins.h"
#include "assets/Background_Class.h"
#include "assets/Background_Load.h"
#include "assets/Background_Main.h"
#include "render/Texture_Load.h"
#include "render/Texture_Table.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Main.h"
#include "world/Instance_Variable.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "world/Room_Main.h"
#include "world/Variable_Builtin.h"
#include "render/Texture_QuadHandles.h"

using namespace datafile;

namespace {

// One 16 x 8 page, an entry on it, background 0 over the entry and an empty
// slot 1.
struct ListTest : BackgroundsTest {
    void SetUp() override
    {
        BackgroundsTest::SetUp();
        CDataFileBuilder b;
        b.AddTexturePage({0, 0, RawPage(16, 8)});
        STextureItem item;
        item.sourceX = 2, item.sourceY = 1, item.sourceWidth = 4, item.sourceHeight = 3;
        item.targetX = 1, item.targetY = 2, item.targetWidth = 8, item.targetHeight = 6;
        item.boundingWidth = 10, item.boundingHeight = 9;
        b.AddTextureItem(item);
        SBackgroundAsset bg;
        bg.name = "bg_file";
        bg.item = 0;
        bg.transparent = true;
        b.AddBackground(bg);
        SBackgroundAsset empty;
        empty.empty = true;
        b.AddBackground(empty);
        ASSERT_TRUE(Load(b)) << Loader_FailureText();
    }
    const TexturePageEntry* FileEntry() const
    {
        return reinterpret_cast<const TexturePageEntry*>(Game_Image() + layout.textureItems[0]);
    }
};

std::vector<double> Numbers(const RValue& v)
{
    std::vector<double> out;
    if (v.Kind() != VALUE_ARRAY) return out;
    for (int i = 0; i < v.pArr->m_rows[0].length; ++i)
        out.push_back(RValue_GetReal(RValue_ArrayElementPtr(const_cast<RValue*>(&v), i)));
    return out;
}

}  // namespace

TEST_F(ListTest, NewSlotsAreAppendedAndNamedAfterTheirIndex)
{
    const int32_t a = Background_Create();
    const int32_t b = Background_Create();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(Background_GetCount(), 4);
    EXPECT_STREQ(Background_GetName(2), "__newbackground2");
    EXPECT_EQ(Background_Find("__newbackground3"), 3);
    EXPECT_EQ(Background_Get(a)->GetWidth(), 0);
    EXPECT_EQ(Background_Get(a)->GetPageEntry(), nullptr);
    // The names of the file's backgrounds survive the list growing.
    EXPECT_STREQ(Background_GetName(0), "bg_file");
}

TEST_F(ListTest, AssignmentsShareTheFilesEntryAndDuplicatesReadItBack)
{
    const int32_t copy = Background_Duplicate(0);
    ASSERT_EQ(copy, 2);
    EXPECT_STREQ(Background_GetName(copy), "__newbackground2");
    CBackground* c = Background_Get(copy);
    // The duplicate has its own bitmap, texture and entry.
    EXPECT_NE(c->GetBitmap(), nullptr);
    EXPECT_NE(c->GetPageEntry(), FileEntry());
    EXPECT_TRUE(c->PageEntryOwned());
    EXPECT_EQ(c->GetWidth(), 10);
    EXPECT_EQ(c->GetHeight(), 9);
    EXPECT_TRUE(c->GetTransparent());
    // Deleting the copy leaves the file's entry alone.
    EXPECT_TRUE(Background_Delete(copy));
    EXPECT_EQ(FileEntry()->boundingWidth, 10);

    struct Dup {
        int32_t index, result;
    };
    for (const Dup& d : {Dup{1, -1}, {-1, -1}, {99, -1}}) EXPECT_EQ(Background_Duplicate(d.index), d.result) << d.index;

    // Assign: into an empty slot (made), over a background, refused ones.
    EXPECT_TRUE(Background_Assign(1, 0));
    ASSERT_TRUE(Background_Exists(1));
    EXPECT_EQ(Background_Get(1)->GetPageEntry(), FileEntry());
    EXPECT_STREQ(Background_GetName(1), "<undefined>");  // the slot keeps having no name
    struct Assign {
        int32_t destination, source;
        bool ok;
    };
    for (const Assign& a : {Assign{0, 1, true}, {0, 0, true}, {0, 2, false}, {5, 0, false}, {-1, 0, false},
                            {0, -1, false}})
        EXPECT_EQ(Background_Assign(a.destination, a.source), a.ok) << a.destination << " <- " << a.source;
    // Assigning a background to itself keeps it whole.
    EXPECT_EQ(Background_Get(0)->GetPageEntry(), FileEntry());
    EXPECT_EQ(Background_Get(0)->GetWidth(), 10);
}

TEST_F(ListTest, DeletedSlotsStayEmptyAndIndicesNeverMove)
{
    const int32_t made = Background_Create();
    EXPECT_TRUE(Background_Delete(0));
    EXPECT_FALSE(Background_Exists(0));
    EXPECT_STREQ(Background_GetName(0), "<undefined>");
    EXPECT_EQ(Background_Find("bg_file"), -1);
    EXPECT_EQ(Background_GetCount(), 3);
    EXPECT_EQ(Background_Find("__newbackground2"), made);
    for (int32_t i : {0, 1, 3, -1}) EXPECT_FALSE(Background_Delete(i)) << i;
    // A new slot comes after the deleted ones.
    EXPECT_EQ(Background_Create(), 3);
}

TEST_F(ListTest, MadeBackgroundsOwnAnEntryCoveringTheirOwnTexture)
{
    CBackground* bg = Background_Get(Background_Create());
    bg->CreateColour(5, 7, 0xFF0000, true);
    EXPECT_EQ(bg->GetWidth(), 5);
    EXPECT_EQ(bg->GetHeight(), 7);
    EXPECT_TRUE(bg->GetPreload());
    ASSERT_NE(bg->GetPageEntry(), nullptr);
    EXPECT_TRUE(bg->PageEntryOwned());
    const TexturePageEntry* e = bg->GetPageEntry();
    const int16_t expected[11] = {0, 0, 5, 7, 0, 0, 5, 7, 5, 7, int16_t(bg->GetTextureId())};
    EXPECT_EQ(std::memcmp(e, expected, sizeof expected), 0);
    EXPECT_EQ(bg->GetTexture(), static_cast<void*>(bg->GetPageEntry()));

    // Assigning a background with an owned entry gives the copy an entry of its own.
    CBackground* copy = Background_Get(Background_Create());
    copy->Assign(bg);
    ASSERT_NE(copy->GetPageEntry(), nullptr);
    EXPECT_NE(copy->GetPageEntry(), bg->GetPageEntry());
    EXPECT_TRUE(copy->PageEntryOwned());
    EXPECT_EQ(copy->GetWidth(), 5);

    // The graphics start-up keeps the file's entry and the owned one.
    const TexturePageEntry* owned = bg->GetPageEntry();
    Background_InitTextures();
    EXPECT_EQ(Background_Get(0)->GetPageEntry(), FileEntry());
    EXPECT_TRUE(bg->PageEntryOwned());
    EXPECT_EQ(bg->GetPageEntry()->sourceWidth, owned->sourceWidth);
}

TEST_F(ListTest, TextureBuiltinsAnswerFromTheEntry)
{
    const int32_t made = Background_Create();
    Background_Get(made)->CreateColour(4, 4, 0, false);
    // Entry on the 16 x 8 page: source (2, 1), target size 8 x 6, target
    // offset (1, 2), source 4 x 3 of a 10 x 9 box.
    const std::vector<double> fromPage = {2.0 / 16, 1.0 / 8, 10.0 / 16, 7.0 / 8, 1, 2, 4.0 / 10, 3.0 / 9};
    const std::vector<double> whole = {0, 0, 1, 1, 0, 0, 1, 1};
    struct Case {
        const char* name;
        void (*routine)(RValue&, CInstance*, CInstance*, int, RValue*);
        std::vector<double> args;
        const std::vector<double>* uvs;
    };
    const Case cases[] = {
        {"background_get_uvs", F_BackgroundGetUVs, {0, 0}, &fromPage},
        {"tileset_get_uvs", F_TilesetGetUVs, {0}, &fromPage},
        // An owned entry covers its own texture whole.
        {"background_get_uvs", F_BackgroundGetUVs, {double(made), 0}, &whole},
    };
    for (const Case& c : cases) {
        CallResult r;
        CallBuiltin(r, c.name, c.routine, c.args);
        const std::vector<double> got = Numbers(r.v);
        ASSERT_EQ(got.size(), 8u) << c.name;
        for (size_t i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(got[i], (*c.uvs)[i]) << c.name << " " << i;
    }

    for (auto routine : {F_BackgroundGetTexture, F_TilesetGetTexture}) {
        CallResult r;
        CallBuiltin(r, "get_texture", routine, {0});
        ASSERT_EQ(r.v.Kind(), uint32_t(VALUE_PTR));
        EXPECT_EQ(r.v.ptr, static_cast<const void*>(FileEntry()));
        EXPECT_EQ(TPE_FromValue(reinterpret_cast<uintptr_t>(r.v.ptr)), FileEntry()) << "handed out as an entry";
    }

    // Missing backgrounds: the non-fatal report, no result.
    struct Missing {
        void (*routine)(RValue&, CInstance*, CInstance*, int, RValue*);
        std::vector<double> args;
    };
    for (const Missing& m : {Missing{F_BackgroundGetUVs, {1, 0}}, {F_TilesetGetUVs, {-1}},
                             {F_BackgroundGetTexture, {99}}, {F_TilesetGetTexture, {1}}}) {
        Error_SetOccurred(false);
        CallResult r;
        CallBuiltin(r, "missing", m.routine, m.args);
        EXPECT_EQ(r.v.Kind(), uint32_t(VALUE_UNDEFINED));
        EXPECT_TRUE(Error_Occurred());
        EXPECT_NE(std::strstr(Error_GetLast(), "Trying to get texture from non-existing background."), nullptr);
    }

    // Argument counts are checked before any argument is read.
    struct Count {
        const char* name;
        void (*routine)(RValue&, CInstance*, CInstance*, int, RValue*);
        std::vector<double> args;
    };
    for (const Count& c : {Count{"background_get_uvs", F_BackgroundGetUVs, {0}},
                           {"tileset_get_uvs", F_TilesetGetUVs, {0, 0}},
                           {"background_get_texture", F_BackgroundGetTexture, {}},
                           {"tileset_get_texture", F_TilesetGetTexture, {0, 1}}}) {
        ScriptErrors().clear();
        CallResult r;
        CallBuiltin(r, c.name, c.routine, c.args);
        ASSERT_EQ(ScriptErrors().size(), 1u) << c.name;
        EXPECT_EQ(ScriptErrors()[0], std::string(c.name) + "() - wrong number of arguments");
        EXPECT_EQ(r.v.Kind(), uint32_t(VALUE_UNDEFINED));
    }
}

TEST_F(ListTest, RoomSlotSizesAreTheSizesOfTheAssetsTheyName)
{
    Variable_BuiltIn_Init();
    CRoom* room = new CRoom;
    g_RunRoom = room;
    room->m_backgrounds[0].index = 0;   // the file's background, 10 x 9
    room->m_backgrounds[1].index = 1;   // an empty slot
    room->m_backgrounds[2].index = 42;  // outside the list
    room->m_backgrounds[3].index = Background_Create();
    Background_Get(room->m_backgrounds[3].index)->CreateColour(3, 11, 0, false);
    struct Size {
        int32_t slot;
        double width, height;
    };
    for (const Size& s : {Size{0, 10, 9}, {1, 0, 0}, {2, 0, 0}, {3, 3, 11}}) {
        for (const char* name : {"background_width", "background_height"}) {
            RValue r;
            RValue_SetUndefined(&r);
            ASSERT_TRUE(Variable_GetValue(nullptr, Variable_FindBuiltin(name), s.slot, &r)) << name;
            EXPECT_EQ(r.val, name[11] == 'w' ? s.width : s.height) << name << "[" << s.slot << "]";
        }
    }
    g_RunRoom = nullptr;
    delete room;
}

TEST_F(ListTest, EntriesHandedOutAreRefusedOnceTheirBackgroundIsGone)
{
    const int32_t made = Background_Create();
    Background_Get(made)->CreateColour(4, 4, 0xFF0000, false);
    CallResult r;
    CallBuiltin(r, "background_get_texture", F_BackgroundGetTexture, {double(made)});
    ASSERT_EQ(r.v.Kind(), uint32_t(VALUE_PTR));
    const uintptr_t value = reinterpret_cast<uintptr_t>(r.v.ptr);
    EXPECT_NE(TPE_FromValue(value), nullptr);
    ASSERT_TRUE(Background_Delete(made));
    EXPECT_EQ(TPE_FromValue(value), nullptr) << "the owned entry was freed with its background";
}
