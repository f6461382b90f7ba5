/*
 * Looks a result code up in a small table and formats it together with its wording, which Texts
 * supplies from the entry's id and English words.
 */
#include "unattended/change_result.h"

#include <array>

#include "model/texts.h"
#include "platform/text.h"
#include "unattended/unattended_texts.h"

namespace {

struct ResultText {
    int code;
    int textId;
    const char* text;
};

// Codes 6 and 7 share the same English words but have separate text ids; the number in the result
// still tells them apart.
constexpr std::array kResultTexts{
    ResultText{ChangeResult::Ok, unattended_text::kOk, "OK"},
    ResultText{ChangeResult::InvalidLineFormat, unattended_text::kInvalidLineFormat, "Invalid Line Format"},
    ResultText{ChangeResult::DataInvalid, unattended_text::kDataInvalid, "Data Invalid"},
    ResultText{ChangeResult::DataFormatInvalid, unattended_text::kDataFormatInvalid, "Data Format Invalid"},
    ResultText{ChangeResult::DataInternalError, unattended_text::kDataInternalError, "Data Internal Error"},
    ResultText{ChangeResult::ProtectedData, unattended_text::kProtectedData, "Protected Data"},
    ResultText{ChangeResult::NotAnswered, unattended_text::kNoAnswerProtectedData, "Protected Data"},
};

}  // namespace

std::string GetChangeResultText(const Texts& texts, int code) {
    std::string text;
    for (const auto& entry : kResultTexts)
        if (entry.code == code) text = texts.GetText(entry.textId, entry.text);
    // With English texts code 3 gives "(3 = Data Invalid)", and code 9 gives "(9 = )".
    return platform::format("(%d = %s)", code, text.c_str());
}
