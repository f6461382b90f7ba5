#pragma once
// What the About box shows: the title, the version with the build's serial
// number, the running panel model, the custom text and logo of the
// settings, and where its logo link leads.

#include <string>

class CTarvModel;
class ProfileSettings;
class Texts;

struct AboutBoxContent {
    std::string caption;      // "About Keyvane Setwright"
    std::string title;        // text 57344
    std::string version;      // text 33078 and the build text
    std::string productInfo;  // text 43541
    std::string makerNotice;  // the maker's notice line
    // With an open site of a known model the next four are filled from it
    // and the settings; otherwise the controls keep their own texts.
    bool fromSite = false;
    std::string running;     // text 43542, a line break, text 43333 and the model's "type.subtype.family"
    std::string warning;     // text 43543
    std::string customText;  // Settings / AboutCustomText, drawn in red
    std::string logoFile;    // Settings / AboutCustomFileName; empty: the program's logo
};

class AboutBox {
public:
    static constexpr int kVersionTextId = 33078;
    static constexpr int kProductInfoTextId = 43541;
    static constexpr int kRunningTextId = 43542;
    static constexpr int kControlPanelTextId = 43333;
    static constexpr int kWarningTextId = 43543;
    static constexpr unsigned kCustomTextColour = 250;  // 0x00BBGGRR: red 250
    // The maker's page, where Settings / Link names none.
    static constexpr const char* kMakerPage = "https://corvell.example/setwright";
    static constexpr const char* kBuildSerial = "KS-0001";

    // The model of the open site, or none.
    static AboutBoxContent Content(const Texts& texts, const ProfileSettings& settings, const CTarvModel* model);
    // Settings / Link, else the maker's page.
    static std::string LinkAddress(const ProfileSettings& settings);
    // The build text after "Version ": the version, three blanks, the serial number.
    static std::string BuildText();
};
