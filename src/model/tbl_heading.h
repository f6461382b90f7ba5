#pragma once
// One column of a configuration table: its name, value type and flag words,
// where its value lives in panel memory, and the option list of a list
// column (texts with a byte value list for models below type 7 and a word
// value list for the others).

#include <cstdint>
#include <string>
#include <vector>

class CTblHeading {
public:
    // Fills the option texts and values from "text@value|text@value|..."
    // (the value lists follow the open site's model type).
    void ParseOptions(const std::string& list);
    // Copies the column (not the item number or the mark; the value list of
    // the open model type and the option text ids only with a model open).
    void CopyFrom(const CTblHeading& other);

    std::uint32_t GetAddress() const { return address; }
    std::uint32_t GetBitWidth() const { return bitWidth; }
    std::uint8_t GetBitOffset() const { return bitOffset; }
    bool IsBitField() const;

    std::string name;
    double itemNumber = 0.0;
    std::vector<std::string> optionTexts;
    std::vector<std::uint8_t> byteOptionValues;  // models below type 7
    std::vector<std::int32_t> wordOptionValues;  // models of type 7 and above
    std::int32_t valueType = 0;                  // FieldType
    std::int32_t subKind = 0;                    // FieldSubKind
    std::uint32_t kindFlags = 0;                 // FieldKind
    std::string defaultText;                     // the option list, with FK_LIST_DEFAULT
    std::uint32_t address = 0;                   // 0: no panel memory
    std::uint32_t bitWidth = 0;
    std::uint8_t bitOffset = 0;
    std::int32_t rowStep = 0;
    std::uint32_t nameTextId = 0;
    std::vector<std::uint32_t> optionTextIds;
    std::uint8_t mark = 0;
};
