#pragma once
// One panel model: which panel it describes (type, subtype, family), its
// template site and description, and where given items lie in its tables
// (the field locators). Built from the header of a model definition file.

#include <cstdint>
#include <string>

class ByteReader;
class CTableDef;

class CTarvModel {
public:
    static constexpr std::uint32_t kDefaultDescriptionId = 35347;
    static const char* DefaultDescription();

    CTarvModel();

    // Reads the header of a model definition file whose version was read
    // already; texts are in the code page. A short file keeps the defaults
    // of the fields it does not reach.
    bool ReadHeader(ByteReader* in, std::int32_t version, int code_page);

    // Keys and equality.
    std::uint32_t GetTypeKey() const { return (static_cast<std::uint32_t>(type) << 8) | subtype; }
    std::uint32_t GetKey() const { return (family << 16) | GetTypeKey(); }
    static std::uint32_t MakeKey(std::uint32_t family, int type, int subtype) {
        return (family << 16) | ((static_cast<std::uint32_t>(type) & 0xFF) << 8) |
               (static_cast<std::uint32_t>(subtype) & 0xFF);
    }
    std::uint32_t GetFlags() const { return flags; }
    bool HasTwoFamilies() const;
    bool IsEqual(const CTarvModel* other) const;
    static bool IsCompatible(const CTarvModel* site_model, const CTarvModel* panel_model);
    bool IsPsModel() const { return name.find("PS") != std::string::npos; }

    int GetAccountFieldCount() const { return type != 0 ? 11 : 8; }
    int GetSchedulerFieldBase() const { return (flags & 0x4) ? 15 : -1; }
    int GetSchedulerFieldBase2() const { return (flags & 0x4) ? 15 : -1; }

    // Locators by model and address, in the given table.
    int GetPanelAccountField(const CTableDef* table) const;
    int GetPanelAccountPrefixField(const CTableDef* table) const;
    int GetPanelDownloadCodeField(const CTableDef* table) const;
    int GetPanelInstallerDownloadCodeField(const CTableDef* table) const;
    int GetFrameTagField(const CTableDef* table) const;
    int GetMasterCodeField(const CTableDef* table) const;
    int GetInstallerCodeField(const CTableDef* table) const;
    int GetExtraCodeField(const CTableDef* table) const;
    int GetMasterDownloadCodeField(const CTableDef* table) const;
    int GetInstallerDownloadCodeField(const CTableDef* table) const;

    // Locators by column title in the open document's tables.
    int GetAccountNumberField() const;
    int GetClientField() const;
    int GetAddressField() const;
    int GetCityField() const;
    int GetStateField() const;
    int GetPostalCodeField() const;
    int GetPrimaryPhoneField() const;
    int GetPrimaryCommModeField() const;
    int GetSecondaryPhoneField() const;
    int GetSecondaryCommModeField() const;
    int GetAdditionalInfoField() const;
    int GetTimeZoneField() const;
    int GetContactPhoneField(int n) const;
    int GetPasswordField() const;
    int GetInstallationDateField() const;
    int GetLastDiagnosticField() const;
    int GetBranchOfficeField() const;
    int GetContractNumberField() const;
    int GetDuressCodeField() const;
    int GetTimeFormatField() const;
    int GetDateFormatField() const;
    int GetKeyfobIdField() const;
    int GetIdField() const;

    std::string name = "Tarvos";
    std::uint8_t type = 0;
    std::uint8_t subtype = 0;
    std::uint8_t headerBytes[2] = {0, 0};
    std::string definitionFileName;
    std::string templateFileName = "Defaults.tvx";
    std::string description;
    std::uint32_t descriptionTextId = kDefaultDescriptionId;
    std::uint32_t definitionNumber = 0;
    std::uint32_t family = 0;
    std::uint32_t flags = 1;
    std::uint32_t valueA = 2744;
    std::uint32_t valueB = 0;

private:
    bool IsInGroupG() const;
    int LookupByTitle(int table_id, int text_id, const char* english, int fallback) const;
};
