#include "shell/about_box.h"

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "platform/text.h"

namespace {
constexpr const char* kWarning =
    "Warning: this computer program is protected by copyright law and international treaties. Unauthorized "
    "reproduction or distribution of this program, or any portion of it, may result in severe civil and criminal "
    "penalties, and will be prosecuted to the maximum extent possible under the law.";
}  // namespace

std::string AboutBox::BuildText() { return CService::GetProductVersion() + "   S/N = " + kBuildSerial; }

AboutBoxContent AboutBox::Content() {
    CMultiLang& lang = theMultiLang();
    CService& service = theService();
    AboutBoxContent content;
    content.title = lang.GetText(CTarvApp::kTitleTextId, "Keyvane Setwright");
    content.caption = "About " + content.title;
    content.version = lang.GetText(kVersionTextId, "Version ") + BuildText();
    content.productInfo =
        lang.GetText(kProductInfoTextId, "For product information and software updates, click the following link:");
    content.makerNotice = "Copyright (C) Corvell Ltd. All rights reserved.";
    content.running = "Currently running:";
    content.warning = kWarning;
    content.customText = "Custom Text";
    const CTarvDoc* document = theApp().GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model) return content;
    content.fromSite = true;
    content.warning = lang.GetText(kWarningTextId, kWarning);
    content.running = lang.GetText(kRunningTextId, "Currently running:") + "\n" +
                      lang.GetText(kControlPanelTextId, "Control Panel") +
                      platform::format(" %d.%d.%d", model->type, model->subtype, static_cast<int>(model->family));
    content.customText = service.GetSetting("Settings", "AboutCustomText", "");
    content.logoFile = service.GetSetting("Settings", "AboutCustomFileName", "");
    return content;
}

std::string AboutBox::LinkAddress() {
    std::string address = platform::trim(theService().GetSetting("Settings", "Link", ""));
    return address.empty() ? kMakerPage : address;
}
