#pragma once
// The interface text table: for each index the screens read from global.text,
// one text per language. The text controller writes one column of it into
// global.text whenever the language is (re)chosen.

constexpr int kUiTextCount = 119;
constexpr int kUiLanguageCount = 3;

// The language names global.languaje holds, in column order: the Spanish
// names of Spanish, English and Portuguese, compared byte for byte.
constexpr const char* kUiLanguages[kUiLanguageCount] = {"Español", "Inglés", "Portugués"};
// The language every other value of global.languaje falls back to.
constexpr int kUiFallbackLanguage = 1;

extern const char* const kUiTextTable[kUiTextCount][kUiLanguageCount];
