#pragma once
// A game with one test font loaded through the builder and the loader, made
// current, and a vertex batch large enough that no test text is flushed
// midway: the text drawn since the last look is read back from the batch.
#include <vector>

#include "support/Backgrounds_Support.h"
#include "assets/Font_Main.h"
#include "draw/Text_Draw.h"
#include "gamedata/Loader_Wad.h"
#include "render/VertexBuilderM.h"

namespace textfixture {

// Every printable character 10 wide and 12 tall; "W" 20 wide.
inline datafile::SFontAsset TestFont()
{
    datafile::SFontAsset f;
    f.name = "fnt_test";
    f.faceName = "Test";
    f.item = 0;
    for (int ch = 32; ch < 127; ++ch) {
        datafile::SFontGlyph g;
        g.character = uint16_t(ch);
        g.x = int16_t((ch - 32) % 8 * 8), g.y = int16_t((ch - 32) / 8 * 2);
        g.width = 8, g.height = 12;
        g.shift = ch == 'W' ? 20 : 10;
        f.glyphs.push_back(g);
    }
    return f;
}

}  // namespace textfixture

struct TextFontTest : BackgroundsTest {
    void SetUp() override
    {
        BackgroundsTest::SetUp();
        datafile::CDataFileBuilder b;
        b.Header().majorVersion = 1;  // a legacy game: "#" breaks lines
        b.AddTexturePage({0, 0, RawPage(64, 32)});
        datafile::STextureItem item;
        item.sourceWidth = 64, item.sourceHeight = 32, item.targetWidth = 64, item.targetHeight = 32;
        item.boundingWidth = 64, item.boundingHeight = 32;
        b.AddTextureItem(item);
        b.AddFont(textfixture::TestFont());
        ASSERT_TRUE(Load(b)) << Loader_FailureText();
        Text_SetFont(0);
        Text_SetHAlign(0);
        Text_SetVAlign(0);
        GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexTextured, 1024);
        GR_Batch_Unreserve(1024);
        GR_Batch_Flush();
    }
    void TearDown() override
    {
        Text_Shutdown();
        Font_FreeAll();
        BackgroundsTest::TearDown();
    }

    // The vertices queued since the last flush.
    std::vector<VertexTextured> Queued()
    {
        const auto* v = reinterpret_cast<const VertexTextured*>(g_VertexBatch.store);
        std::vector<VertexTextured> out(v, v + g_VertexBatch.count);
        GR_Batch_Flush();
        return out;
    }
};
