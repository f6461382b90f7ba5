#include "shell/user_texts.h"

#include "model/builtin_strings.h"
#include "model/multi_lang.h"

std::string UserText(int text_id) {
    const char* builtin = FindBuiltinString(text_id);
    return theMultiLang().GetText(text_id, builtin ? builtin : "");
}
