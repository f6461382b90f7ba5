/*
 * Puts together the texts of the About box from the language catalogue, the settings and an
 * optional model. Content first fills in texts that need no model and then, if there is one,
 * overwrites part of them, so both paths return a complete box. BuildText supplies what follows
 * the version word, and LinkAddress is a separate call because Content carries no address.
 */
#include "shell/about_box.h"

#include "model/profile_settings.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "model/texts.h"
#include "platform/text.h"

namespace {
constexpr const char* kWarning =
    "Warning: this computer program is protected by copyright law and international treaties. Unauthorized "
    "reproduction or distribution of this program, or any portion of it, may result in severe civil and criminal "
    "penalties, and will be prosecuted to the maximum extent possible under the law.";
}  // namespace

std::string AboutBox::BuildText() { return CService::GetProductVersion() + "   S/N = " + kBuildSerial; }

AboutBoxContent AboutBox::Content(const Texts& lang, const ProfileSettings& settings, const CTarvModel* model) {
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
    // Without a model the texts set so far stand, and the custom text and logo settings are not
    // read.
    if (!model) return content;
    content.fromSite = true;
    content.warning = lang.GetText(kWarningTextId, kWarning);
    // Type 7, subtype 4 and family 2 end this text with " 7.4.2".
    content.running = lang.GetText(kRunningTextId, "Currently running:") + "\n" +
                      lang.GetText(kControlPanelTextId, "Control Panel") +
                      platform::format(" %d.%d.%d", model->type, model->subtype, static_cast<int>(model->family));
    // A setting that is not there gives an empty text, which replaces the "Custom Text" set above.
    content.customText = settings.GetSetting("Settings", "AboutCustomText", "");
    content.logoFile = settings.GetSetting("Settings", "AboutCustomFileName", "");
    return content;
}

std::string AboutBox::LinkAddress(const ProfileSettings& settings) {
    // Trimming comes before the empty test, so a link of blanks alone also leads to the maker's
    // page.
    std::string address = platform::trim(settings.GetSetting("Settings", "Link", ""));
    return address.empty() ? kMakerPage : address;
}
