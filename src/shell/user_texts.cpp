/*
 * Finds a text by id, with the built-in string or an empty text as fallback.
 */
#include "shell/user_texts.h"

#include "model/builtin_strings.h"
#include "model/texts.h"

std::string UserText(const Texts& texts, int text_id) {
    const char* builtin = FindBuiltinString(text_id);
    return texts.GetText(text_id, builtin ? builtin : "");
}
