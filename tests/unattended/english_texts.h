#pragma once
// Texts as a run without a language catalogue gives them: every English
// default as the caller passes it.

#include "model/texts.h"

class EnglishTexts : public Texts {
public:
    std::string GetText(int, std::string_view fallback) const override { return std::string(fallback); }
    bool LoadText(int, std::string&) const override { return false; }
    bool IsRightToLeft() const override { return false; }
};
