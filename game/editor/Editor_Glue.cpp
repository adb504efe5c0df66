// The small shared pieces of the level editor's controller declared in
// Editor_Glue.h: the language texts, the level's folder and the intro flag
// of the settings file.
#include "editor/Editor_Glue.h"

#include "frontend/Frontend_Glue.h"
#include "levels/Level_Glue.h"

using namespace bridge;

namespace editor {

const char* Editor_Text(const char* const (&texts)[3])
{
    const frontend::Language lang = frontend::CurrentLanguage();
    if (lang != frontend::kNoLanguage) return texts[lang];
    play::SetG(OWN_text_change, 1);
    Temp english("Inglés");
    Global_Set(OWN_languaje, &english.value);
    return nullptr;
}

void Editor_SetStatus(CInstance* self, const char* const (&texts)[3])
{
    if (const char* text = Editor_Text(texts)) play::SetOwnText(self, OWN_tt, text);
}

std::string Editor_LevelFolder() { return levelglue::LevelFolder(); }

bool Editor_NoLevelNamed()
{
    Temp name;
    Global_Get(OWN_level_name, &name.value);
    return levelglue::Text(&name.value).empty();
}

double Editor_ReadInit(CInstance* self)
{
    Temp file("User_data.zqx"), r, section("editor_settings"), key("init"), def(0), value;
    Call(self, self, FN_ini_open, &r.value, &file.value);
    Call(self, self, FN_ini_read_real, &value.value, &section.value, &key.value, &def.value);
    Call(self, self, FN_ini_close, &r.value);
    return value.Real();
}

}  // namespace editor
