/*
 * Builds the texts of messages and shows them through the presenter of the current application
 * context.
 */
#include "sites/sites_messages.h"

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "registry/app_context.h"

std::string SitesText(int text_id, const char* english, std::initializer_list<std::string> values) {
    const std::string pattern = theMultiLang().GetText(text_id, english);
    // Without values the pattern is returned as it is, with any placeholders still in it.
    return values.size() == 0 ? pattern : CService::FillPlaceholders(pattern, values);
}

std::string OwnText(int text_id, std::initializer_list<std::string> values) {
    return CService::FillPlaceholders(CService::MessageText(text_id), values);
}

int ShowSitesMessage(int text_id, const std::string& text, unsigned style) {
    // Callers get an answer without a box: Yes for a Yes/No style, OK for any other, even one that
    // offers Cancel.
    if (!theService().AreMessageBoxesEnabled())
        return (style & platform::mb::ButtonMask) == platform::mb::YesNo ? platform::mb::IdYes : platform::mb::IdOk;
    // Right-to-left languages add their flags to the caller's style, leaving its buttons and icon.
    if (theMultiLang().IsRightToLeft()) style |= platform::mb::RightAligned | platform::mb::RightToLeftReading;
    platform::MessageRequest request;
    request.text = text;
    request.caption = theApp().GetAppTitle() + platform::format(" [%d]", text_id);
    request.style = style;
    return AppContext::current().presenter().showMessage(request);
}
